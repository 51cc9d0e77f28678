// SPDX-License-Identifier: MIT
// What the record reader and writer say when a read or a write fails: one text for the code
// that writes a message and for the tests that look for it. A message names the input or the
// output first ("standard input, line 3: ").
#pragma once

#include <string_view>

namespace hydrokit::io {

/// What the reader expected where it failed ("expected " + this): a value of an integer field
/// or of a real one.
inline constexpr std::string_view an_integer = "an integer";
inline constexpr std::string_view a_real_number = "a real number";

/// After an_integer when the value is one but does not fit 32 bits.
inline constexpr std::string_view integer_range = " from -2147483648 to 2147483647";

/// What the reader expected where a record must begin: a read of text or blanks first, or a
/// read of no items.
inline constexpr std::string_view a_record = "a record";

/// What the reader found when the input ended before what it expected ("expected an integer, "
/// + this).
inline constexpr std::string_view found_end_of_input = "found end of input";

/// After the name of an output that fails, before the system's reason ("standard output" +
/// this + "No space left on device").
inline constexpr std::string_view cannot_write = ": cannot write: ";

/// After the name of an input that fails, before the system's reason.
inline constexpr std::string_view cannot_read = ": cannot read: ";

/// The end of a note on a record that holds more values than its read took.
inline constexpr std::string_view the_rest_were_not_read = "; the rest were not read";

/// After what is readable but not as the layout has it, when --strict makes it an error.
inline constexpr std::string_view strict_refuses = "; --strict refuses it";

}  // namespace hydrokit::io
