#!/usr/bin/env bash
# deb_test.sh WORK: builds the Debian package with CPack, unpacks it with dpkg -x into a root of
# its own, and checks it from there: the files it holds, each program run on its example (the
# report must equal the build's), and a project built against its CMake package.
set -euo pipefail
work=$1
rm -rf "$work"
mkdir -p "$work"
"$CPACK_COMMAND" --config "$HYDROKIT_BUILD/CPackConfig.cmake" -G DEB -B "$work/cpack" \
  >"$work/cpack.log" || { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/cpack/hydrokit_*.deb)
[ -f "$deb" ] || { echo "no package in $work/cpack" >&2; exit 1; }
dpkg-deb --field "$deb" Package Version Architecture Depends
dpkg -x "$deb" "$work/root"

source "$HYDROKIT_SOURCE/packaging/installed_tree.sh"
check_installed_tree "$work/root/usr"
status=0
for program in $HYDROKIT_PROGRAMS; do
  packaged=$(run_example "$work/root/usr/bin" "$work/root/usr/share/doc/hydrokit" "$program")
  built=$(run_example "$HYDROKIT_BUILD/bin" "$HYDROKIT_SOURCE" "$program")
  if [ -z "$packaged" ] || [ "$packaged" != "$built" ]; then
    echo "$program from the package does not report as the build does on its example" >&2
    status=1
  else
    echo "$program: $(wc -l <<<"$packaged") report lines as built"
  fi
done
bash "$HYDROKIT_SOURCE/packaging/consumer_test.sh" "$work/root/usr" || status=1
exit $status
