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

/// What the reader found when the input ended before what it expected ("expected an integer, "
/// + this).
inline constexpr std::string_view found_end_of_input = "found end of input";

/// After the name of an output that fails, before the system's reason ("standard output" +
/// this + "No space left on device").
inline constexpr std::string_view cannot_write = ": cannot write: ";

/// After what is readable but not as the layout has it, when --strict makes it an error.
inline constexpr std::string_view strict_refuses = "; --strict refuses it";

}  // namespace hydrokit::io
