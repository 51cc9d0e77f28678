#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# floor_test.sh PROGRAM PROGRAM_BINARY FLOOR_BINARY [ARGUMENT]...: the floor writes the
# program's report, byte for byte, on a generated input of 30000 records (the program run with
# the ARGUMENTs).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/inputs.sh" "$1" 30000 >"$work/in"
echo 0 >"$work/parameter.txt"
(cd "$work" && "$2" "${@:4}" <in >product 2>/dev/null && "$3" <in >floor)
cmp "$work/product" "$work/floor"
