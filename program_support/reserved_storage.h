// SPDX-License-Identifier: MIT
// Storage reserved in advance from a count that an input announces.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hydrokit::program_support {

/// The most bytes that a program reserves in advance from a count that its input announces:
/// a count far beyond what the input holds then fails at the end of the input, not for want of
/// memory. Past it, the storage grows as the records really arrive.
inline constexpr std::size_t most_reserved_bytes = std::size_t{16} << 20;

/// How many records of `record_bytes` bytes each to reserve room for when the input announces
/// `count` of them: the count (none when negative), as far as most_reserved_bytes holds them;
/// none when a record takes no storage.
std::size_t records_to_reserve(std::int64_t count, std::size_t record_bytes);

}  // namespace hydrokit::program_support
