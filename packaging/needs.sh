#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# needs.sh [--root] TOOL... -- COMMAND...: runs COMMAND when every TOOL is there, a command on
# PATH (or in /usr/sbin or /sbin) or, when it begins with /, a file, and, with --root, when this
# user is root. Otherwise COMMAND does not run: the test is skipped (exit status 77, CTest's
# SKIP_RETURN_CODE) with one line saying why, for a user who cannot install what is missing; for
# root, who can (.ci/test installs it), it fails with that line, so that nothing is skipped there.
set -euo pipefail
source "$(dirname "$0")/../.ci/packages.sh"
missing=() packages=() root=0
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  if [ "$1" = --root ]; then
    root=1
  elif [[ $1 == /* ]] && ! compgen -G "$1" >/dev/null; then
    missing+=("$1")
    package=$(package_of "$1")
    packages+=("${package:-$1}")
  elif [[ $1 != /* ]] && ! PATH=$PATH:/usr/sbin:/sbin command -v "$1" >/dev/null; then
    missing+=("$1")
    package=$(package_of "$(basename "$1")")
    packages+=("${package:-$1}")
  fi
  shift
done
[ $# -gt 0 ] && shift
if [ "$(id -u)" -ne 0 ]; then
  if [ $root -eq 1 ]; then
    echo "skipped: this test needs root, and runs as $(id -un)"
    exit 77
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: this test needs ${missing[*]}, not found: install ${packages[*]}" \
         "(as root: apt-get install -y ${packages[*]})"
    exit 77
  fi
elif [ ${#missing[@]} -gt 0 ]; then
  echo "this test needs ${missing[*]}, not found: install ${packages[*]}" \
       "(apt-get install -y ${packages[*]}, or .ci/test installs them)" >&2
  exit 1
fi
exec "$@"
