// SPDX-License-Identifier: MIT
#include "program_support/reserved_storage.h"

#include <cstdint>

namespace hydrokit::program_support {

std::size_t records_to_reserve(std::int64_t count, std::size_t record_bytes) {
  if (count <= 0 || record_bytes == 0) return 0;
  // Compared in 64 bits: an announced count can pass what a 32-bit size holds.
  const std::size_t most_records = most_reserved_bytes / record_bytes;
  return static_cast<std::uint64_t>(count) < most_records ? static_cast<std::size_t>(count)
                                                          : most_records;
}

}  // namespace hydrokit::program_support
