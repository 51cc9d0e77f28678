#!/usr/bin/env bash
# consumer_test.sh PREFIX: builds packaging/consumer, a small project of a user's own, against
# the hydrokit installed under PREFIX (find_package(hydrokit), hydrokit::<library> targets), runs
# it and compares what it prints with packaging/consumer/expected.txt.
set -euo pipefail
prefix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
consumer=$HYDROKIT_SOURCE/packaging/consumer
# Only the tree under test may answer find_package: no package registry, no system prefix.
"$CMAKE_COMMAND" -S "$consumer" -B "$work" -G "$CMAKE_GENERATOR" -DCMAKE_CXX_COMPILER="$CXX" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
found=$(sed -n 's/^hydrokit_DIR:PATH=//p' "$work/CMakeCache.txt")
case "$found" in
  "$prefix"/*) ;;
  *) echo "find_package(hydrokit) found $found, not the tree under $prefix" >&2; exit 1 ;;
esac
"$CMAKE_COMMAND" --build "$work" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/consumer" >"$work/printed"
diff -u "$consumer/expected.txt" "$work/printed"
echo "consumer built against $found and ran as expected"
