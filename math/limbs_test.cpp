// SPDX-License-Identifier: MIT
// The multi-word arithmetic under the accurate paths, on its own: the operations at limb
// boundaries and carries that the functions' tests reach only by chance, and the rounding to
// double at ties, subnormals and overflow. Needs no MPFR, so that every target runs it.
#include "limbs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace hydrokit::math::detail {
namespace {

template <std::size_t N>
Limbs<N> random_limbs(std::uint64_t& state) {
  Limbs<N> a;
  for (std::uint32_t& w : a) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    w = static_cast<std::uint32_t>(state >> 32);
  }
  return a;
}

TEST(Limbs, ShiftsMoveEveryBitByTheDistance) {
  std::uint64_t state = 1;
  const auto a = random_limbs<5>(state);
  for (int k = 0; k <= 32 * 5 + 3; ++k) {
    const auto left = shifted_left(a, k);
    const auto right = shifted_right(a, k);
    for (int i = 0; i < 32 * 5; ++i) {
      ASSERT_EQ(bit(left, i), bit(a, i - k)) << "left by " << k << ", bit " << i;
      ASSERT_EQ(bit(right, i), bit(a, i + k)) << "right by " << k << ", bit " << i;
    }
  }
}

TEST(Limbs, SumsDifferencesAndProductsUndoEachOther) {
  std::uint64_t state = 2;
  for (int trial = 0; trial < 200; ++trial) {
    const auto a = random_limbs<4>(state);
    const auto b = random_limbs<3>(state);
    // b / d and its remainder give b back.
    const std::uint32_t d = random_limbs<1>(state)[0] | 1;
    auto q = b;
    const std::uint32_t r = divide_into(q, d);
    auto back = limbs_from<3>(product(q, Limbs<1>{d}), 0);
    EXPECT_EQ(add_into(back, limbs_from<3>(Limbs<1>{r}, 0)), 0u);
    EXPECT_EQ(back, b);
    // (a b) / b = a, and a - b + b = a with the carry and borrow out.
    EXPECT_EQ(limbs_from<4>(quotient(product(a, b), b), 0), a);
    auto c = a;
    const auto wide_b = limbs_from<4>(b, 0);
    const std::uint32_t borrow = subtract_from(c, wide_b);
    EXPECT_EQ(borrow, compare(a, wide_b) < 0 ? 1u : 0u);
    EXPECT_EQ(add_into(c, wide_b), borrow);
    EXPECT_EQ(c, a);
    auto zero = negated(a);
    add_into(zero, a);
    EXPECT_TRUE(is_zero(zero));
  }
  // The largest products and carries: (2^64 - 1)^2 and (2^64 - 1) + 1.
  const Limbs<2> ones{0xffffffffu, 0xffffffffu};
  EXPECT_EQ(product(ones, ones), (Limbs<4>{1, 0, 0xfffffffeu, 0xffffffffu}));
  auto sum = ones;
  EXPECT_EQ(add_into(sum, Limbs<2>{1, 0}), 1u);
  EXPECT_TRUE(is_zero(sum));
}

TEST(Limbs, PlacesAndLeadingZeros) {
  EXPECT_EQ(placed<3>(0x123456789abcdefULL, 4), (Limbs<3>{0x9abcdef0u, 0x12345678u, 0}));
  EXPECT_EQ(placed<3>(0x123456789abcdefULL, 36), (Limbs<3>{0, 0x9abcdef0u, 0x12345678u}));
  EXPECT_EQ(placed<3>(0x123456789abcdefULL, -8), (Limbs<3>{0x6789abcdu, 0x12345u, 0}));
  EXPECT_EQ(placed<3>(0x123456789abcdefULL, 72), (Limbs<3>{0, 0, 0xabcdef00u}));
  EXPECT_TRUE(is_zero(placed<3>(0x123456789abcdefULL, -64)));
  EXPECT_EQ(leading_zeros(Limbs<3>{0, 1, 0}), 63);
  EXPECT_EQ(leading_zeros(Limbs<3>{}), 96);
}

// a 2^scale of a double's parts gives the double back, subnormals and extremes included.
TEST(Limbs, DoublesComeBackWhole) {
  constexpr double max = std::numeric_limits<double>::max();
  for (const double v : {1.0, -0.1, 0x1p-1074, -0x1.8p-1070, 0x1.fffffffffffffp-1023,
                         std::numeric_limits<double>::min(), max, 1e300, -3e-310}) {
    const DoubleParts p = double_parts(v);
    const Rounded r = round_to_double(placed<4>(p.mantissa, 70), p.exponent - 70, p.negative, 200);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r.value), std::bit_cast<std::uint64_t>(v)) << v;
    EXPECT_FALSE(r.near_midpoint) << v;
  }
}

TEST(Limbs, RoundsToNearestWithTiesToEven) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  constexpr std::uint64_t two53 = std::uint64_t{1} << 53;
  struct Case {
    std::uint64_t integer;  // times 2^scale
    int scale;
    double want;
    bool near_midpoint;  // for a value known to 2^-60
  };
  const Case cases[] = {
      {two53 + 1, 0, 0x1p53, true},                  // a tie, down to even
      {two53 + 3, 0, 0x1p53 + 4, true},              // a tie, up to even
      {(two53 + 1) << 8 | 1, -8, 0x1p53 + 2, true},  // just past a tie
      {(two53 + 1) << 8, -8, 0x1p53, true},
      {(two53 + 1) << 9 | 1, -9, 0x1p53 + 2, true},
      {two53 << 8 | 0x7f, -8, 0x1p53, false},  // below the tie by more than the error
      {1, -1075, 0.0, true},                   // half the least subnormal: to zero
      {3, -1075, 0x1p-1073, true},             // one and a half: to two
      {5, -1076, 0x1p-1074, false},            // 1.25 of it
      {1, -1076, 0.0, false},                  // below half of it
      {two53 - 1, 971, 0x1.fffffffffffffp1023, false},
      {(two53 - 1) << 1 | 1, 970, infinity, true},  // max + half an ulp: a tie, to infinity
  };
  for (const Case& c : cases) {
    // Thirty zero bits below the integer's, as a longer value has.
    const Limbs<4> a = placed<4>(c.integer, 30);
    const Rounded r = round_to_double(a, c.scale - 30, false, 60);
    EXPECT_EQ(r.value, c.want) << c.integer << " 2^" << c.scale;
    EXPECT_EQ(r.near_midpoint, c.near_midpoint) << c.integer << " 2^" << c.scale;
    const Rounded negative = round_to_double(a, c.scale - 30, true, 60);
    EXPECT_EQ(negative.value, -c.want) << c.integer << " 2^" << c.scale;
  }
}

}  // namespace
}  // namespace hydrokit::math::detail
