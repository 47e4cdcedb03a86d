#!/usr/bin/env bash
# The main window's start on a home folder of 10,000 entries (9,000 files
# and 1,000 folders), start to first paint under Xvfb, against the time
# "tabulon --export" needs for the same folder; interleaved runs.
#   bench/window_open.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/main}")
runs=${2:-7}
work=${TABULON_BENCH_DIR:-/tmp/tabulon-window-bench}
home=$work/home
mkdir -p "$work/config"
if [ ! -d "$home" ]; then
  mkdir -p "$home"
  (cd "$home" && for i in $(seq -w 1 9000); do : >"file-$i.txt"; done &&
    for i in $(seq -w 1 1000); do mkdir "folder-$i"; done)
fi
echo "home: $(find "$home" -mindepth 1 -maxdepth 1 | wc -l) entries"

export HOME=$home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work LC_ALL=en_US.UTF-8 TZ=UTC
export SOURCE_DATE_EPOCH=1072883100 BUILD=$build RUNS=$runs WORK=$work
chmod 700 "$work"
xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
  median() { sort -n | awk "{a[NR]=\$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}"; }
  window=() ; listed=() ; export_ms=()
  # One of each first, to fill the page cache and the font cache.
  "$BUILD/bench/bench_window_open" >/dev/null
  QT_QPA_PLATFORM=offscreen "$BUILD/src/app/tabulon" --defaults --export "$WORK/out.txt" "$HOME" 2>/dev/null
  for ((i = 0; i < RUNS; i++)); do
    line=$(TABULON_BENCH_T0=$(date +%s%N) "$BUILD/bench/bench_window_open")
    echo "window: $line" >&2
    window+=("$(echo "$line" | awk "{print \$2}")")
    listed+=("$(echo "$line" | awk "{print \$4}")")
    t0=$(date +%s%N)
    QT_QPA_PLATFORM=offscreen "$BUILD/src/app/tabulon" --defaults --export "$WORK/out.txt" "$HOME" 2>/dev/null
    t1=$(date +%s%N)
    export_ms+=("$(awk -v a="$t0" -v b="$t1" "BEGIN {printf \"%.1f\", (b - a) / 1e6}")")
    echo "export: ${export_ms[-1]} ms" >&2
  done
  wm=$(printf "%s\n" "${window[@]}" | median); wx=$(printf "%s\n" "${window[@]}" | sort -n | tail -1)
  lm=$(printf "%s\n" "${listed[@]}" | median); lx=$(printf "%s\n" "${listed[@]}" | sort -n | tail -1)
  em=$(printf "%s\n" "${export_ms[@]}" | median); ex=$(printf "%s\n" "${export_ms[@]}" | sort -n | tail -1)
  echo
  echo "| measure ($RUNS runs) | median (ms) | slowest (ms) |"
  echo "|---|---:|---:|"
  echo "| window: start to first paint | $wm | $wx |"
  echo "| window: start to the home folder selected and its files listed | $lm | $lx |"
  echo "| tabulon --export of the same folder | $em | $ex |"
'
