# SPDX-License-Identifier: MIT
# Shell functions for the packaging tests: what an installed tree (PREFIX = /usr or a stand-in)
# must hold, and running its programs on the examples it ships.

# check_installed_tree PREFIX LIBDIR: each program of $HYDROKIT_PROGRAMS, stripped, with its
# manual page (gzipped or not), the headers, the static libraries with the CMake package and the
# pkg-config files under LIBDIR (relative to PREFIX), and the tutorial with its examples.
check_installed_tree() {
  local prefix=$1 libdir=$2 program missing=0 file
  have() {  # have FILE...: the first of these alternatives that exists, or a complaint
    local alternative
    for alternative in "$@"; do [ -e "$prefix/$alternative" ] && return 0; done
    echo "missing: $1" >&2
    missing=1
  }
  for program in $HYDROKIT_PROGRAMS; do
    have "bin/$program"
    have "share/man/man1/$program.1" "share/man/man1/$program.1.gz"
    if [ -e "$prefix/bin/$program" ] && readelf --sections --wide "$prefix/bin/$program" |
        grep -q '\.debug_'; then
      echo "not stripped: bin/$program" >&2
      missing=1
    fi
  done
  have include/hydrokit/io/record_reader.h
  # The internal units' headers (the run shell, descriptors, threads, the processor's vector
  # instruction sets, et()'s paths, the programs' checks).
  for file in $(find "$prefix/include" \( -name shell.h -o -name descriptor.h -o -name threads.h \
      -o -name cpu.h -o -name et_paths.h -o -name date_input.h \) -printf '%P\n' 2>/dev/null); do
    echo "installed, though internal: include/$file" >&2
    missing=1
  done
  have include/hydrokit/penman/formulas.h
  have "$libdir/libhydrokit_io.a"
  have "$libdir/cmake/hydrokit/hydrokit-config.cmake"
  have "$libdir/pkgconfig/hydrokit-io.pc"
  have share/doc/hydrokit/tutorial.md share/doc/hydrokit/tutorial.md.gz
  for file in trend.png examples/station.sh examples/trend.gnuplot; do
    have "share/doc/hydrokit/$file"
  done
  return $missing
}

# run_example BIN DOCDIR PROGRAM: runs BIN/PROGRAM on its example from DOCDIR/examples, in a
# working directory of its own holding the example's parameter.txt, and prints the report.
# movavg's example input is linfit's report on linfit's example; refet's is station.csv, with
# its site on the command line.
run_example() {
  local bin=$1 examples=$2/examples program=$3 dir
  dir=$(mktemp -d)
  [ -f "$examples/$program.parameter.txt" ] && cp "$examples/$program.parameter.txt" "$dir/parameter.txt"
  if [ "$program" = refet ]; then
    (cd "$dir" && "$bin/refet" --latitude 52.1 --elevation 10 --wind-height 10 \
      "$examples/station.csv" 2>/dev/null)
  elif [ "$program" = movavg ] && [ ! -f "$examples/movavg.in" ]; then
    run_example "$bin" "$2" linfit | (cd "$dir" && "$bin/movavg")
  else
    (cd "$dir" && "$bin/$program" <"$examples/$program.in")
  fi
  rm -rf "$dir"
}
