#!/bin/sh
# SPDX-License-Identifier: MIT
# kernel_symbols.sh LIBRARY MEMBER...: the symbols that the named members of the static library
# (the instruction-set units of the array kernels) define for the linker to share, other than
# their kernels (names ending in _avx2 or _avx512). Each must define nothing else: a weak copy of
# an inline function compiled with wider instructions could be the one the linker keeps for
# baseline code, which would then fail on a processor without them. Fails naming any it finds.
# The exception tables' weak reference to the C++ personality routine (DW.ref.*) is data, the
# same pointer in every unit, and allowed.
set -eu
library=$1
shift
status=0
for member in "$@"; do
  # Global (upper-case) and weak symbols, defined in this member.
  found=$(nm -C --defined-only "$library" 2>/dev/null |
    awk -v member="$member:" '/:$/ { current = $0; next } current == member && $2 ~ /^[A-Zuvw]$/' |
    grep -Ev '_avx(2|512)\(| DW\.ref\.' || true)
  if [ -n "$found" ]; then
    echo "$member defines symbols other than its kernels:"
    echo "$found"
    status=1
  fi
done
exit $status
