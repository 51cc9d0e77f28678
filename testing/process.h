// Runs a real program of the toolkit the way a user does, for end-to-end tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hydrokit::testing {

struct RunResult {
  std::string out;  ///< standard output
  std::string err;  ///< standard error
  int status = 0;   ///< exit status, or 128 + the signal that ended the program
};

/// Runs `program` with `input` on standard input, in a fresh working directory that holds
/// parameter.txt with `parameter` when given (and none otherwise); removes the directory after.
RunResult run_program(const std::string& program, std::string_view input,
                      std::optional<std::string_view> parameter = std::nullopt);

/// The path of one of the six programs in this build ("penman" → ".../bin/penman").
std::string program_path(std::string_view name);

}  // namespace hydrokit::testing
