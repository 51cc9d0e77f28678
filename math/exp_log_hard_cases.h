// SPDX-License-Identifier: MIT
// Written by math/tools/make_exp_log_hard_cases.py: do not edit by hand.
// clang-format off
#pragma once

// Hard cases for correct rounding: arguments whose exact result lies very close to a
// midpoint between two doubles, so that the fast evaluation cannot decide. Constructed ones
// first; then the closest that a search of random arguments over the whole domain and the
// routines' ranges found (tools/find_exp_log_hard_cases.cpp), each with its distance from
// the midpoint as log2 of ulps (MPFR, 400 bits) and its range.

#include <utility>

namespace hydrokit::math::testing {

inline constexpr double hard_exp[] = {
    // exp(x) = 1 + x + x^2/2 + ...: x an odd multiple of 2^-53 (2^-54 below 1) puts the value
    // a little above a midpoint; 2^-53 - 2^-106, a little below
    0x1p-53, 0x1.fffffffffffffp-54, 0x1.8p-52, 0x1.4p-51, 0x1.cp-51,
    -0x1p-54, -0x1.8p-53, -0x1.4p-52, -0x1.cp-52, 0x1.2p-50,
    -0x1.5e1d574cabec7p+9,  // -30.2, over the whole range
    -0x1.7954a44c73188p-1,  // -28.8, 17.27 T/(T + 237.3)
    -0x1.653616b3dfc64p-22,  // -28.0, |x| < 2^-21
    -0x1.b73207637c9bcp-23,  // -27.7, |x| < 2^-21
    0x1.b0d8544eab42cp-1,  // -27.7, 17.27 T/(T + 237.3)
    -0x1.d1cd9eb8192f7p-22,  // -26.5, |x| < 2^-21
    0x1.43fcbf5ac4d6p+9,  // -26.4, over the whole range
    -0x1.2c3d012d3cf2cp+7,  // -26.3, over the whole range
    0x1.1084ac34e52bep+8,  // -26.3, over the whole range
    0x1.94af69bd8b8cbp+1,  // -26.3, 17.27 T/(T + 237.3)
    -0x1.023c6a9368351p+1,  // -26.2, 17.27 T/(T + 237.3)
    0x1.39e8bbe39100cp+8,  // -26.2, over the whole range
    -0x1.887d28dbe502fp+0,  // -26.0, 17.27 T/(T + 237.3)
    0x1.a6d5b5feac9d9p+0,  // -26.0, 17.27 T/(T + 237.3)
    -0x1.0f73f8c436f6ap+8,  // -25.9, over the whole range
    -0x1.1cfd3b386d761p+9,  // -25.8, over the whole range
    0x1.2b0da9c29984ap+1,  // -25.8, 17.27 T/(T + 237.3)
    0x1.6ee5a88a55004p-22,  // -25.6, |x| < 2^-21
    -0x1.d2d43515493d2p-23,  // -25.5, |x| < 2^-21
    0x1.aa802a48e259ep-22,  // -25.5, |x| < 2^-21
    -0x1.a8c6547c4517dp-1,  // -25.4, 17.27 T/(T + 237.3)
    0x1.1d3da5f321a36p+0,  // -25.4, 17.27 T/(T + 237.3)
    -0x1.5ed8c7beaaecap-22,  // -25.3, |x| < 2^-21
    0x1.2806578a2a42p+5,  // -25.3, over the whole range
};

inline constexpr double hard_exp10[] = {
    // 10^23 = 5^23 2^23 is a midpoint (5^23 has 54 bits)
    23.0, 22.0, -23.0,
    -0x1.872dca3f95301p+7,  // -29.9, over the whole range
    0x1.3e9b806e44088p+6,  // -28.2, over the whole range
    0x1.90ede505d1f64p+6,  // -28.2, over the whole range
    0x1.98e9b0a75cdep+4,  // -26.9, over the whole range
    -0x1.233ebc11093bfp+0,  // -26.6, 7.5 t/(t + 237.3) + 0.7858
    -0x1.8653eedb0c03cp-2,  // -26.3, 7.5 t/(t + 237.3) + 0.7858
    0x1.c5784a679ef3dp-1,  // -26.3, 7.5 t/(t + 237.3) + 0.7858
    0x1.79126a4423114p+7,  // -26.0, over the whole range
    0x1.96d90a8380b94p+7,  // -26.0, over the whole range
    -0x1.8077243e3121ap+0,  // -25.9, 7.5 t/(t + 237.3) + 0.7858
    -0x1.e56bae5d229f8p-1,  // -25.9, 7.5 t/(t + 237.3) + 0.7858
    -0x1.bce4bd7b8fc3p+4,  // -25.7, over the whole range
    -0x1.c0dc1995ee046p-1,  // -25.4, 7.5 t/(t + 237.3) + 0.7858
    0x1.5b2bf86df791fp-1,  // -25.4, 7.5 t/(t + 237.3) + 0.7858
    0x1.287e5ed8c468cp+8,  // -25.3, over the whole range
    0x1.6a82701ab39ecp+6,  // -25.2, over the whole range
    -0x1.0b455ec12068ap-1,  // -24.8, 7.5 t/(t + 237.3) + 0.7858
    -0x1.9c15a9a2f6bccp-3,  // -24.8, 7.5 t/(t + 237.3) + 0.7858
    -0x1.53caa0470944ep-1,  // -24.6, 7.5 t/(t + 237.3) + 0.7858
    -0x1.7687649c38e06p+0,  // -24.6, 7.5 t/(t + 237.3) + 0.7858
    0x1.0a18a98e89a78p+1,  // -24.6, 7.5 t/(t + 237.3) + 0.7858
    0x1.d52a0acc551a5p+0,  // -24.6, 7.5 t/(t + 237.3) + 0.7858
    0x1.fad83a1b3554p+6,  // -24.6, over the whole range
    -0x1.1cc3b5f6dfa97p+0,  // -24.5, 7.5 t/(t + 237.3) + 0.7858
};

inline constexpr double hard_log[] = {
    // the neighbours of 1
    0x1.0000000000001p0, 0x1.fffffffffffffp-1,
    0x1.b3e4496489e14p+12,  // -30.3, z * 100
    0x1.001dd82512d0ap+0,  // -29.0, near 1
    0x1.ffe8a52d828dp-1,  // -27.8, near 1
    0x1.4703e671b830bp-797,  // -27.2, any positive double
    0x1.e57e5d3351b1fp-320,  // -27.1, any positive double
    0x1.a4bf317c33c0ep+140,  // -27.0, any positive double
    0x1.e082968b2d95bp+160,  // -27.0, any positive double
    0x1.8122c16f25583p+12,  // -26.6, z * 100
    0x1.fffb9dd3c5b01p-1,  // -26.5, near 1
    0x1.8282d379d8c1dp+11,  // -26.1, z * 100
    0x1.ffef2baa51be1p-1,  // -26.1, near 1
    0x1.000c8aacc2acp+0,  // -25.9, near 1
    0x1.30d3127cc2d1dp+10,  // -25.9, z * 100
    0x1.00181e924bb9fp+0,  // -25.8, near 1
    0x1.0e5f2983f54edp+11,  // -25.8, z * 100
    0x1.ffd0cadbdb124p-1,  // -25.8, near 1
    0x1.0001f203f84c9p+0,  // -25.7, near 1
    0x1.48cb078449cc5p+8,  // -25.6, z * 100
    0x1.03dc746fc3af7p+12,  // -25.5, z * 100
    0x1.db715cbe01b1fp+12,  // -25.5, z * 100
    0x1.0002cac3a5ba6p+0,  // -25.4, near 1
    0x1.fffc9c986f9efp-1,  // -25.4, near 1
    0x1.001997d0ef6dfp+0,  // -25.3, near 1
    0x1.512f02d3db1b9p+10,  // -25.3, z * 100
};

inline constexpr std::pair<double, double> hard_pow[] = {
    // (1 + 2^-52)^(n/2) and (1 - 2^-53)^(n/2), n odd: 1 + n 2^-53 (1 - n 2^-54), a midpoint,
    // plus a term of 2^-104
    {0x1.0000000000001p0, 0.5}, {0x1.fffffffffffffp-1, 0.5}, {0x1.0000000000001p0, 1.5},
    {0x1.fffffffffffffp-1, 1.5}, {0x1.0000000000001p0, 2.5}, {0x1.fffffffffffffp-1, 2.5},
    {0x1.0000000000001p0, 3.5}, {0x1.fffffffffffffp-1, 3.5}, {0x1.0000000000001p0, 4.5},
    {0x1.fffffffffffffp-1, 4.5}, {0x1.0000000000001p0, 5.5}, {0x1.fffffffffffffp-1, 5.5},
    {0x1.0000000000001p0, 6.5}, {0x1.fffffffffffffp-1, 6.5}, {0x1.0000000000001p0, 7.5},
    {0x1.fffffffffffffp-1, 7.5}, {0x1.0000000000001p0, 8.5}, {0x1.fffffffffffffp-1, 8.5},
    {0x1.0000000000001p0, 9.5}, {0x1.fffffffffffffp-1, 9.5}, {0x1.0000000000001p0, 10.5},
    {0x1.fffffffffffffp-1, 10.5}, {0x1.0000000000001p0, 12.5}, {0x1.fffffffffffffp-1, 12.5},
    {0x1.0000000000001p0, 15.5}, {0x1.fffffffffffffp-1, 15.5}, {0x1.0000000000001p0, 20.5},
    {0x1.fffffffffffffp-1, 20.5}, {0x1.0000000000001p0, 31.5}, {0x1.fffffffffffffp-1, 31.5},
    {0x1.0000000000001p0, 49.5}, {0x1.fffffffffffffp-1, 49.5},
    {0x1.c17dfe3964eb4p-1, 0x1.50a3d70a3d70ap+2},  // -32.1, ((293 - 0.0065 z)/293)^5.26
    {0x1.ab9ddda06e63ap+2, 0x1.69fecee43f125p+1},  // -28.0, (10 t/I)^a
    {0x1.c11fa435df7d3p-1, 0x1.50a3d70a3d70ap+2},  // -27.7, ((293 - 0.0065 z)/293)^5.26
    {0x1.efdba19ed7873p+3, 0x1.2455625b2315cp+1},  // -27.3, (10 t/I)^a
    {0x1.48c52c12ee797p+2, 0x1.8395810624dd3p+0},  // -27.0, (t/5)^1.514
    {0x1.7f4bcfe58901ep-823, 0x1.72ea1d8a1eefep-3},  // -26.9, any x, any y
    {0x1.3521a72f15fa4p+0, 0x1.8395810624dd3p+0},  // -26.7, (t/5)^1.514
    {0x1.6c7303e8e369ep-1, 0x1.0a4cd2496722p+2},  // -26.7, (10 t/I)^a
    {0x1.96f77727df069p-1, 0x1.15fa4edf33146p+0},  // -26.7, (10 t/I)^a
    {0x1.cc5f8ec59b5d8p-1, 0x1.50a3d70a3d70ap+2},  // -26.6, ((293 - 0.0065 z)/293)^5.26
    {0x1.778f3cd5ba956p+3, 0x1.11cb2fc7e62c4p+2},  // -26.4, (10 t/I)^a
    {0x1.68fa6e588b91ep+1, 0x1.8395810624dd3p+0},  // -26.3, (t/5)^1.514
    {0x1.ec931981663dap-1, 0x1.50a3d70a3d70ap+2},  // -26.3, ((293 - 0.0065 z)/293)^5.26
    {0x1.6f034d3394737p+2, 0x1.8395810624dd3p+0},  // -26.2, (t/5)^1.514
    {0x1.44b5acdfda79p-393, -0x1.4d2d5140bd903p+0},  // -26.1, any x, any y
    {0x1.e486269843d6fp-1, 0x1.50a3d70a3d70ap+2},  // -26.1, ((293 - 0.0065 z)/293)^5.26
    {0x1.056dd34bfc892p+4, 0x1.7b89186a97b68p+1},  // -26.0, (10 t/I)^a
    {0x1.a64ec4569b19cp-496, -0x1.ab98d6651e2dep-2},  // -26.0, any x, any y
    {0x1.8f0939809af45p-703, 0x1.e64863869b89ap-1},  // -25.9, any x, any y
    {0x1.7dfabe09b0d19p+2, 0x1.8395810624dd3p+0},  // -25.8, (t/5)^1.514
    {0x1.cc9f073c822c2p-1, 0x1.50a3d70a3d70ap+2},  // -25.7, ((293 - 0.0065 z)/293)^5.26
    {0x1.4d89bfe15d066p+1, 0x1.2a96aaa348eb6p+0},  // -25.6, (10 t/I)^a
    {0x1.67e97cd751435p+2, 0x1.8395810624dd3p+0},  // -25.6, (t/5)^1.514
    {0x1.c4cc22d228fafp+2, 0x1.5fea56d0eb10dp+1},  // -25.6, (10 t/I)^a
    {0x1.fa3c37430e2bcp+1, 0x1.d1316153910f2p+0},  // -25.6, (10 t/I)^a
    {0x1.de6104490a6a6p-10, 0x1.0bddf42280266p+6},  // -25.5, any x, any y
    {0x1.07513abf99abcp+1, 0x1.8395810624dd3p+0},  // -25.4, (t/5)^1.514
    {0x1.78e9481da4c61p-807, -0x1.ad89d183eec8fp-2},  // -25.4, any x, any y
    {0x1.9cbf6891709bfp+1, 0x1.83325d3fd4513p+1},  // -25.4, (10 t/I)^a
    {0x1.7cc131b1faf7fp-1, 0x1.8395810624dd3p+0},  // -25.3, (t/5)^1.514
};

}  // namespace hydrokit::math::testing
