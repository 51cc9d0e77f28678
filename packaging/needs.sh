#!/usr/bin/env bash
# needs.sh TOOL... -- COMMAND...: runs COMMAND when every TOOL is a command on PATH; otherwise
# fails at once with one line naming the tools that are missing and the Debian packages that
# give them, so that a test never fails for a missing tool with nothing said.
set -euo pipefail
source "$(dirname "$0")/../.ci/packages.sh"
missing=() packages=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  if ! command -v "$1" >/dev/null; then
    missing+=("$1")
    package=$(package_of "$(basename "$1")")
    packages+=("${package:-$1}")
  fi
  shift
done
[ $# -gt 0 ] && shift
if [ ${#missing[@]} -gt 0 ]; then
  echo "this test needs ${missing[*]}, not found on PATH: install ${packages[*]}" \
       "(apt-get install -y ${packages[*]}, or .ci/test installs them)" >&2
  exit 1
fi
exec "$@"
