// SPDX-License-Identifier: MIT
#include "limbs.h"

namespace hydrokit::math::detail {

DoubleParts double_parts(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  DoubleParts p{bits & ((std::uint64_t{1} << 52) - 1), -1074, (bits >> 63) != 0};
  if (biased != 0) {
    p.mantissa |= std::uint64_t{1} << 52;
    p.exponent = biased - 1075;
  }
  return p;
}

double scale_by_power_of_two(double v, int n) {
  auto power = [](int e) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
  };
  while (n > 1023) {
    v *= power(1023);
    n -= 1023;
  }
  while (n < -1022) {
    v *= power(-1022);
    n += 1022;
  }
  return v * power(n);
}

Rounded round_to_double(std::span<const std::uint32_t> a, int scale, bool negative,
                        int error_bits) {
  const int top = 32 * static_cast<int>(a.size()) - 1 - leading_zeros(a);  // a's leading bit
  const int lead = top + scale;  // the value is in [2^lead, 2^(lead+1))
  const int kept = lead >= -1022 ? 53 : lead + 1075;
  const double sign = negative ? -1.0 : 1.0;
  if (kept < 0) return Rounded{sign * 0.0, false, sign * 0.0, 0, 0};
  std::uint64_t q = 0;
  for (int i = top; i > top - kept; --i) q = (q << 1) | bit(a, i);
  const int round_position = top - kept;
  const bool round_bit = bit(a, round_position) != 0;
  bool sticky = false;
  for (int i = round_position - 1; i >= 0 && !sticky; --i) sticky = bit(a, i) != 0;
  // The value may lie on the other side of the midpoint when every bit below the round bit
  // down to the error's scale is the round bit's complement.
  bool near = true;
  for (int i = round_position - 1; i >= top + 2 - error_bits && i >= 0; --i) {
    if ((bit(a, i) != 0) == round_bit) {
      near = false;
      break;
    }
  }
  const int unit = lead - kept + 1;  // the exponent of q's last bit
  const bool up = round_bit && (sticky || (q & 1) != 0);
  // A carry out to 2^53 is still exact as a double.
  const double value = sign * scale_by_power_of_two(static_cast<double>(q + (up ? 1 : 0)), unit);
  const double even = sign * scale_by_power_of_two(static_cast<double>(q + (q & 1)), unit);
  return Rounded{value, near, even, 2 * q + 1, unit - 1};
}

}  // namespace hydrokit::math::detail
