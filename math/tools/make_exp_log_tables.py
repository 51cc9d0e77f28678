#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes math/exp_log_tables.cpp: the constants and tables of exp, log, exp10 and pow, from
Python's decimal arithmetic at 90 digits (its exp, ln and powers are correctly rounded), each
double the one nearest the exact value, each pair hi + lo the nearest double-double.

Run from the project root: python3 math/tools/make_exp_log_tables.py > math/exp_log_tables.cpp
(the test math.exp_log_tables checks that the committed file is what it writes).
"""
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 90
LN2 = Decimal(2).ln()
LN10 = Decimal(10).ln()


def nearest(value):
    """The double nearest a Decimal or Fraction (Python rounds Fraction to float correctly)."""
    return float(Fraction(value))


def pair(value):
    f = Fraction(value)
    hi = float(f)
    lo = float(f - Fraction(hi))
    return hi, lo


def with_bits(value, bits):
    """value rounded to `bits` significant bits."""
    f = Fraction(value)
    e = 0
    while abs(f) >= 2 ** (bits - 1) * Fraction(2) ** e:
        e += 1
    while abs(f) < 2 ** (bits - 1) * Fraction(2) ** e:
        e -= 1
    scaled = f / Fraction(2) ** e
    return float(round(scaled) * Fraction(2) ** e)


def wide(value):
    """(limbs little-endian, exponent): value = 0.limbs * 2^exponent, 256 bits, nearest."""
    f = Fraction(value)
    e = 0
    while f >= Fraction(2) ** e:
        e += 1
    while f < Fraction(2) ** (e - 1):
        e -= 1
    m = round(f * Fraction(2) ** (256 - e))
    assert 2**255 <= m < 2**256
    return [(m >> (32 * i)) & 0xFFFFFFFF for i in range(8)], e


def hexd(v):
    return float.hex(v) if v != 0 else "0.0"


out = []
w = out.append
w("// SPDX-License-Identifier: MIT")
w("// Written by math/tools/make_exp_log_tables.py: do not edit by hand.")
w("// clang-format off")
w('#include "exp_log_tables.h"')
w("")
w("namespace hydrokit::math::detail {")
w("")

# exp: x = k ln2/128 + r. ln2/128 in three parts, the first two of 35 bits so that k times
# either is exact for |k| < 2^18.
step = LN2 / 128
c1 = with_bits(step, 35)
c2 = with_bits(Fraction(step) - Fraction(c1), 35)
c3 = nearest(Fraction(step) - Fraction(c1) - Fraction(c2))
w(f"const double exp_step[3] = {{{hexd(c1)}, {hexd(c2)}, {hexd(c3)}}};")
w(f"const double exp_steps_per_unit = {hexd(nearest(128 / LN2))};")
w("")
w("const DoubleDouble exp2_fraction[128] = {")
for j in range(128):
    hi, lo = pair(Decimal(2) ** (Decimal(j) / 128))
    w(f"    {{{hexd(hi)}, {hexd(lo)}}},")
w("};")
w("")

# log: ln 2 in two parts, the first of 42 bits (exact times any exponent).
l1 = with_bits(LN2, 42)
l2 = nearest(Fraction(LN2) - Fraction(l1))
w(f"const DoubleDouble log_two = {{{hexd(l1)}, {hexd(l2)}}};")
hi, lo = pair(LN10)
w(f"const DoubleDouble log_ten = {{{hexd(hi)}, {hexd(lo)}}};")
w("")

# First reduction: m in [1, 2) by its 7 leading fraction bits i. c ~ 1/m on 9 bits; from
# i = 53 on (m > sqrt 2) the entry holds log(1/(2c)), for the exponent counted one up, so that x
# just below 1 is not ln 2 minus nearly ln 2. The ends take c = 1 and c = 1/2: near 1 nothing is
# added.
w("const LogStep log_first[128] = {")
max_r = Fraction(0)
for i in range(128):
    lo_m = 1 + Fraction(i, 128)
    hi_m = 1 + Fraction(i + 1, 128)
    if i == 0:
        c = 1.0
    elif i == 127:
        c = 0.5
    else:
        c = with_bits(2 / (lo_m + hi_m), 9)
    for m in (lo_m, hi_m):
        max_r = max(max_r, abs(m * Fraction(c) - 1))
    value = -Decimal(c).ln()
    if i >= 53:
        value -= LN2
    h, l = pair(value)
    w(f"    {{{hexd(c)}, {{{hexd(h)}, {hexd(l)}}}}},")
w("};")
w("")
# Second reduction: 1 + r by round(r * 2^13).
reach = round(max_r * 2**13)
assert reach <= 64, reach
w(f"// |r| <= {float(max_r):.6g} after the first step.")
w(f"const LogStep log_second[129] = {{")
for j in range(-64, 65):
    if j == 0:
        c = 1.0
    else:
        c = nearest(1 / (1 + Fraction(j, 2**13)))
    h, l = pair(-Decimal(c).ln())
    w(f"    {{{hexd(c)}, {{{hexd(h)}, {hexd(l)}}}}},")
w("};")
w("")

for name, value in (("log_two", LN2), ("log_ten", LN10)):
    limbs, e = wide(value)
    first = ", ".join(f"0x{x:08x}u" for x in limbs[:4])
    second = ", ".join(f"0x{x:08x}u" for x in limbs[4:])
    pad = " " * len(f"const Wide wide_{name} = {{{{")
    w(f"const Wide wide_{name} = {{{{{first},")
    w(f"{pad}{second}}},")
    w(f"{pad[:-1]}{e}, false}};")
w("")
w("}  // namespace hydrokit::math::detail")
print("\n".join(out))
