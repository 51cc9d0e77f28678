#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# copy_tree.sh SOURCE DEST: copies the files of the source tree SOURCE into the folder DEST: in a
# git checkout those git knows or would add (not build/), including changes not yet committed;
# otherwise everything but build/.
set -euo pipefail
src=$1 dest=$2
mkdir -p "$dest"
if git -C "$src" rev-parse --show-toplevel >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -C "$dest" -xf -
else
  tar -C "$src" --exclude=./build -cf - . | tar -C "$dest" -xf -
fi
