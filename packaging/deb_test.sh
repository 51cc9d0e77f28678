#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# deb_test.sh WORK: builds the Debian packages with packaging/build_debs.sh, lints them with
# lintian (any error or warning that the packages do not override fails), unpacks those that
# debian/control names (hydrokit, libhydrokit-dev, python3-hydrokit; not the -dbgsym ones) with
# dpkg -x into a root of their own and checks them from there: the files they hold, each program
# run on its example (the report must equal the build's), the Python module against the build's,
# and projects built against the CMake package and the pkg-config files.
set -euo pipefail
work=$1
rm -rf "$work"
mkdir -p "$work/debs"
# The output folder is shared: other packages' files stay, whatever the build does, and an
# earlier build of hydrokit makes way only for a build that succeeded.
others="other_1.0_all.deb other_1.0_amd64.changes other_1.0_amd64.buildinfo"
earlier=hydrokit_0.0.1_amd64.deb
for file in $others $earlier; do echo "$file" >"$work/debs/$file"; done
kept() {  # kept WHEN FILE...: each FILE is still in the output folder
  local file
  for file in "${@:2}"; do
    [ -f "$work/debs/$file" ] || { echo "build_debs.sh removed $file $1" >&2; exit 1; }
  done
}
if bash "$HYDROKIT_SOURCE/packaging/build_debs.sh" "$work/debs" --no-such-option \
    >"$work/failed.log" 2>&1; then
  echo "build_debs.sh succeeded with an option that dpkg-buildpackage does not take" >&2
  exit 1
fi
kept "on a failed build" $others $earlier
# The build's own tests have run; the package build only compiles, six jobs at most, with
# Debian's compiler flags rather than those the tests may run under (the sanitizer suite's).
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS DEB_BUILD_OPTIONS="nocheck parallel=6" \
  bash "$HYDROKIT_SOURCE/packaging/build_debs.sh" "$work/debs" -Pnocheck >"$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log"; exit 1; }
kept "on a build that succeeded" $others
[ ! -e "$work/debs/$earlier" ] || { echo "$earlier was not replaced by the new build" >&2; exit 1; }
(cd "$work/debs" && rm $others)  # not packages to check
status=0
packages=$(sed -n 's/^Package: *//p' "$HYDROKIT_SOURCE/debian/control")
for package in $packages; do
  deb=$(ls "$work/debs/${package}_${HYDROKIT_VERSION}"_*.deb 2>/dev/null) ||
    { echo "no $package $HYDROKIT_VERSION in $work/debs:" $(ls "$work/debs") >&2; exit 1; }
  dpkg-deb --field "$deb" Package Version Architecture Section Depends
  dpkg -x "$deb" "$work/root"
done
lintian --fail-on error,warning --show-overrides "$work"/debs/*.deb >"$work/lintian.log" 2>&1 ||
  status=1
grep -v '^running with root privileges' "$work/lintian.log" || echo "lintian: no tags"

source "$HYDROKIT_SOURCE/packaging/installed_tree.sh"
libdir=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
check_installed_tree "$work/root/usr" "$libdir" || status=1
for package in $packages; do
  for file in copyright changelog.gz; do
    [ -f "$work/root/usr/share/doc/$package/$file" ] || { echo "$package: no $file" >&2; status=1; }
  done
done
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
# python3-hydrokit: the module from the package, on Debian's interpreter, gives the bits of the
# build's module (when the build has one).
site=$work/root/usr/lib/python3/dist-packages
check='import hydrokit, numpy
t = numpy.linspace(-20, 40, 601)
print(hydrokit.__file__)
print(*(float(v).hex() for v in hydrokit.et(0.23, 52.1, 10.0, 2024, 6, 1, t, 70, 8, 3)))'
packaged=$(cd "$work" && PYTHONPATH=$site /usr/bin/python3 -c "$check") || status=1
if [ "$(head -n 1 <<<"$packaged")" != "$site/hydrokit/__init__.py" ]; then
  echo "python3-hydrokit: the module does not import from the package" >&2
  status=1
elif [ -d "$HYDROKIT_BUILD/python/hydrokit" ]; then
  built=$(cd "$work" && PYTHONPATH=$HYDROKIT_BUILD/python /usr/bin/python3 -c "$check")
  if [ "$(tail -n 1 <<<"$packaged")" != "$(tail -n 1 <<<"$built")" ]; then
    echo "python3-hydrokit: the packaged module does not compute as the build's does" >&2
    status=1
  else
    echo "python3-hydrokit: et as built"
  fi
fi
bash "$HYDROKIT_SOURCE/packaging/consumer_test.sh" "$work/root/usr" "$libdir" "$work/root" ||
  status=1
exit $status
