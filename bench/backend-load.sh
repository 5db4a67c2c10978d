#!/usr/bin/env bash
# Load run of luvora-backend with wrk: a server holding 100 000 seeded players, pinned to two
# cores with taskset, 50 connections; around-me reads, then statistic posts; on SQLite and on
# a private PostgreSQL server. Prints requests per second and p99 latency per run.
#   bench/backend-load.sh [--players N] [--duration 10s] [--stores "sqlite postgresql"]
# Needs a release build (cmake --preset release && cmake --build --preset release), wrk, curl.
set -euo pipefail
cd "$(dirname "$0")/.."

players=100000
duration=10s
stores="sqlite postgresql"
server_cores="0,1"
client_cores="2,3"
while [ $# -gt 0 ]; do
  case "$1" in
    --players) players="$2"; shift 2 ;;
    --duration) duration="$2"; shift 2 ;;
    --stores) stores="$2"; shift 2 ;;
    *) echo "usage: $0 [--players N] [--duration 10s] [--stores \"sqlite postgresql\"]" >&2; exit 2 ;;
  esac
done

backend="build/release/luvora-backend"
[ -x "$backend" ] || { echo "backend-load: build $backend first (release preset)" >&2; exit 1; }
for tool in wrk curl taskset; do
  command -v "$tool" >/dev/null || { echo "backend-load: $tool is missing" >&2; exit 1; }
done

work="$(mktemp -d /tmp/luvora-load.XXXXXX)"
chmod 755 "$work"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -d "$work/pg" ] && scripts/postgres-test-server stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

port=18473
statistic="Luvora%20Leaderboard"

cat > "$work/post.lua" <<'LUA'
-- Posts rotate over the tickets of many players (one row each, as in real play) and every post
-- raises its player's value, so each one is an accepted write. Thread i uses every 2nd ticket.
local threads = 0
function setup(thread)
  thread:set("ticket_file", TICKET_FILE)
  thread:set("id", threads)
  threads = threads + 1
end
function init(args)
  tickets = {}
  local index = 0
  for line in io.lines(ticket_file) do
    if index % 2 == id then tickets[#tickets + 1] = line end
    index = index + 1
  end
  n = 0
end
function request()
  n = n + 1
  local ticket = tickets[(n % #tickets) + 1]
  local body = '{"statistics":[{"name":"Luvora Leaderboard","value":' .. (2000000 + n) .. '}]}'
  return wrk.format("POST", "/v1/me/statistics",
                    {["Content-Type"] = "application/json", ["Authorization"] = "Bearer " .. ticket}, body)
end
LUA

run_wrk() {  # label, extra wrk arguments...
  local label="$1"; shift
  local out
  out="$(taskset -c "$client_cores" wrk -t2 -c50 -d"$duration" --latency "$@")"
  local rps p99
  rps="$(echo "$out" | awk '/Requests\/sec:/ {print $2}')"
  p99="$(echo "$out" | awk '$1 == "99%" {print $2}')"
  local failed
  failed="$(echo "$out" | awk '/Non-2xx/ {print $5}')"
  printf '%-12s %-16s %12s req/s   p99 %-9s non-2xx %s\n' "$store" "$label" "$rps" "$p99" "${failed:-0}"
}

for store in $stores; do
  case "$store" in
    sqlite) url="sqlite:$work/load.db" ;;
    postgresql)
      LUVORA_PG_FSYNC=on scripts/postgres-test-server start "$work/pg" >/dev/null
      [ -f "$work/pg/absent" ] && { echo "backend-load: PostgreSQL not installed, skipped"; continue; }
      url="postgresql://luvora@/postgres?host=$work/pg" ;;
    *) echo "backend-load: unknown store $store" >&2; exit 2 ;;
  esac
  "$backend" seed --db "$url" --players "$players" 2>/dev/null
  taskset -c "$server_cores" "$backend" --listen "127.0.0.1:$port" --db "$url" --rate-limit 0 --threads 2 \
    >/dev/null 2>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/healthz" >/dev/null && break; sleep 0.1; done

  ticket="$(curl -sf -X POST "http://127.0.0.1:$port/v1/login" \
    -d '{"customId":"load-runner","createAccount":true}' | sed 's/.*"sessionTicket":"\([^"]*\)".*/\1/')"
  curl -sf -X POST "http://127.0.0.1:$port/v1/me/statistics" -H "Authorization: Bearer $ticket" \
    -d '{"statistics":[{"name":"Luvora Leaderboard","value":1000000}]}' >/dev/null

  run_wrk "around-me" -H "Authorization: Bearer $ticket" \
    "http://127.0.0.1:$port/v1/leaderboards/$statistic/around-me?max=1"
  : > "$work/tickets"
  for i in $(seq 200); do
    curl -sf -X POST "http://127.0.0.1:$port/v1/login" -d "{\"customId\":\"load-poster-$i\",\"createAccount\":true}" \
      | sed 's/.*"sessionTicket":"\([^"]*\)".*/\1/' >> "$work/tickets"
    echo >> "$work/tickets"  # the reply ends without a newline
  done
  sed -i "1i TICKET_FILE = \"$work/tickets\"" "$work/post.lua"
  run_wrk "statistic-post" -s "$work/post.lua" "http://127.0.0.1:$port"

  kill "$server_pid"; wait "$server_pid" || true; server_pid=""
done
