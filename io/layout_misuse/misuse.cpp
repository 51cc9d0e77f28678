// SPDX-License-Identifier: MIT
// Uses of record layouts that must not compile, one chosen by HYDROKIT_MISUSE, and the same uses
// done right (HYDROKIT_MISUSE 0), which must: CMakeLists.txt beside it compiles each.
#include <cstdint>
#include <string>

#include <hydrokit/io/record_reader.h>
#include <hydrokit/io/record_writer.h>

namespace io = hydrokit::io;

void uses() {
#if HYDROKIT_MISUSE == 1  // a malformed layout: an integer field of width 3, at least 4 digits
  constexpr io::Layout line{io::IntegerField{3, 4}, io::Blanks{1}, io::FixedField{6, 2}};
#elif HYDROKIT_MISUSE == 2  // a malformed layout: a text field that ends its line
  constexpr io::Layout line{io::IntegerField{3, 3}, io::Blanks{1}, io::FixedField{6, 2},
                            io::TextField{"\n"}};
#else
  constexpr io::Layout line{io::IntegerField{3, 3}, io::Blanks{1}, io::FixedField{6, 2}};
#endif
  std::string text;
  io::RecordWriter out(text);
  std::int32_t day = 7;
  double value = 1.5;
#if HYDROKIT_MISUSE == 3  // a write with an item of the wrong type: a real in the integer field
  out.write(line, value, value);
#elif HYDROKIT_MISUSE == 4  // a write with an item too few
  out.write(line, day);
#else
  out.write(line, day, value);
#endif
  io::RecordReader in("standard input", text);
#if HYDROKIT_MISUSE == 5  // a read into an item of the wrong type
  in.read(line, value, value);
#else
  in.read(line, day, value);
#endif
}
