/*
 * Checks that flag names come out in a fixed order and that the processor's floating-point flags
 * read back exactly as set, each check starting from a known flag state.
 */
#include <gtest/gtest.h>

#include <hydrokit/fp/flags.h>

namespace hydrokit::fp {
namespace {

TEST(FpFlags, NamesInFixedOrder) {
  EXPECT_EQ(
      describe_flags(FlagDenormal | FlagInvalid | FlagUnderflow | FlagOverflow | FlagDivideByZero),
      "invalid, division by zero, overflow, underflow, denormal");
  EXPECT_EQ(describe_flags(0), "");
}

TEST(FpFlags, RestoredAndCleared) {
  restore_flags(FlagOverflow | FlagInvalid);
  EXPECT_EQ(raised_flags(), FlagOverflow | FlagInvalid);
  clear_flags();
  EXPECT_EQ(raised_flags(), 0u);
}

#if defined(__x86_64__) || defined(__i386__)
// Only x86 keeps a denormal-operand flag beside the standard ones.
TEST(FpFlags, DenormalFlagOnX86) {
  restore_flags(FlagDenormal);
  EXPECT_EQ(raised_flags(), FlagDenormal);
  // The smallest subnormal double; volatile keeps the addition at run time, as a folded sum would
  // raise nothing.
  volatile double tiny = 4.9e-324;
  clear_flags();
  // Rounds to 1.0, a normal number, so underflow stays clear; raised_flags does not report the
  // inexact flag.
  volatile double sum = tiny + 1.0;
  static_cast<void>(sum);
  EXPECT_EQ(raised_flags(), FlagDenormal);
  clear_flags();
}
#endif

}  // namespace
}  // namespace hydrokit::fp
