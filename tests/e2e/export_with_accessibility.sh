#!/usr/bin/env bash
# Runs the accessibility test of the window on a real X server (Xvfb) with
# a private D-Bus session, bounded in time.
# Usage: export_with_accessibility.sh PATH-TO-TABULON
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
exec timeout --kill-after=10 110 "$here/../../scripts/xvfb_run" -s "-screen 0 1600x1200x24" \
  dbus-run-session -- /usr/bin/python3 "$here/export_with_accessibility.py" "$program"
