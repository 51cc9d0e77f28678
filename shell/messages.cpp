// SPDX-License-Identifier: MIT
#include "shell/messages.h"

#include <hydrokit/io/record_reader.h>

namespace hydrokit::shell {
namespace {

// Builds the wording of the shell's messages as strings and leaves printing or throwing to the
// caller. Errors about an option go through option_text and errors about its integer value through
// value_text, so each family keeps one form. Arguments reported as given are passed through
// io::quote.
std::string option_text(std::string_view option, std::string_view says) {
  return "option " + io::quote(option) + std::string(says);
}

// Only the value is quoted; the option's name goes in as it is. No blank is added before `says`,
// so it must begin with one.
std::string value_text(std::string_view option, std::string_view text, std::string_view says) {
  return "the value " + io::quote(text) + " of " + std::string(option) + std::string(says);
}

}  // namespace

std::string help_hint(std::string_view program) {
  return "; try \"" + std::string(program) + " --help\"";
}

std::string unknown_option(std::string_view given) {
  return "unknown option " + io::quote(given);
}

std::string extra_operand(std::string_view given) {
  return "extra operand " + io::quote(given);
}

std::string takes_no_value(std::string_view option) {
  return option_text(option, " takes no value");
}

// `value` is a placeholder such as DEG, not user text, and so is not quoted.
std::string needs_a_value(std::string_view option, std::string_view value) {
  return option_text(option, " needs a value " + std::string(value));
}

std::string needs_values(std::string_view option, std::string_view values) {
  return option_text(option, " needs values " + std::string(values));
}

std::string takes_separate_values(std::string_view option, std::string_view values) {
  return option_text(option, " takes its values " + std::string(values) + " as separate arguments");
}

std::string not_an_integer(std::string_view option, std::string_view text) {
  return value_text(option, text, " is not an integer");
}

std::string outside_32_bits(std::string_view option, std::string_view text) {
  return value_text(option, text, " lies outside 32-bit integers");
}

// `file` already has the form messages show; quoting it here could quote it twice.
std::string must_hold(std::string_view file, std::string_view what) {
  return "; " + std::string(file) + " must hold " + std::string(what);
}

}  // namespace hydrokit::shell
