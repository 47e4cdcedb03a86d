#!/usr/bin/env bash
# tabulon --print on the private CUPS queue (run inside private_cups.sh):
# each copy a job of its own holding the listing that --pdf writes, the
# copies and the page range not applied a second time by CUPS; the default
# printer when none is named; and a clear message with exit status 1 for a
# printer that is not there, a printer that refuses jobs, and no printer at
# all.
# Usage: private_cups.sh print_command_line.sh PATH-TO-TABULON
set -euo pipefail
program=$(realpath "$1")
: "${TABULON_TEST_QUEUE:?run this inside private_cups.sh}" "${TABULON_TEST_JOBS:?}"

work=$(mktemp -d /tmp/tabulon-print-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

stamp=1072883100  # 2003-12-31 15:05 UTC
mkdir -p "$work/data/Sub" "$work/cfg"
for name in alpha.txt beta.csv gamma.md Sub/delta.txt; do
  printf '%s\n' "$name" >"$work/data/$name"
  touch -d "@$stamp" "$work/data/$name"
done

run() {  # ARGS...: runs the program; its status in $status, stderr in $work/err
  status=0
  env SOURCE_DATE_EPOCH=$stamp TZ=UTC LC_ALL=en_US.UTF-8 XDG_CONFIG_HOME="$work/cfg" \
    XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen \
    timeout 60 "$program" "$@" --defaults --subdirs "$work/data" \
    >"$work/out" 2>"$work/err" || status=$?
}

jobs_done() { find "$TABULON_TEST_JOBS" -name 'job-*.info' | wc -l; }

wait_jobs() {  # COUNT: waits until that many jobs have arrived
  local count=$1
  for _ in $(seq 300); do
    [ "$(jobs_done)" -ge "$count" ] && return 0
    sleep 0.1
  done
  echo "only $(jobs_done) of $count jobs arrived" >&2
  return 1
}

# The words of a PDF, one a line, in reading order.
words() { pdftotext "$1" - | tr -s ' \f\n' '\n\n\n' | sed '/^$/d'; }

# The reference: the same listing as --pdf writes it.
run --pdf "$work/reference.pdf"
[ $status -eq 0 ] || { cat "$work/err" >&2; exit 1; }
words "$work/reference.pdf" >"$work/reference.words"
grep -qx "alpha.txt" "$work/reference.words" || fail "the reference has no alpha.txt"

# Two copies on the named printer: two jobs, each the whole listing once.
run --print --printer "$TABULON_TEST_QUEUE" --copies 2
[ $status -eq 0 ] || fail "--copies 2 exited $status: $(cat "$work/err")"
[ -s "$work/err" ] && fail "--copies 2 said: $(cat "$work/err")"
wait_jobs 2 || fail "the two copies did not arrive"
for info in "$TABULON_TEST_JOBS"/job-*.info; do
  job=${info%.info}
  grep -qx "copies=1" "$info" || fail "$(basename "$job") went with $(grep copies= "$info")"
  grep -q "page-ranges" "$info" && fail "$(basename "$job") went with a page range"
  grep -qx "title=Tabulon - Preview" "$info" || fail "$(basename "$job"): $(grep title= "$info")"
  [ "$(pdfinfo "$job.pdf" | sed -n 's/^Pages: *//p')" = 1 ] || fail "$(basename "$job") is not one page"
  words "$job.pdf" >"$job.words"
  diff -u "$work/reference.words" "$job.words" >&2 || fail "$(basename "$job") differs from --pdf"
done

# Without --printer: the default printer.
run --print
[ $status -eq 0 ] || fail "--print exited $status: $(cat "$work/err")"
wait_jobs 3 || fail "the job for the default printer did not arrive"

expect_failure() {  # WHAT MESSAGE-PART
  [ $status -eq 1 ] || fail "$1: exit status $status, not 1"
  grep -qF "$2" "$work/err" || fail "$1: the message was: $(cat "$work/err")"
}

# A printer that is not there.
run --print --printer no-such-printer
expect_failure "an unknown printer" "tabulon: there is no printer \"no-such-printer\" (installed: $TABULON_TEST_QUEUE)"

# A printer that refuses jobs: said, not taken for printed.
cupsreject "$TABULON_TEST_QUEUE"
run --print
expect_failure "a printer refusing jobs" "tabulon: The printer \"$TABULON_TEST_QUEUE\" did not take the print job: "
cupsaccept "$TABULON_TEST_QUEUE"

# No print server at all, so no printer.
CUPS_SERVER="$work/no-server.sock" run --print
expect_failure "no printer" "tabulon: no printer is installed; nothing was printed"

sleep 0.5
[ "$(jobs_done)" -eq 3 ] || fail "$(jobs_done) jobs arrived, not 3"

if [ $failures -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "print_command_line: all passed"
