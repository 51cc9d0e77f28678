#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# man_lint.sh PAGE: the manual page renders without a single warning (groff, every warning on,
# as `man -l` would run it), names itself for apropos, and has the sections a user looks for.
set -euo pipefail
page=$1
status=0
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$page" 2>&1) || true
if [ -n "$warnings" ]; then
  printf 'groff warns on %s:\n%s\n' "$page" "$warnings" >&2
  status=1
fi
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null) || true
  if [ -n "$warnings" ]; then
    printf 'man -l warns on %s:\n%s\n' "$page" "$warnings" >&2
    status=1
  fi
fi
if command -v lexgrog >/dev/null && ! lexgrog "$page" >/dev/null; then
  echo "$page: its NAME section cannot be read by apropos" >&2
  status=1
fi
sections=(NAME SYNOPSIS DESCRIPTION INPUT OUTPUT "EXIT STATUS" EXAMPLES AUTHORS "REPORTING BUGS"
          "SEE ALSO")
# A program that reads parameter.txt says so under FILES too.
grep -q '^\.I parameter\.txt' "$page" && sections+=(FILES)
for section in "${sections[@]}"; do
  grep -Eq "^\.SH \"?$section\"?\$" "$page" || { echo "$page: no $section section" >&2; status=1; }
done
[ $status -eq 0 ] && echo "$page: clean"
exit $status
