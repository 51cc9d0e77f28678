#!/usr/bin/env bash
# consumer_test.sh PREFIX LIBDIR [SYSROOT]: builds packaging/consumer, a small project of a user's
# own, against the hydrokit installed under PREFIX (libraries in PREFIX/LIBDIR), twice: with
# CMake (find_package(hydrokit 0.1 REQUIRED COMPONENTS ...), hydrokit::<library> targets) and
# with its plain Makefile and the pkg-config files; runs both and compares what they print with
# packaging/consumer/expected.txt. It also checks the versions and components find_package must
# refuse. SYSROOT is given for a tree unpacked from the packages, whose pkg-config files name
# /usr: it is where that /usr is (PKG_CONFIG_SYSROOT_DIR).
set -euo pipefail
prefix=$1 libdir=$2 sysroot=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
consumer=$HYDROKIT_SOURCE/packaging/consumer
status=0

# Only the tree under test may answer find_package: no package registry, no system prefix.
configure() {  # configure SOURCE BUILD [cmake options...]
  local source=$1 build=$2
  shift 2
  "$CMAKE_COMMAND" -S "$source" -B "$build" -G "$CMAKE_GENERATOR" -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF "$@"
}

configure "$consumer" "$work/cmake" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
found=$(sed -n 's/^hydrokit_DIR:PATH=//p' "$work/cmake/CMakeCache.txt")
case "$found" in
  "$prefix/$libdir"/*) ;;
  *) echo "find_package(hydrokit) found $found, not the tree under $prefix/$libdir" >&2; exit 1 ;;
esac
"$CMAKE_COMMAND" --build "$work/cmake" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/cmake/consumer" >"$work/cmake.printed"
diff -u "$consumer/expected.txt" "$work/cmake.printed" || status=1
echo "CMake consumer built against $found and ran as expected"

# What find_package must find or refuse, and what it then says.
components=$(sed 's/ /, /g' <<<"$HYDROKIT_LIBRARIES")
while IFS='|' read -r request outcome said; do
  [ -n "$request" ] || continue
  if configure "$consumer/probe" "$work/probe" -DHYDROKIT_REQUEST="$request" >"$work/probe.log" 2>&1
  then got=found; else got=refused; fi
  if [ "$got" != "$outcome" ] || ! tr -s ' \n' ' ' <"$work/probe.log" | grep -qF -- "$said"; then
    echo "find_package(hydrokit $request): $got, expected $outcome saying: $said" >&2
    cat "$work/probe.log" >&2
    status=1
  fi
  rm -rf "$work/probe"
done <<EOF_CASES
0.1 REQUIRED COMPONENTS penman linfit|found|hydrokit_FOUND=1 penman=TRUE linfit=TRUE
0.1.0 EXACT REQUIRED|found|hydrokit_FOUND=1
0.1 COMPONENTS penman OPTIONAL_COMPONENTS nosuch|found|hydrokit_FOUND=1 penman=TRUE nosuch=FALSE
0.1 REQUIRED COMPONENTS penman nosuch|refused|hydrokit: no component "nosuch"; the components are: $components
0.1 COMPONENTS nosuch other|found|hydrokit_FOUND=0 nosuch=FALSE other=FALSE
0.1 REQUIRED COMPONENTS nosuch other|refused|hydrokit: no components "nosuch", "other"; the
0.2 REQUIRED|refused|compatible with requested version "0.2"
0 REQUIRED|refused|compatible with requested version "0"
EOF_CASES
echo "find_package(hydrokit ...): versions and components found and refused as they should be"

# pkg-config: every library's file is well formed and resolves alone; the Makefile builds the
# model with what they give.
export PKG_CONFIG_LIBDIR=$prefix/$libdir/pkgconfig PKG_CONFIG_PATH=
if [ -n "$sysroot" ]; then export PKG_CONFIG_SYSROOT_DIR=$sysroot; fi
for library in $HYDROKIT_LIBRARIES; do
  { pkg-config --validate "hydrokit-$library" &&
      pkg-config --cflags --libs "hydrokit-$library" >/dev/null; } ||
    { echo "pkg-config: hydrokit-$library does not resolve" >&2; status=1; }
done
echo "pkg-config --cflags --libs hydrokit-linfit: $(pkg-config --cflags --libs hydrokit-linfit)"
mkdir "$work/make"
make -C "$work/make" -f "$consumer/Makefile" >"$work/make.log" 2>&1 ||
  { cat "$work/make.log"; exit 1; }
"$work/make/consumer" >"$work/make.printed"
diff -u "$consumer/expected.txt" "$work/make.printed" || status=1
echo "Makefile consumer built with pkg-config and ran as expected"
exit $status
