#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build_debs.sh OUTDIR [dpkg-buildpackage options...]: builds the Debian packages of this source
# tree (debian/), hydrokit and libhydrokit-dev with their -dbgsym packages, and leaves them in
# OUTDIR with the .changes and .buildinfo files, in place of those of an earlier run. It builds
# from a copy of the tree in a folder of its own inside OUTDIR, as dpkg-buildpackage writes beside
# the tree it builds, so the tree itself stays as it is. Only once the build has succeeded are
# the files of hydrokit's earlier builds in OUTDIR replaced; other files there are never touched.
#   packaging/build_debs.sh build/debs
#   DEB_BUILD_OPTIONS="nocheck parallel=6" packaging/build_debs.sh build/debs -Pnocheck
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUTDIR [dpkg-buildpackage options...]" >&2; exit 2; }
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
shift
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
source_name=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Source)
staging=$(mktemp -d "$out/.build_debs.XXXXXX")
trap 'rm -rf "$staging"' EXIT
copy=$staging/$source_name-$version
bash "$src/packaging/copy_tree.sh" "$src" "$copy"
cd "$copy"
dpkg-buildpackage -b -us -uc "$@"
cd "$out"
# What an earlier build of these packages left, of any version, makes room for this build's.
packages=$(sed -n 's/^Package: *//p' "$src/debian/control")
for package in $packages; do
  rm -f "${package}"_*.deb "${package}"-dbgsym_*.deb "${package}"-dbgsym_*.ddeb
done
rm -f "${source_name}"_*.changes "${source_name}"_*.buildinfo
find "$staging" -maxdepth 1 -type f -exec mv -f {} "$out" \; -printf '%f\n'
