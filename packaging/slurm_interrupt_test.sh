#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# slurm_interrupt_test.sh PREFIX: slurm_test.sh, interrupted as a CTest timeout or a ^C does it,
# leaves nothing behind. Once its cluster is up, TERM goes to its whole process group, then TERM
# and INT again while it cleans up; after it every daemon it started must have ended, and its
# scratch directory, with the munge key, must be gone. The key must be gone already while the
# cluster runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
tester=
finish() {
  local status=$?
  [ -z "$tester" ] || kill -KILL -- "-$tester" 2>/dev/null || true
  rm -rf "$scratch"
  exit $status
}
trap finish EXIT
fail() { echo "slurm_interrupt_test.sh: $*" >&2; sed 's/^/  | /' "$scratch/log" >&2; exit 1; }

# In a process group of its own, as CTest and a shell's job control start a test.
HYDROKIT_SLURM_HOLD=$scratch/held setsid bash "$here/slurm_test.sh" "$1" >"$scratch/log" 2>&1 &
tester=$!
for _ in $(seq 600); do
  [ -s "$scratch/held" ] && break
  kill -0 "$tester" 2>/dev/null || fail "ended before its cluster was up"
  sleep 0.1
done
[ -s "$scratch/held" ] || fail "no cluster after 60 s"
read -r work daemons <"$scratch/held"
[ -d "$work" ] || fail "no scratch directory $work"
[ -z "$(find "$work" -name munge.key)" ] || fail "the munge key is left while the cluster runs"
for pid in $daemons; do
  [ -e "/proc/$pid" ] || fail "daemon $pid is not running"
done

kill -TERM -- "-$tester"
for _ in $(seq 400); do  # 20 s, for a loaded machine
  grep -q "stopping the cluster" "$scratch/log" && break
  sleep 0.05
done
grep -q "stopping the cluster" "$scratch/log" || fail "TERM did not start the cleanup"
kill -TERM -- "-$tester" 2>/dev/null || true  # again, while it cleans up
kill -INT -- "-$tester" 2>/dev/null || true
status=0
wait "$tester" || status=$?
tester=
[ $status -ne 0 ] || fail "exit status 0 after TERM"
left=
for pid in $daemons; do
  [ -e "/proc/$pid" ] && left+=" $pid ($(cat "/proc/$pid/comm" 2>/dev/null))"
done
[ -z "$left" ] || { kill -KILL $daemons 2>/dev/null; fail "daemons left running:$left"; }
[ ! -e "$work" ] || fail "scratch directory $work left behind"
echo "interrupted with status $status: daemons$(printf ' %s' $daemons) stopped, $work removed"
