// SPDX-License-Identifier: MIT
// What the shell says in its messages: one text for the shell that writes a message and for the
// tests that look for it. A message names its program first ("penman: "); these are the words
// after that.
#pragma once

#include <string>
#include <string_view>

namespace hydrokit::shell {

/// What the note at a normal stop says after the name of an input that ends inside a value, with
/// no line end after it ("penman: note: standard input" + this).
inline constexpr std::string_view cut_value_note =
    " ends inside a value with no line end; it may have been cut";

/// The note at a normal stop that names the floating-point flags raised ("penman: " + this +
/// "invalid").
inline constexpr std::string_view flags_raised_note = "note: floating-point flags raised: ";

/// After the name of a file that cannot be opened, before the reason ("parameter.txt" + this +
/// "No such file or directory").
inline constexpr std::string_view cannot_open = ": cannot open: ";
/// The reason when the file is not a regular one (a FIFO, a device, a directory).
inline constexpr std::string_view not_a_regular_file = "not a regular file";
/// The reason when the parameter file's name is a symbolic link to nothing.
inline constexpr std::string_view dangling_link = "a symbolic link to a file that does not exist";

/// After a usage error, the hint of --help: "; try "PROGRAM --help"".
std::string help_hint(std::string_view program);

/// The usage errors of the command line, as parse_command_line says them; `given` is the
/// argument or the option's name as the command line gave it, shown quoted.
std::string unknown_option(std::string_view given);
std::string extra_operand(std::string_view given);
inline constexpr std::string_view empty_file_name = "empty file name";
inline constexpr std::string_view empty_parameters_name = "empty file name for --parameters";
std::string takes_no_value(std::string_view option);
/// An option that takes one value, `value` its name under --help ("DEG").
std::string needs_a_value(std::string_view option, std::string_view value);
/// An option that takes several values, `values` their names under --help ("N1 N2").
std::string needs_values(std::string_view option, std::string_view values);
std::string takes_separate_values(std::string_view option, std::string_view values);

/// The usage errors of an option's integer value, as integer_value says them.
std::string not_an_integer(std::string_view option, std::string_view text);
std::string outside_32_bits(std::string_view option, std::string_view text);

/// What read_parameters adds to an input failure in the parameter file `file` (its name as
/// messages show it): "; FILE must hold " + `what`.
std::string must_hold(std::string_view file, std::string_view what);

}  // namespace hydrokit::shell
