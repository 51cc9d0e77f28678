#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes math/exp_log_hard_cases.h from what find_exp_log_hard_cases prints (standard input):
the constructed hard cases, then for each function the closest to a midpoint that the search
found.

  build/default/bin/find_exp_log_hard_cases | python3 math/tools/make_exp_log_hard_cases.py \\
      > math/exp_log_hard_cases.h
"""
import sys

NAMES = ["exp", "exp10", "log", "pow"]
KEEP = {"exp": 24, "exp10": 24, "log": 24, "pow": 30}

found = {name: [] for name in NAMES}
for line in sys.stdin:
    function, where, x, y, distance = line.rstrip("\n").split("\t")
    found[NAMES[int(function)]].append((float(distance), x, y, where))

CONSTRUCTED = {
    "exp": ("exp(x) = 1 + x + x^2/2 + ...: x an odd multiple of 2^-53 (2^-54 below 1) puts the value\n"
            "    // a little above a midpoint; 2^-53 - 2^-106, a little below",
            ["0x1p-53", "0x1.fffffffffffffp-54", "0x1.8p-52", "0x1.4p-51", "0x1.cp-51", "-0x1p-54",
             "-0x1.8p-53", "-0x1.4p-52", "-0x1.cp-52", "0x1.2p-50"]),
    "exp10": ("10^23 = 5^23 2^23 is a midpoint (5^23 has 54 bits)", ["23.0", "22.0", "-23.0"]),
    "log": ("the neighbours of 1", ["0x1.0000000000001p0", "0x1.fffffffffffffp-1"]),
}

out = ["// SPDX-License-Identifier: MIT",
       "// Written by math/tools/make_exp_log_hard_cases.py: do not edit by hand.",
       "// clang-format off",
       "#pragma once",
       "",
       "// Hard cases for correct rounding: arguments whose exact result lies very close to a",
       "// midpoint between two doubles, so that the fast evaluation cannot decide. Constructed ones",
       "// first; then the closest that a search of random arguments over the whole domain and the",
       "// routines' ranges found (tools/find_exp_log_hard_cases.cpp), each with its distance from",
       "// the midpoint as log2 of ulps (MPFR, 400 bits) and its range.",
       "",
       "#include <utility>",
       "",
       "namespace hydrokit::math::testing {",
       ""]
for name in ("exp", "exp10", "log"):
    comment, values = CONSTRUCTED[name]
    out.append(f"inline constexpr double hard_{name}[] = {{")
    out.append(f"    // {comment}")
    for i in range(0, len(values), 5):
        out.append("    " + ", ".join(values[i:i + 5]) + ",")
    for distance, x, _, where in sorted(found[name])[:KEEP[name]]:
        out.append(f"    {x},  // {distance:.1f}, {where}")
    out.append("};")
    out.append("")
out.append("inline constexpr std::pair<double, double> hard_pow[] = {")
out.append("    // (1 + 2^-52)^(n/2) and (1 - 2^-53)^(n/2), n odd: 1 + n 2^-53 (1 - n 2^-54), a midpoint,")
out.append("    // plus a term of 2^-104")
pairs = []
for n in (1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 25, 31, 41, 63, 99):
    pairs.append(f"{{0x1.0000000000001p0, {n / 2!r}}}")
    pairs.append(f"{{0x1.fffffffffffffp-1, {n / 2!r}}}")
for i in range(0, len(pairs), 3):
    out.append("    " + ", ".join(pairs[i:i + 3]) + ",")
for distance, x, y, where in sorted(found["pow"])[:KEEP["pow"]]:
    out.append(f"    {{{x}, {y}}},  // {distance:.1f}, {where}")
out.append("};")
out.append("")
out.append("}  // namespace hydrokit::math::testing")
print("\n".join(out))
