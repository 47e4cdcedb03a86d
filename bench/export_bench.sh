#!/usr/bin/env bash
# Export benchmark: Tabulon's exports and PDFs against the floor walk, bfs,
# fd, find and tree on the same generated trees, in one run.
#   bench/export_bench.sh [BUILD_DIR] [RUNS] [PARTS]
# BUILD_DIR holds the tabulon program and bench/bench_{make_tree,bare_walk}
# (default build/main); it must be configured with -DTABULON_BENCH=ON. RUNS
# (default 5) is the number of runs of each command, interleaved so that a
# busy moment of the machine hits every command alike; the tables give
# medians. PARTS picks what to run, any of "tree million pdf cold" (default
# "tree million pdf"):
#   tree     the tree of 200,000 files in 10,000 folders, warm: every export
#            format (the plain text one also with a single reader) and every
#            peer, and the peak memory of the plain text export on it and on
#            a tree twice as large
#   million  one folder of 1,000,000 files, warm: the floor and the plain
#            text export, time and peak memory
#   pdf      the PDF of the tree, default columns and all six, against the
#            plain text export of the same tree with the same columns
#   cold     the same tree with the page cache dropped before every run
#            (sync; echo 3 > /proc/sys/vm/drop_caches: root only, and it
#            slows everything else on the machine for a moment): the floor,
#            fd and the plain text export with one reader and with the
#            default readers
# The trees are made once under TABULON_BENCH_DIR (default
# /tmp/tabulon-export-bench); the million-file folder takes about a minute
# and 1,000,000 inodes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/main}
runs=${2:-5}
parts=${3:-tree million pdf}
work=${TABULON_BENCH_DIR:-/tmp/tabulon-export-bench}
tree_dir=$work/tree          # 200,000 files in 10,000 folders
big_dir=$work/tree-2x        # 400,000 files in 20,000 folders, for memory
million_dir=$work/million    # 1,000,000 files in one folder
tabulon=$build/src/app/tabulon
[ -x "$tabulon" ] || tabulon=$build/src/app/cli/tabulon
for program in "$build/bench/bench_make_tree" "$build/bench/bench_bare_walk" "$tabulon"; do
  [ -x "$program" ] || { echo "export_bench: $program is missing (build with -DTABULON_BENCH=ON)" >&2; exit 2; }
done
for peer in bfs fdfind find tree; do
  command -v "$peer" >/dev/null || { echo "export_bench: $peer is missing (scripts/bootstrap)" >&2; exit 2; }
done

mkdir -p "$work"
has() { [[ " $parts " == *" $1 "* ]]; }
[ -d "$tree_dir" ] || "$build/bench/bench_make_tree" "$tree_dir" 10000 20 >&2
if has tree && [ ! -d "$big_dir" ]; then "$build/bench/bench_make_tree" "$big_dir" 20000 20 >&2; fi
if has million && [ ! -d "$million_dir" ]; then
  "$build/bench/bench_make_tree" "$million_dir" 1 1000000 >&2
fi

export SOURCE_DATE_EPOCH=1072883100 TZ=UTC LC_ALL=en_US.UTF-8
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
mkdir -p "$XDG_CONFIG_HOME"

all_columns="--show short,long,type,size,date,attr"
command_for() {  # name dir
  case $1 in
    floor) echo "$build/bench/bench_bare_walk $2" ;;
    bfs) echo "bfs $2 -printf '%p %s %TY-%Tm-%Td %TH:%TM\n'" ;;
    fd) echo "fdfind -u --changed-before 2100-01-01 . $2" ;;
    find) echo "find $2 -printf '%p %s %TY-%Tm-%Td %TH:%TM\n'" ;;
    tree) echo "tree -a -s -D $2" ;;
    txt) echo "$tabulon --defaults --export $work/out.txt $2" ;;
    txt1) echo "$tabulon --defaults --readers 1 --export $work/out1.txt $2" ;;
    csv) echo "$tabulon --defaults --export $work/out.csv $2" ;;
    html) echo "$tabulon --defaults --export $work/out.html $2" ;;
    txt6) echo "$tabulon --defaults --export $work/out6.txt $all_columns $2" ;;
    pdf) echo "$tabulon --defaults --pdf $work/out.pdf $2" ;;
    pdf6) echo "$tabulon --defaults --pdf $work/out6.pdf $all_columns $2" ;;
  esac
}

measure() {  # name dir -> "wall user system kilobytes"
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" \
    bash -c "$(command_for "$1" "$2") > $work/stdout 2>/dev/null"
  cat "$work/time"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

declare -A wall user sys mem med
before_each=:  # what runs before each measured command
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }
# Runs the commands interleaved, RUNS times each, on one folder.
run_interleaved() {  # dir names...
  local dir=$1
  shift
  local name
  for name in "$@"; do wall[$name]=""; user[$name]=""; sys[$name]=""; mem[$name]=""; done
  for ((i = 0; i < runs; i++)); do
    for name in "$@"; do
      $before_each
      read -r w u s kb < <(measure "$name" "$dir")
      wall[$name]+="$w"$'\n'
      user[$name]+="$u"$'\n'
      sys[$name]+="$s"$'\n'
      mem[$name]+="$kb"$'\n'
    done
  done
  for name in "$@"; do med[$name]=$(printf '%s' "${wall[$name]}" | median); done
}

# A Markdown table of the commands: median wall, user and system time, the
# ratios to two references, and peak memory.
table() {  # reference1 reference2 names...
  local ref1=$1 ref2=$2
  shift 2
  echo "| command | median wall s | user s | system s | / $ref1 | / $ref2 | peak memory MB |"
  echo "|---|---:|---:|---:|---:|---:|---:|"
  local name
  for name in "$@"; do
    local u s peak
    u=$(printf '%s' "${user[$name]}" | median)
    s=$(printf '%s' "${sys[$name]}" | median)
    peak=$(printf '%s' "${mem[$name]}" | sort -n | tail -1)
    awk -v n="$name" -v t="${med[$name]}" -v u="$u" -v s="$s" -v r1="${med[$ref1]}" \
      -v r2="${med[$ref2]}" -v kb="$peak" \
      'BEGIN {printf "| %s | %.3f | %.3f | %.3f | %.2f | %.2f | %.1f |\n", n, t, u, s, t / r1, t / r2, kb / 1024}'
  done
  echo
}

ratio() {  # caption a b target
  awk -v c="$1" -v a="${med[$2]}" -v b="${med[$3]}" -v t="$4" \
    'BEGIN {r = a / b; printf "%s: %.2fx (target %s: %s)\n", c, r, t, (r <= substr(t, 3) + 0) ? "met" : "not met"}'
}

echo "Runs: $runs of each command, interleaved; medians. $(nproc) cores; load average at the start: $(load)."
echo

if has tree; then
  run_interleaved "$tree_dir" floor bfs fd find tree txt txt1 csv html
  echo "Tree: 200,000 files in 10,000 folders, warm cache."
  echo
  table floor txt floor bfs fd find tree txt txt1 csv html
  ratio "Plain text export / floor walk" txt floor "<=1.25"
  ratio "Plain text export / bfs" txt bfs "<=0.85"
  ratio "Plain text export / the same with one reader" txt txt1 "<=1"
  read -r _ _ _ kb_1x < <(measure txt "$tree_dir")
  read -r _ _ _ kb_2x < <(measure txt "$big_dir")
  echo "Peak memory of the plain text export: $((kb_1x / 1024)) MB for 10,000 folders," \
    "$((kb_2x / 1024)) MB for 20,000 folders (twice the files, same largest folder)."
  echo
fi

if has million; then
  run_interleaved "$million_dir" floor txt
  echo "One folder of 1,000,000 files, warm cache."
  echo
  table floor txt floor txt
  ratio "Plain text export / floor walk" txt floor "<=2"
  peak=$(printf '%s' "${mem[txt]}" | sort -n | tail -1)
  awk -v kb="$peak" 'BEGIN {mb = kb / 1024; printf "Peak memory of the export: %.0f MB (target < 250 MB: %s), %.0f bytes per file\n\n", mb, (mb < 250) ? "met" : "not met", kb * 1024 / 1e6}'
fi

if has pdf; then
  run_interleaved "$tree_dir" txt pdf txt6 pdf6
  echo "PDF of the tree (200,000 files), default columns and all six, against the plain text export."
  echo
  table txt txt6 txt pdf txt6 pdf6
  ratio "PDF, default columns / plain text export" pdf txt "<=6"
  ratio "PDF, all six columns / plain text export" pdf6 txt "<=10"
  ratio "PDF, all six columns / plain text export with all six columns" pdf6 txt6 "<=10"
  echo
fi

if has cold; then
  [ -w /proc/sys/vm/drop_caches ] || { echo "export_bench: cold needs root" >&2; exit 2; }
  before_each=drop_caches
  run_interleaved "$tree_dir" floor fd txt1 txt
  before_each=:
  echo "Tree: 200,000 files in 10,000 folders, cold cache (dropped before every run)."
  echo
  table floor fd floor fd txt1 txt
  ratio "Plain text export / fd" txt fd "<=1"
  ratio "Plain text export / floor walk" txt floor "<=1"
  ratio "Plain text export / the same with one reader" txt txt1 "<=1"
  echo
fi

echo "Load average at the end: $(load)."
