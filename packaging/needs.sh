#!/usr/bin/env bash
# needs.sh TOOL... -- COMMAND...: runs COMMAND when every TOOL is there, a command on PATH or,
# when it begins with /, a file; otherwise fails at once with one line naming what is missing
# and the Debian packages that give it (from .ci/packages.sh), so that a test never fails for a
# missing tool with nothing said.
set -euo pipefail
source "$(dirname "$0")/../.ci/packages.sh"
missing=() packages=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  if [[ $1 == /* ]] && ! compgen -G "$1" >/dev/null; then
    missing+=("$1")
    package=$(package_of "$1")
    packages+=("${package:-$1}")
  elif [[ $1 != /* ]] && ! command -v "$1" >/dev/null; then
    missing+=("$1")
    package=$(package_of "$(basename "$1")")
    packages+=("${package:-$1}")
  fi
  shift
done
[ $# -gt 0 ] && shift
if [ ${#missing[@]} -gt 0 ]; then
  echo "this test needs ${missing[*]}, not found: install ${packages[*]}" \
       "(apt-get install -y ${packages[*]}, or .ci/test installs them)" >&2
  exit 1
fi
exec "$@"
