# SPDX-License-Identifier: MIT
# What the scripts of this tree need from a Debian machine, in one list: examples/run.sh (build),
# .ci/test (build, test), .ci/run (build, test, fuzz) and the packaging tests, which name the
# package of a tool they miss. Source it, then call need_packages.

# GROUP PACKAGE PRESENT-WHEN: a command on PATH, or a file (a glob) that must exist. The test
# group: GoogleTest and Google Benchmark; MPFR (the math tests' oracle); groff, Python with
# pandas, gnuplot, GNU parallel, dpkg-dev, build-essential (which dpkg-buildpackage checks for),
# debhelper, lintian and pkg-config for the manual pages, the tutorial, its plot, the Debian
# packages (built, linted, installed) and the pkg-config files and Makefile of the consumer;
# munge and Slurm for the tutorial's job array on a cluster of one node; pybind11, Python's headers and numpy for the
# Python module, pytest, xarray, dask, distributed, netCDF4, pip, setuptools and mypy for its
# tests, dh-python for its Debian package (README: Python).
hydrokit_packages='
build cmake              cmake
build ninja-build        ninja
build g++                g++
test  libgtest-dev       /usr/include/gtest/gtest.h
test  libbenchmark-dev   /usr/include/benchmark/benchmark.h
test  libmpfr-dev        /usr/include/mpfr.h
test  groff-base         groff
test  python3            python3
test  python3-pandas     /usr/lib/python3/dist-packages/pandas/__init__.py
test  gnuplot-nox        gnuplot
test  parallel           parallel
test  dpkg-dev           dpkg-shlibdeps
test  build-essential    /usr/share/build-essential/list
test  debhelper          dh
test  lintian            lintian
test  pkg-config         pkg-config
test  make               make
test  munge              munged
test  slurmctld          slurmctld
test  slurmd             slurmd
test  slurm-client       sbatch
test  pybind11-dev       /usr/include/pybind11/pybind11.h
test  python3-dev        /usr/include/python3.*/Python.h
test  python3-numpy      /usr/lib/python3/dist-packages/numpy/__init__.py
test  python3-pytest     /usr/lib/python3/dist-packages/pytest/__init__.py
test  python3-setuptools /usr/lib/python3/dist-packages/setuptools/__init__.py
test  python3-pip        /usr/lib/python3/dist-packages/pip/__init__.py
test  python3-pybind11   /usr/lib/python3/dist-packages/pybind11/__init__.py
test  python3-xarray     /usr/lib/python3/dist-packages/xarray/__init__.py
test  python3-dask       /usr/lib/python3/dist-packages/dask/__init__.py
test  python3-distributed /usr/lib/python3/dist-packages/distributed/__init__.py
test  python3-netcdf4    /usr/lib/python3/dist-packages/netCDF4/__init__.py
test  mypy               mypy
test  dh-python          dh_python3
cross g++-i686-linux-gnu    i686-linux-gnu-g++
cross g++-arm-linux-gnueabihf arm-linux-gnueabihf-g++
cross g++-aarch64-linux-gnu aarch64-linux-gnu-g++
cross g++-s390x-linux-gnu   s390x-linux-gnu-g++
cross qemu-user             qemu-s390x
fuzz  clang-14           clang++-14
fuzz  libclang-rt-14-dev /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a
'

# missing_packages GROUP...: the packages of those groups that this machine lacks, one a line.
missing_packages() {
  local group package present
  while read -r group package present; do
    [ -n "$group" ] || continue
    case " $* " in *" $group "*) ;; *) continue ;; esac
    if [[ $present == /* ]]; then
      compgen -G "$present" >/dev/null && continue
    else
      command -v "$present" >/dev/null && continue
    fi
    echo "$package"
  done <<<"$hydrokit_packages"
}

# package_of TOOL: the package that gives the command TOOL ("" when the list has none).
package_of() {
  local group package present
  while read -r group package present; do
    if [ "$present" = "$1" ]; then
      echo "$package"
      return
    fi
  done <<<"$hydrokit_packages"
  return 0
}

# need_packages SCRIPT GROUP...: installs with apt-get what those groups lack, without the
# packages that they only recommend, one line on standard error for each step (what it installs,
# how many packages), apt's own output kept for a failure. Package scripts start no service
# meanwhile (policy-rc.d). Where it cannot install (not root, or no apt-get): stops the calling
# script with one line naming the packages when the build group lacks one, and otherwise names
# them and goes on, so that the tests that need them are skipped.
need_packages() {
  local script=$1 missing lacking_build="" count log status=0
  shift
  missing=$(missing_packages "$@" | sort -u | tr '\n' ' ')
  missing=${missing% }
  [ -n "$missing" ] || return 0
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    case " $* " in *" build "*) lacking_build=$(missing_packages build) ;; esac
    if [ -n "$lacking_build" ]; then
      echo "$script: install these packages first (Debian, as root):" \
           "apt-get install -y --no-install-recommends $missing" >&2
      exit 1
    fi
    echo "$script: not installed, and this user cannot install them: $missing; the tests" \
         "that need them are skipped (as root: apt-get install -y --no-install-recommends" \
         "$missing)" >&2
    return 0
  fi
  count=$(wc -w <<<"$missing")
  log=$(mktemp)
  # shellcheck disable=SC2086 # one word per package
  # Each step stops the install on its own: errexit does not hold in a subshell followed by ||.
  (
    export DEBIAN_FRONTEND=noninteractive
    # A policy-rc.d of the machine's own stays as it is; one written here goes after the install,
    # also when it fails or is interrupted.
    policy=${HYDROKIT_POLICY_RC_D:-/usr/sbin/policy-rc.d}
    if [ ! -e "$policy" ]; then
      trap 'rm -f "$policy"' EXIT
      trap 'exit 130' INT
      trap 'exit 143' TERM
      printf '#!/bin/sh\n# No service starts while hydrokit installs what it needs.\nexit 101\n' \
        >"$policy" || exit
      chmod 755 "$policy" || exit
    fi
    echo "$script: updating the package lists" >&2
    apt-get update >>"$log" 2>&1 || exit
    total=$(apt-get install -s --no-install-recommends $missing 2>>"$log" | grep -c '^Inst ') ||
      true
    echo "$script: installing $count package$([ "$count" -eq 1 ] || echo s), ${total:-0}" \
         "with what they need: $missing" >&2
    apt-get install -y --no-install-recommends $missing >>"$log" 2>&1 || exit
  ) || status=$?
  if [ $status -ne 0 ]; then
    echo "$script: apt-get install -y --no-install-recommends $missing failed; apt-get said:" >&2
    tail -n 40 "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}
