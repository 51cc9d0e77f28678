// SPDX-License-Identifier: MIT
// Writes docs/validation.md from a run of the conformance suite:
//   validation_report DATA_FOLDER LINFIT_PROGRAM > docs/validation.md
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "validation/conformance.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: validation_report DATA_FOLDER LINFIT_PROGRAM\n", stderr);
    return 2;
  }
  try {
    std::string text = hydrokit::validation::markdown(
        hydrokit::validation::all(argv[1], std::filesystem::absolute(argv[2]).string()));
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "validation_report: %s\n", e.what());
    return 1;
  }
}
