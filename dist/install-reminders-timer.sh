#!/bin/sh
# Installs the user timer that shows Luvora's reminders while the game is closed.
#   dist/install-reminders-timer.sh [PATH_TO_LUVORA]     install and start it
#   dist/install-reminders-timer.sh --remove             stop and remove it
# The game itself shows them while it runs; the timer leaves a running game alone.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
units=${XDG_CONFIG_HOME:-$HOME/.config}/systemd/user

if [ "${1:-}" = "--remove" ]; then
  systemctl --user disable --now luvora-reminders.timer 2>/dev/null || true
  rm -f "$units/luvora-reminders.service" "$units/luvora-reminders.timer"
  systemctl --user daemon-reload
  echo "Removed the Luvora reminders timer"
  exit 0
fi

luvora=${1:-$(command -v luvora || true)}
if [ -z "$luvora" ] || [ ! -x "$luvora" ]; then
  echo "install-reminders-timer: no luvora executable found; pass its path" >&2
  exit 1
fi
luvora=$(cd "$(dirname "$luvora")" && pwd)/$(basename "$luvora")
case "$luvora" in
  *[!A-Za-z0-9/._+-]*) echo "install-reminders-timer: the path $luvora has characters a unit file cannot hold" >&2; exit 1 ;;
esac

mkdir -p "$units"
sed "s|@LUVORA@|$luvora|" "$here/systemd/luvora-reminders.service" >"$units/luvora-reminders.service"
cp "$here/systemd/luvora-reminders.timer" "$units/luvora-reminders.timer"
systemctl --user daemon-reload
systemctl --user enable --now luvora-reminders.timer
echo "Installed the Luvora reminders timer for $luvora"
