// SPDX-License-Identifier: MIT
#include "program_support/reserved_storage.h"

#include <algorithm>

namespace hydrokit::program_support {

std::size_t records_to_reserve(std::int64_t count, std::size_t record_bytes) {
  if (count <= 0 || record_bytes == 0) return 0;
  return std::min(static_cast<std::size_t>(count), most_reserved_bytes / record_bytes);
}

}  // namespace hydrokit::program_support
