#!/usr/bin/env bash
# transcript_test.sh: transcript.py passes the documents of packaging/transcripts whose text is
# what their commands print, and fails the others, naming the command that drifted or failed,
# named the Debian package's documentation directory or left a here-document open.
set -euo pipefail
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/doc/examples"
printf '#!/bin/sh\n' >"$work/bin/tool" && chmod +x "$work/bin/tool"  # a program on PATH
status=0
check() {  # check DOCUMENT EXPECTED_STATUS TEXT_THE_REPORT_MUST_HOLD
  local got=0
  python3 "$here/transcript.py" --bin "$work/bin" --docdir "$work/doc" "$here/transcripts/$1" \
    >"$work/out" 2>&1 || got=$?
  if [ "$got" != "$2" ] || ! grep -qF -- "$3" "$work/out"; then
    printf '%s: exit status %s, expected %s with "%s":\n' "$1" "$got" "$2" "$3"
    cat "$work/out"
    status=1
  fi
}
check shown.md 0 "7 commands, 0 differ"
check shown.1 0 "1 commands, 0 differ"
check drifted.md 1 '$ echo 0.12163434E+02'
check drifted.md 1 "2 commands, 1 differ"
check failing.md 1 "exit status 1"
check packaged.md 1 "names /usr/share/doc/hydrokit, which only the Debian package has"
check unclosed.md 1 "line 4: here-document not closed"
[ $status -eq 0 ] && echo "transcript.py passes what matches and fails what drifted"
exit $status
