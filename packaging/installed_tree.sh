# Shell functions for the packaging tests: what an installed tree (PREFIX = /usr or a stand-in)
# must hold, and running its programs on the examples it ships.

# check_installed_tree PREFIX: each program of $HYDROKIT_PROGRAMS with its manual page, the
# headers, static libraries and CMake package, and the tutorial with its examples.
check_installed_tree() {
  local prefix=$1 program missing=0 file
  for program in $HYDROKIT_PROGRAMS; do
    for file in "bin/$program" "share/man/man1/$program.1"; do
      [ -e "$prefix/$file" ] || { echo "missing: $file" >&2; missing=1; }
    done
  done
  for file in include/hydrokit/io/shell.h include/hydrokit/penman/formulas.h \
      "$HYDROKIT_LIBDIR/libhydrokit_io.a" \
      "$HYDROKIT_LIBDIR/cmake/hydrokit/hydrokit-config.cmake" \
      share/doc/hydrokit/tutorial.md share/doc/hydrokit/trend.png \
      share/doc/hydrokit/examples/station.sh share/doc/hydrokit/examples/trend.gnuplot; do
    [ -e "$prefix/$file" ] || { echo "missing: $file" >&2; missing=1; }
  done
  return $missing
}

# run_example BIN DOCDIR PROGRAM: runs BIN/PROGRAM on its example from DOCDIR/examples, in a
# working directory of its own holding the example's parameter.txt, and prints the report.
# movavg's example input is linfit's report on linfit's example.
run_example() {
  local bin=$1 examples=$2/examples program=$3 dir
  dir=$(mktemp -d)
  [ -f "$examples/$program.parameter.txt" ] && cp "$examples/$program.parameter.txt" "$dir/parameter.txt"
  if [ "$program" = movavg ] && [ ! -f "$examples/movavg.in" ]; then
    run_example "$bin" "$2" linfit | (cd "$dir" && "$bin/movavg")
  else
    (cd "$dir" && "$bin/$program" <"$examples/$program.in")
  fi
  rm -rf "$dir"
}
