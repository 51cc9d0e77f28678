// The floating-point exception flags that a run raises, named at its normal stop.
#pragma once

#include <string>

namespace hydrokit::fp {

enum FpFlag : unsigned {
  FlagInvalid = 1u << 0,
  FlagDivideByZero = 1u << 1,
  FlagOverflow = 1u << 2,
  FlagUnderflow = 1u << 3,
  FlagDenormal = 1u << 4,
};

/// The flags raised since they were last cleared (x86's denormal flag included).
unsigned raised_flags();

/// Clears every flag.
void clear_flags();

/// Sets exactly `flags`, clearing the others: to undo what formatting or parsing raised.
void restore_flags(unsigned flags);

/// "invalid, division by zero", in that fixed order; empty for none.
std::string describe_flags(unsigned flags);

}  // namespace hydrokit::fp
