#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# needs_test.sh: needs.sh runs its command when all is there; when a tool or root is missing, a
# user other than root is told why and the test is skipped (77), while root, for whom nothing is
# skipped, gets a failure. Run as root, it checks both sides, the other as the user nobody.
set -euo pipefail
needs=$(cd "$(dirname "$0")" && pwd)/needs.sh
status=0
check() {  # check AS EXPECTED-STATUS EXPECTED-TEXT ARGUMENTS...: one run of needs.sh
  local as=$1 expected=$2 text=$3 got=0 said
  shift 3
  if [ "$as" = root ] || [ "$(id -u)" -ne 0 ]; then
    said=$(bash "$needs" "$@" -- echo ran 2>&1) || got=$?
  else
    said=$(setpriv --reuid=65534 --regid=65534 --clear-groups bash "$needs" "$@" -- echo ran 2>&1) ||
      got=$?
  fi
  if [ "$got" != "$expected" ] || [[ $said != *"$text"* ]]; then
    printf 'needs.sh %s as %s: status %s, said "%s"; expected %s and "%s"\n' \
      "$*" "$as" "$got" "$said" "$expected" "$text" >&2
    status=1
  fi
}
if [ "$(id -u)" -eq 0 ]; then
  check root 0 ran bash
  check root 0 ran --root bash
  check root 1 "needs no-such-tool, not found" bash no-such-tool
  check root 1 "needs /no/such/file, not found" /no/such/file
  as=nobody
else
  as=$(id -un)
fi
check "$as" 0 ran bash
check "$as" 77 "skipped: this test needs no-such-tool, not found" bash no-such-tool
check "$as" 77 "skipped: this test needs root" --root bash
exit $status
