#!/usr/bin/env bash
# install_stage.sh STAGE: installs the build ($HYDROKIT_BUILD) under STAGE/usr, afresh and
# stripped, as the README shows, and checks that every program came with its manual page and its
# example.
set -euo pipefail
stage=$1
rm -rf "$stage"
"$CMAKE_COMMAND" --install "$HYDROKIT_BUILD" --prefix "$stage/usr" --strip >/dev/null
source "$HYDROKIT_SOURCE/packaging/installed_tree.sh"
check_installed_tree "$stage/usr" "$HYDROKIT_LIBDIR"
echo "installed under $stage/usr: $HYDROKIT_PROGRAMS"
