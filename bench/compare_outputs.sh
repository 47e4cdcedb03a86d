#!/usr/bin/env bash
# Writes every kind of listing of two fixed trees into a folder, so that two
# builds can be compared byte for byte (exports) and position for position
# (the text boxes of the PDFs, from pdftotext -bbox):
#   bench/compare_outputs.sh BUILD_DIR OUT_DIR
# BUILD_DIR must be configured with -DTABULON_BENCH=ON (for bench_make_tree).
#   bench/compare_outputs.sh old-build /tmp/before
#   bench/compare_outputs.sh build/main /tmp/after
#   diff -r /tmp/before /tmp/after && echo identical
# The trees are the export benchmark's tree (200,000 files in 10,000 folders)
# and a folder of awkward names (quotes, commas, &, <, blanks, accents, bytes
# that are not UTF-8, a leading "=" and a leading dash), made once under
# TABULON_BENCH_DIR. The PDF of the large tree is left out unless
# COMPARE_BIG_PDF=1 (it takes a while); its exports are always written.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: compare_outputs.sh BUILD_DIR OUT_DIR}" && pwd)
out=${2:?usage: compare_outputs.sh BUILD_DIR OUT_DIR}
work=${TABULON_BENCH_DIR:-/tmp/tabulon-export-bench}
tree_dir=$work/tree
odd_dir=$work/awkward
tabulon=$build/src/app/tabulon
[ -x "$tabulon" ] || tabulon=$build/src/app/cli/tabulon
maker=$build/bench/bench_make_tree

mkdir -p "$work" "$out"
if [ ! -d "$tree_dir" ]; then
  [ -x "$maker" ] || { echo "compare_outputs: $maker is missing (build with -DTABULON_BENCH=ON)" >&2; exit 2; }
  "$maker" "$tree_dir" 10000 20 >&2
fi

make_awkward() {
  local d=$1
  mkdir -p "$d/sub, with comma" "$d/sub \"quoted\"" "$d/<b>&amp;" "$d/Ünïcödé dir" "$d/empty"
  mkdir -p "$d/.hidden dir" "$d/deep/er/still/deeper"
  local names=("plain.txt" "with blank.txt" "comma,name.csv" "quote\"name.txt" "amp&name.html"
    "lt<gt>.txt" "  leading blanks.txt" "accént é.doc" "=SUM(A1).txt" "-dash.txt" "+plus.txt"
    "@at.txt" ".hidden" "UPPER.TXT" "no_extension" "trailing.dot." "many.dots.in.name.tar.gz"
    "percent%20.txt" "hash#.txt" "tab	name.txt")
  local i=0
  for n in "${names[@]}"; do
    for sub in "" "sub, with comma/" "Ünïcödé dir/" "deep/er/still/deeper/"; do
      head -c $((i * 137 % 5000)) /dev/zero >"$d/$sub$n"
      touch -d "2003-12-31 15:$((i % 60)):00 UTC" "$d/$sub$n"
      i=$((i + 1))
    done
  done
  # Names that are not UTF-8.
  printf 'x' >"$d/$(printf 'latin1-\xe9t\xe9.txt')"
  printf 'xy' >"$d/$(printf 'bad-\xff\xfe.txt')"
  printf 'xyz' >"$d/sub \"quoted\"/$(printf 'overlong-\xc0\xaf.txt')"
  head -c 1234 /dev/zero >"$d/<b>&amp;/inside.txt"
  touch -d "2003-12-31 15:05:00 UTC" "$d"/* "$d"/*/* 2>/dev/null || true
}
[ -d "$odd_dir" ] || make_awkward "$odd_dir"

export SOURCE_DATE_EPOCH=1072883100 TZ=UTC LC_ALL=en_US.UTF-8
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
mkdir -p "$XDG_CONFIG_HOME"

run() {  # name folder args...
  local name=$1 folder=$2
  shift 2
  if ! "$tabulon" --defaults "$@" "$folder" >/dev/null 2>"$out/$name.stderr"; then
    echo "compare_outputs: $name failed: $(head -c 300 "$out/$name.stderr")" >&2
  fi
  [ -s "$out/$name.stderr" ] || rm -f "$out/$name.stderr"
}

export_all() {  # prefix folder args...
  local prefix=$1 folder=$2
  shift 2
  for ext in txt csv html; do
    run "$prefix.$ext" "$folder" --export "$out/$prefix.$ext" "$@"
  done
}

pdf() {  # name folder args...
  local name=$1 folder=$2
  shift 2
  run "$name.pdf" "$folder" --pdf "$out/$name.pdf" "$@"
  if [ -f "$out/$name.pdf" ]; then
    pdftotext -bbox "$out/$name.pdf" - | grep -v '<meta\|<title' >"$out/$name.bbox"
    rm -f "$out/$name.pdf"
  fi
}

all_columns=(--show short,long,type,size,date,attr,version,mp3,image,office)

export_all big-default "$tree_dir"
export_all big-dirs-only "$tree_dir" --dirs-only --tree
[ "${COMPARE_BIG_PDF:-0}" = 1 ] && pdf big-default "$tree_dir"

export_all odd-default "$odd_dir"
export_all odd-all-columns "$odd_dir" "${all_columns[@]}" --sort size --descending
export_all odd-masks "$odd_dir" --include "*.txt;*.csv" --exclude "*.gz;UPPER*" --exclude-empty \
  --levels 2 --from 2003-12-30 --to 2004-01-02 --page-header "  a header, with \"quotes\" & <b>"
export_all odd-dirs-only "$odd_dir" --dirs-only --no-hidden
export_all odd-tree "$odd_dir" --dirs-only --tree --exclude-empty --include "*.txt"
export_all odd-csv-separate "$odd_dir" --csv-path separate --sort extension
export_all odd-csv-combined "$odd_dir" --csv-path combined --csv-no-totals --sort date
export_all odd-html-plain "$odd_dir" --no-html-borders --no-html-shade --no-subdirs
pdf odd-default "$odd_dir"
pdf odd-all-columns "$odd_dir" "${all_columns[@]}" --shade
pdf odd-two-columns "$odd_dir" --print-columns 2 --show short,size --font-size 8
pdf odd-four-columns "$odd_dir" --print-columns 4 --show long
pdf odd-landscape-tree "$odd_dir" --landscape --dirs-only --tree --shade --font-size 12
pdf odd-dirs-only "$odd_dir" --dirs-only --shade --page-header "  header"
echo "compare_outputs: $(ls "$out" | wc -l) files in $out"
