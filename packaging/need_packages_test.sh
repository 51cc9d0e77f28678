#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# need_packages_test.sh: need_packages of .ci/packages.sh, with an apt-get of its own on PATH
# that records how it is called. As root: one line a step, saying what is installed and how many
# packages; nothing recommended; no service may start during the install (policy-rc.d answers
# 101), and the policy-rc.d is gone after, also when the install fails. As another user (nobody,
# when run as root): what the tests lack is named and the run goes on; what the build lacks
# stops it.
set -euo pipefail
source "$(cd "$(dirname "$0")/.." && pwd)/.ci/packages.sh"
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'APT'
#!/bin/bash
policy=$HYDROKIT_POLICY_RC_D
answer=absent
[ -x "$policy" ] && { "$policy" start; answer=$?; }
echo "$* (policy-rc.d: $answer)" >>"$CALLS"
case "$1 $2" in
  "update "*) echo "Reading package lists..." ;;
  "install -s") printf 'Inst fake-one (1 fake)\nInst libfake (2 fake)\nConf fake-one\n' ;;
  "install -y") [ -z "${FAIL:-}" ] || { echo "E: the fake install failed"; exit 100; } ;;
esac
APT
chmod 755 "$work/bin/apt-get"
export PATH=$work/bin:$PATH CALLS=$work/calls HYDROKIT_POLICY_RC_D=$work/policy-rc.d
status=0
expect() {  # expect WHAT WANTED GOT
  [ "$2" = "$3" ] || { printf '%s:\n  wanted: %s\n  got:    %s\n' "$1" "$2" "$3" >&2; status=1; }
}
hydrokit_packages='
build bash        bash
test  fake-one    /no/such/file/of/fake-one
test  fake-two    no-such-command-of-fake-two
'
if [ "$(id -u)" -eq 0 ]; then
  got=0
  said=$( (need_packages T test) 2>&1) || got=$?
  expect "status" 0 "$got"
  expect "lines" "T: updating the package lists
T: installing 2 packages, 2 with what they need: fake-one fake-two" "$said"
  expect "apt-get calls" "update (policy-rc.d: 101)
install -s --no-install-recommends fake-one fake-two (policy-rc.d: 101)
install -y --no-install-recommends fake-one fake-two (policy-rc.d: 101)" "$(cat "$CALLS")"
  expect "policy-rc.d after" absent "$([ -e "$HYDROKIT_POLICY_RC_D" ] && echo present || echo absent)"

  got=0
  said=$( (FAIL=1 need_packages T test) 2>&1) || got=$?
  expect "status of a failed install" 1 "$got"
  [[ $said == *"failed; apt-get said:"*"E: the fake install failed"* ]] ||
    { echo "a failed install said: $said" >&2; status=1; }
  expect "policy-rc.d after a failure" absent \
    "$([ -e "$HYDROKIT_POLICY_RC_D" ] && echo present || echo absent)"
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  as=()
fi
# Another user: the tests go on without what they lack; the build does not.
check_user() {  # check_user LIST GROUP: need_packages as that user
  "${as[@]}" env "list=$1" PATH="$PATH" bash -c \
    'source "$0"; hydrokit_packages=$list; need_packages T '"$2"' && echo "went on"' \
    "$(cd "$(dirname "$0")/.." && pwd)/.ci/packages.sh" 2>&1
}
said=$(check_user "$hydrokit_packages" test) || true
[[ $said == "T: not installed, and this user cannot install them: fake-one fake-two; the tests"*$'\n'"went on" ]] ||
  { echo "another user, the tests lacking packages: $said" >&2; status=1; }
got=0
said=$(check_user "build fake-three no-such-command-of-fake-three" build) || got=$?
expect "another user, the build lacking a package: status" 1 "$got"
[[ $said == "T: install these packages first"*"fake-three" ]] ||
  { echo "another user, the build lacking a package: $said" >&2; status=1; }
exit $status
