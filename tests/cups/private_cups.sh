#!/usr/bin/env bash
# A CUPS scheduler of the test's own, started, used and ended by the test:
# its configuration, spool, logs and socket all live in one temporary folder,
# and CUPS_SERVER points at its socket, so that the machine's own CUPS is
# never asked. One queue, "tabulon-test" (tabulon-test.ppd: letter or A4
# with a quarter-inch border, PDF taken as it comes), is the default
# printer; its backend writes each job to JOBS/job-ID.pdf, with
# JOBS/job-ID.info holding the copies, options and title CUPS handed to it.
#
# Usage: private_cups.sh COMMAND [ARGS...]
# runs COMMAND with CUPS_SERVER, CUPS_SERVERROOT, HOME, TABULON_TEST_QUEUE
# (the queue's name) and TABULON_TEST_JOBS (the folder the jobs land in) set,
# and ends the scheduler by its id however COMMAND ends. The exit status is
# COMMAND's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

command -v cupsd >/dev/null && command -v lpadmin >/dev/null || {
  echo "private_cups: cupsd and lpadmin are missing (scripts/bootstrap installs them)" >&2
  exit 1
}

root=$(mktemp -d /tmp/tabulon-cups.XXXXXX)
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Backends run as the scheduler's user (lp when it runs as root), so every
# folder on the way to them is open for reading; the job folder is theirs.
chmod 755 "$root"
mkdir -p "$root/conf" "$root/spool/tmp" "$root/cache" "$root/state" "$root/log" \
  "$root/bin/backend" "$root/jobs"
ln -s /usr/lib/cups/daemon "$root/bin/daemon"
[ -d /usr/lib/cups/filter ] && ln -s /usr/lib/cups/filter "$root/bin/filter"
user=$(id -un)
group=$(id -gn)
if [ "$(id -u)" -eq 0 ]; then
  user=lp
  group=lp
  chown lp:lp "$root/jobs"
fi

cat >"$root/bin/backend/tabulon-jobs" <<'BACKEND'
#!/bin/sh
# tabulon-jobs:/FOLDER writes each job, as it came, to FOLDER/job-ID.pdf.
umask 022
if [ $# -eq 0 ]; then
  echo 'direct tabulon-jobs "Unknown" "Tabulon test jobs"'
  exit 0
fi
folder=${DEVICE_URI#tabulon-jobs:}
if [ $# -ge 6 ]; then cat "$6"; else cat; fi >"$folder/.job-$1.pdf" || exit 1
printf 'copies=%s\noptions=%s\ntitle=%s\n' "$4" "$5" "$3" >"$folder/.job-$1.info"
# The PDF first: a job is complete once its .info is there.
mv "$folder/.job-$1.pdf" "$folder/job-$1.pdf"
mv "$folder/.job-$1.info" "$folder/job-$1.info"
exit 0
BACKEND
chmod 755 "$root/bin/backend/tabulon-jobs"

cat >"$root/conf/cups-files.conf" <<FILES
ServerRoot $root/conf
ServerBin $root/bin
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
Printcap $root/state/printcap
User $user
Group $group
SystemGroup root
FileDevice No
FILES

cat >"$root/conf/cupsd.conf" <<CONF
Listen $root/cups.sock
Browsing No
WebInterface No
LogLevel warn
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cupsd -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" &
pid=$!

export CUPS_SERVER="$root/cups.sock"
# The clients read their client.conf and lpoptions from the private
# configuration, and a fresh HOME has no lpoptions of a user's: nothing
# chooses another server or another default printer.
export CUPS_SERVERROOT="$root/conf"
mkdir -p "$root/home"
export HOME="$root/home"
running() { [ -S "$CUPS_SERVER" ] && LC_ALL=C lpstat -r 2>/dev/null | grep -q "is running"; }
# Only the private scheduler's default counts.
unset PRINTER LPDEST
for _ in $(seq 100); do
  running && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
running || {
  echo "private_cups: the scheduler did not start" >&2
  cat "$root/log/error_log" >&2 2>/dev/null || true
  exit 1
}

export TABULON_TEST_QUEUE=tabulon-test
export TABULON_TEST_JOBS="$root/jobs"
# lpadmin warns that drivers are deprecated; its messages are shown only
# when it fails.
lpadmin -p "$TABULON_TEST_QUEUE" -E -v "tabulon-jobs:$TABULON_TEST_JOBS" \
  -P "$here/tabulon-test.ppd" -D "Tabulon test queue" 2>"$root/log/lpadmin" || {
  cat "$root/log/lpadmin" >&2
  exit 1
}
lpadmin -d "$TABULON_TEST_QUEUE"

status=0
"$@" || status=$?
if [ $status -ne 0 ] && [ -s "$root/log/error_log" ]; then
  echo "private_cups: the scheduler's log:" >&2
  tail -n 30 "$root/log/error_log" >&2
fi
exit $status
