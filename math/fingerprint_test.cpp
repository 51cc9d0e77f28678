// SPDX-License-Identifier: MIT
// The same bits on every machine: a hash of a million results of exp, exp10, log and pow on a
// fixed sequence of arguments, against the value that every build gives (x86-64 with and without
// FMA, i686 with SSE2, armhf, aarch64, s390x). The results are correctly rounded (the MPFR tests
// check that), so a build whose compiler flags or arithmetic break the exact sums and products
// shows here, on a target where no MPFR is at hand too.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include <hydrokit/math/functions.h>

namespace hydrokit::math {
namespace {

// xorshift64: the same sequence everywhere, and doubles made from it exactly.
class Arguments {
 public:
  double unit() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<double>(state_ >> 11) * 0x1p-53;
  }
  double bits() {
    unit();
    return std::bit_cast<double>(state_ >> 1);
  }

 private:
  std::uint64_t state_ = 88172645463325252u;
};

struct Hash {
  std::uint64_t value = 0;
  void add(double v) { value = (value ^ std::bit_cast<std::uint64_t>(v)) * 0x100000001b3u; }
};

TEST(Fingerprint, SameBitsOnEveryMachine) {
  Arguments next;
  Hash exp_hash, exp10_hash, log_hash, pow_hash;
  for (int i = 0; i < 200000; ++i) {
    const double u = next.unit();
    const double v = next.unit();
    exp_hash.add(exp(-745.2 + 1455 * u));
    exp10_hash.add(exp10(-323.7 + 632 * u));
    const double x = next.bits();
    log_hash.add(log(x));
    pow_hash.add(pow(20 * u, 0.5 + 3.8 * v));
    pow_hash.add(pow(x, (v - 0.5) * 4));
  }
  EXPECT_EQ(exp_hash.value, 0xc096c0365cf941ffu);
  EXPECT_EQ(exp10_hash.value, 0xba3a4e7386fb3c38u);
  EXPECT_EQ(log_hash.value, 0xc737a9c774ac13d7u);
  EXPECT_EQ(pow_hash.value, 0x56625d87da44561du);
}

}  // namespace
}  // namespace hydrokit::math
