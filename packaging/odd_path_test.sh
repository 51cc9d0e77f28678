#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# odd_path_test.sh: the source tree configured from a folder whose path holds a [, blanks and an
# apostrophe ("proj[1] it's") registers the same tests and installs the same files as from a
# plain path: no file list may come out empty because the checkout's path was read as a pattern.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# listing SOURCE BUILD: what a configure from SOURCE registers and installs, SOURCE taken out.
listing() {
  local src=$1 build=$2
  bash "$HYDROKIT_SOURCE/packaging/copy_tree.sh" "$HYDROKIT_SOURCE" "$src"
  "$CMAKE_COMMAND" -S "$src" -B "$build" -G "$CMAKE_GENERATOR" -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_BUILD_TYPE=Release >"$build.log" 2>&1 || { cat "$build.log" >&2; return 1; }
  ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: /test /p' | sort
  # The files of the tree that the install step copies, as its scripts name them.
  find "$build" -name cmake_install.cmake -exec cat {} + | SRC=$src/ python3 -c '
import os, re, sys
src = os.environ["SRC"]
for path in sorted(set(re.findall(r"\"([^\"]*)\"", sys.stdin.read()))):
    if path.startswith(src):
        print("installs", path[len(src):])'
}
plain=$(listing "$work/plain/src" "$work/plain/build")
odd=$(listing "$work/proj[1] it's/src" "$work/proj[1] it's/build")
if [ "$plain" != "$odd" ]; then
  echo "configured from \"proj[1] it's\", the tree registers or installs other things:" >&2
  diff <(echo "$plain") <(echo "$odd") >&2 || true
  exit 1
fi
echo "$(grep -c . <<<"$plain") tests and installed files, the same from \"proj[1] it's\""
