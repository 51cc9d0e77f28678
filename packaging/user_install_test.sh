#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# user_install_test.sh BUILD README: the README's user-level install, its lines as they stand
# (build/default read as BUILD), in a fresh HOME: the programs, their manual pages and the
# Python module are then found from the home folder alone.
set -euo pipefail
build=$(cd "$1" && pwd) readme=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
recipe=$(awk '/<!-- the user-level install/ { found = 1; next }
              found && /^```sh$/ { inside = 1; next }
              inside && /^```$/ { exit }
              inside { print }' "$readme")
[ -n "$recipe" ] || { echo "$readme: no user-level install block" >&2; exit 1; }
check='
set -eu
[ "$(command -v penman)" = "$HOME/.local/bin/penman" ] || { echo "penman not from ~/.local/bin" >&2; exit 1; }
echo 2024 3 1 | yearday
/usr/bin/python3 -c "import hydrokit, os; assert hydrokit.__file__.startswith(os.environ[\"HOME\"]), hydrokit.__file__; print(hydrokit.doy(2024, 3, 1))"
if command -v man >/dev/null; then man -w penman | grep -q "^$HOME/.local/share/man/"; fi
'
out=$(cd "$home" && env -i HOME="$home" PATH=/usr/bin:/bin \
  sh -c "{
${recipe//build\/default/$build}
} >/dev/null
$check" 2>&1) || { printf '%s\n' "$out" >&2; exit 1; }
[ "$out" = "061
61" ] || { printf 'printed:\n%s\n' "$out" >&2; exit 1; }
echo "user-level install: programs, manual pages and Python module found from \$HOME/.local"
