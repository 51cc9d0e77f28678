// SPDX-License-Identifier: MIT
// A slow, independent twin of the record writer's number fields for differential fuzzing: the
// digits come from glibc's snprintf, which rounds the exact binary value, and the layout is
// rebuilt from the rules of the fields.
#pragma once

#include <cstdint>
#include <string>

#include <hydrokit/io/layout.h>

namespace hydrokit::fuzz {

/// The text that `field` holds for `value`.
std::string reference_field(const io::IntegerField& field, std::int32_t value);
std::string reference_field(const io::FixedField& field, double value);
std::string reference_field(const io::ExponentField& field, double value);

}  // namespace hydrokit::fuzz
