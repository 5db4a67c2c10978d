#!/bin/sh
# `luvora --deliver-reminders` on a private session bus: the due reminder reaches the session's
# notification server with its text and the game's icons, one two days late is dropped unseen,
# one still to come stays in the schedule.
#   deliver-reminders.sh LUVORA SINK WORK_FOLDER
set -eu
luvora=$1 sink=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data"
due=$(date +%Y-%m-%dT%H:%M:%S -d '-1 minute')
late=$(date +%Y-%m-%dT%H:%M:%S -d '-2 days')
later=$(date +%Y-%m-%dT%H:%M:%S -d '+1 hour')
cat >"$work/data/reminders.json" <<JSON
{"permission": "granted",
 "channels": [{"id": "game_reminder", "name": "Game Reminder", "description": "Daily reminders"}],
 "reminders": [
  {"title": "🎮 Game time?", "text": "Your game world is waiting…", "smallIcon": "logo", "largeIcon": "big",
   "color": [0, 1, 1, 1], "fireTime": "$due", "channel": "game_reminder"},
  {"title": "late", "text": "x", "fireTime": "$late", "channel": "game_reminder"},
  {"title": "later", "text": "x", "fireTime": "$later", "channel": "game_reminder"}]}
JSON
export luvora sink work
dbus-run-session -- sh -c '
  "$sink" "$work/shown.jsonl" 1 "$work/ready" & server=$!
  i=0
  while [ ! -f "$work/ready" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  "$luvora" --deliver-reminders --data-dir "$work/data" >"$work/out.txt"
  wait $server'
cat "$work/out.txt" "$work/shown.jsonl"
grep -q "1 shown, 1 dropped, 1 waiting" "$work/out.txt"
[ "$(wc -l <"$work/shown.jsonl")" -eq 1 ]
grep -q '"summary":"🎮 Game time?"' "$work/shown.jsonl"
grep -q '"body":"Your game world is waiting…"' "$work/shown.jsonl"
grep -q '"icon":"/[^"]*/assets/ui/notifications/logo.png"' "$work/shown.jsonl"
grep -q '"image-path":"/[^"]*/assets/ui/notifications/big.png"' "$work/shown.jsonl"
grep -q '"category":"game_reminder"' "$work/shown.jsonl"
grep -q '"later"' "$work/data/reminders.json"
! grep -q -e '"late"' -e 'Game time' "$work/data/reminders.json"
