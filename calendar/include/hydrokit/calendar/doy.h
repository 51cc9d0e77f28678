// SPDX-License-Identifier: MIT
// Day of the year in the Gregorian calendar.
//
// Its arguments are values, so no call can break the contract that every routine of the
// toolkit keeps (README, "The libraries"): a date it does not define gives 0.
#pragma once

#include <cstdint>

namespace hydrokit::calendar {

/// Whether doy() is defined for the date: the month lies in 1 to 13 (13 gives the length of the
/// year) and the table entry plus the day stays within 32 bits. The day is not otherwise checked.
bool doy_defined(std::int32_t year, std::int32_t month, std::int32_t day);

/// The ordinal day of the year, 1 January being 1: the days of the year before the first of
/// `month`, plus `day`. Neither month nor day is validated against the calendar (31 February of
/// a common year gives 62). For a date that is not doy_defined() the result is 0.
std::int32_t doy(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace hydrokit::calendar
