// SPDX-License-Identifier: MIT
#pragma once

// Hard cases for correct rounding: arguments whose exact result lies within the stated
// distance (log2 of ulps) of a midpoint between two doubles. Constructed ones first; then
// the closest that a search of 2*10^8 random arguments per range found (each evaluated at
// 400 bits by MPFR), the range named.

#include <utility>

namespace hydrokit::math::testing {

inline constexpr double hard_exp[] = {
    // exp(x) = 1 + x + x^2/2 with x an odd multiple of 2^-53 (2^-54 below 1): the midpoint plus
    // x^2/2
    0x1p-53,
    0x1.fffffffffffffp-54,
    0x1.8p-52,
    0x1.4p-51,
    0x1.cp-51,
    -0x1p-54,
    -0x1.8p-53,
    -0x1.4p-52,
    -0x1.cp-52,
    0x1.2p-50,
    -0x1.5e1d574cabec7p+9,   // -30.2, over the whole range
    -0x1.7954a44c73188p-1,   // -28.8, 17.27 T/(T + 237.3)
    -0x1.653616b3dfc64p-22,  // -28.0, |x| < 2^-21
    -0x1.b73207637c9bcp-23,  // -27.7, |x| < 2^-21
    0x1.b0d8544eab42cp-1,    // -27.7, 17.27 T/(T + 237.3)
    -0x1.d1cd9eb8192f7p-22,  // -26.5, |x| < 2^-21
    0x1.43fcbf5ac4d6p+9,     // -26.4, over the whole range
    -0x1.2c3d012d3cf2cp+7,   // -26.3, over the whole range
    0x1.1084ac34e52bep+8,    // -26.3, over the whole range
    0x1.94af69bd8b8cbp+1,    // -26.3, 17.27 T/(T + 237.3)
    -0x1.023c6a9368351p+1,   // -26.2, 17.27 T/(T + 237.3)
    0x1.39e8bbe39100cp+8,    // -26.2, over the whole range
    -0x1.887d28dbe502fp+0,   // -26.0, 17.27 T/(T + 237.3)
    0x1.a6d5b5feac9d9p+0,    // -26.0, 17.27 T/(T + 237.3)
    -0x1.0f73f8c436f6ap+8,   // -25.9, over the whole range
    -0x1.1cfd3b386d761p+9,   // -25.8, over the whole range
    0x1.2b0da9c29984ap+1,    // -25.8, 17.27 T/(T + 237.3)
    0x1.6ee5a88a55004p-22,   // -25.6, |x| < 2^-21
    -0x1.d2d43515493d2p-23,  // -25.5, |x| < 2^-21
    0x1.aa802a48e259ep-22,   // -25.5, |x| < 2^-21
    -0x1.a8c6547c4517dp-1,   // -25.4, 17.27 T/(T + 237.3)
    0x1.1d3da5f321a36p+0,    // -25.4, 17.27 T/(T + 237.3)
    -0x1.5ed8c7beaaecap-22,  // -25.3, |x| < 2^-21
    0x1.2806578a2a42p+5,     // -25.3, over the whole range
};

inline constexpr double hard_exp10[] = {
    // 10^23 = 5^23 2^23 is a midpoint (5^23 has 54 bits)
    23.0,
    22.0,
    -23.0,
    0x1.3ca01d083821bp+0,   // -31.9, 7.5 t/(t + 237.3) + 0.7858
    0x1.700fa643583cp+2,    // -31.8, over the whole range
    0x1.41f31e80eb908p+5,   // -29.3, over the whole range
    0x1.1523dccaa1d4cp+8,   // -28.9, over the whole range
    0x1.d76fa36774dc2p+0,   // -28.5, 7.5 t/(t + 237.3) + 0.7858
    0x1.0025f7f81f07p+8,    // -27.8, over the whole range
    0x1.180fe01fd7115p+1,   // -27.5, 7.5 t/(t + 237.3) + 0.7858
    -0x1.f840dc911f344p-2,  // -27.2, 7.5 t/(t + 237.3) + 0.7858
    -0x1.f62d3b0b12d24p+7,  // -26.9, over the whole range
    0x1.1bb533f864bp+7,     // -26.7, over the whole range
    -0x1.a7e7c31cd4b44p-3,  // -26.5, 7.5 t/(t + 237.3) + 0.7858
    0x1.d6db61f61be74p+7,   // -26.4, over the whole range
    0x1.e2d3448db175p-1,    // -26.4, 7.5 t/(t + 237.3) + 0.7858
    -0x1.139ea4c928517p+7,  // -26.3, over the whole range
    -0x1.564bc7f6ceb7dp+7,  // -26.3, over the whole range
    -0x1.deb75500c570ep+7,  // -26.2, over the whole range
    -0x1.2c8730dda5d9p+4,   // -26.0, over the whole range
    -0x1.ff892197f1bb6p+6,  // -25.9, over the whole range
    0x1.d3eb8780e2461p+0,   // -25.8, 7.5 t/(t + 237.3) + 0.7858
    0x1.fd66db1e778d1p+0,   // -25.7, 7.5 t/(t + 237.3) + 0.7858
    -0x1.48f139840ce9cp+7,  // -25.6, over the whole range
    0x1.02a9cf4773c1p+1,    // -25.6, 7.5 t/(t + 237.3) + 0.7858
    -0x1.a8ec10186a768p-1,  // -25.5, 7.5 t/(t + 237.3) + 0.7858
    0x1.1a22113cd0aedp+1,   // -25.5, 7.5 t/(t + 237.3) + 0.7858
};

inline constexpr double hard_log[] = {
    // the neighbours of 1
    0x1.0000000000001p0,     0x1.fffffffffffffp-1,
    0x1.794065f1660bap-790,   // -35.5, any positive double
    0x1.0006a6f2b722fp+0,     // -31.3, near 1
    0x1.0005d6f9c5087p+0,     // -29.3, near 1
    0x1.001175eedd663p+0,     // -28.9, near 1
    0x1.1772140aec945p+13,    // -28.6, z * 100
    0x1.001853debe1e5p+0,     // -28.4, near 1
    0x1.1f9f4cd3ba2c9p+1020,  // -28.0, any positive double
    0x1.00040051a7ad4p+0,     // -27.9, near 1
    0x1.4df92730dd547p-1022,  // -27.7, any positive double
    0x1.e826bd4f1ac09p+11,    // -27.6, z * 100
    0x1.000de6d8fd371p+0,     // -27.5, near 1
    0x1.fff0ea80384dep-1,     // -27.4, near 1
    0x1.001da20effe63p+0,     // -27.3, near 1
    0x1.0e628c9047e4ep+721,   // -26.8, any positive double
    0x1.a44409f0900d8p+12,    // -26.7, z * 100
    0x1.001b87d749393p+0,     // -26.0, near 1
    0x1.75c406740241cp+484,   // -26.0, any positive double
    0x1.ff3381f8894ffp-837,   // -26.0, any positive double
    0x1.ffeb838ada6fcp-1,     // -26.0, near 1
    0x1.ffc4622671f78p-1,     // -25.9, near 1
    0x1.ffdc2b218c68cp-1,     // -25.9, near 1
    0x1.50348b1f48d71p+12,    // -25.8, z * 100
    0x1.e3a9749997e44p+11,    // -25.8, z * 100
    0x1.e7a78b873c847p+777,   // -25.8, any positive double
};

inline constexpr std::pair<double, double> hard_pow[] = {
    // (1 + 2^-52)^(n/2) and (1 - 2^-53)^(n/2) for odd n: 1 + n 2^-53 (or 1 - n 2^-54), a
    // midpoint, plus a term of 2^-104
    {0x1.0000000000001p0, 0.5},
    {0x1.fffffffffffffp-1, 0.5},
    {0x1.0000000000001p0, 1.5},
    {0x1.fffffffffffffp-1, 1.5},
    {0x1.0000000000001p0, 2.5},
    {0x1.fffffffffffffp-1, 2.5},
    {0x1.0000000000001p0, 3.5},
    {0x1.fffffffffffffp-1, 3.5},
    {0x1.0000000000001p0, 4.5},
    {0x1.fffffffffffffp-1, 4.5},
    {0x1.0000000000001p0, 5.5},
    {0x1.fffffffffffffp-1, 5.5},
    {0x1.0000000000001p0, 6.5},
    {0x1.fffffffffffffp-1, 6.5},
    {0x1.0000000000001p0, 7.5},
    {0x1.fffffffffffffp-1, 7.5},
    {0x1.0000000000001p0, 8.5},
    {0x1.fffffffffffffp-1, 8.5},
    {0x1.0000000000001p0, 9.5},
    {0x1.fffffffffffffp-1, 9.5},
    {0x1.0000000000001p0, 10.5},
    {0x1.fffffffffffffp-1, 10.5},
    {0x1.0000000000001p0, 12.5},
    {0x1.fffffffffffffp-1, 12.5},
    {0x1.0000000000001p0, 15.5},
    {0x1.fffffffffffffp-1, 15.5},
    {0x1.0000000000001p0, 20.5},
    {0x1.fffffffffffffp-1, 20.5},
    {0x1.0000000000001p0, 31.5},
    {0x1.fffffffffffffp-1, 31.5},
    {0x1.0000000000001p0, 49.5},
    {0x1.fffffffffffffp-1, 49.5},
    {0x1.cc71eb549e172p-1, 0x1.50a3d70a3d70ap+2},     // -30.8, ((293 - 0.0065 z)/293)^5.26
    {0x1.d066f5ceb88e1p-1, 0x1.50a3d70a3d70ap+2},     // -29.8, ((293 - 0.0065 z)/293)^5.26
    {0x1.e3553a34ccb61p-1, 0x1.50a3d70a3d70ap+2},     // -29.5, ((293 - 0.0065 z)/293)^5.26
    {0x1.817eb12f83426p+3, 0x1.30b1fcfc19fcbp+1},     // -29.3, (10 t/I)^a
    {0x1.fade8811a4511p-644, 0x1.8f0f9df8a5fc5p-1},   // -29.3, any x, any y
    {0x1.40423e460b8fap+2, 0x1.8395810624dd3p+0},     // -28.7, (t/5)^1.514
    {0x1.9d18a19b35b6cp-1, 0x1.50a3d70a3d70ap+2},     // -28.6, ((293 - 0.0065 z)/293)^5.26
    {0x1.db6b033d8018p-1, 0x1.50a3d70a3d70ap+2},      // -27.7, ((293 - 0.0065 z)/293)^5.26
    {0x1.b3f3baaedaf6cp+0, 0x1.b1870ba406efp+1},      // -27.6, (10 t/I)^a
    {0x1.fd331f4e85ef6p+1, 0x1.8395810624dd3p+0},     // -27.5, (t/5)^1.514
    {0x1.64f72feeff05bp+0, 0x1.8395810624dd3p+0},     // -27.4, (t/5)^1.514
    {0x1.6c3f9d4e31e2ep+1, 0x1.8395810624dd3p+0},     // -27.4, (t/5)^1.514
    {0x1.be0b3dca61ed6p+0, 0x1.8395810624dd3p+0},     // -27.3, (t/5)^1.514
    {0x1.0c356a0b31e76p+3, 0x1.084798f8eaa7fp+1},     // -27.2, (10 t/I)^a
    {0x1.5e9af8bf393dep+2, 0x1.547c6c0a661b6p+1},     // -27.0, (10 t/I)^a
    {0x1.fdf6ba217f8fdp-1, 0x1.50a3d70a3d70ap+2},     // -26.9, ((293 - 0.0065 z)/293)^5.26
    {0x1.3cc98d6694c4dp+2, 0x1.0b9a88aae529cp+1},     // -26.8, (10 t/I)^a
    {0x1.6489ebde3a9e4p+2, 0x1.9d80ba9417c64p+1},     // -26.8, (10 t/I)^a
    {0x1.c90afe343cff4p-1, 0x1.50a3d70a3d70ap+2},     // -26.8, ((293 - 0.0065 z)/293)^5.26
    {0x1.effefd65dac82p+1, 0x1.8395810624dd3p+0},     // -26.7, (t/5)^1.514
    {0x1.73214c67e1959p+2, 0x1.53d781573530dp+1},     // -26.5, (10 t/I)^a
    {0x1.f4af59c7fcd54p-498, 0x1.517b25506955bp+0},   // -26.5, any x, any y
    {0x1.e376b8a79567ap+0, 0x1.84bc0b3711e54p+1},     // -26.3, (10 t/I)^a
    {0x1.4cfa02830a581p-337, -0x1.5181cde07a44cp-3},  // -26.2, any x, any y
    {0x1.7bda251474deap+1, 0x1.78222a4e2bd04p+1},     // -26.2, (10 t/I)^a
    {0x1.c96b3c41fc41ep-1, 0x1.50a3d70a3d70ap+2},     // -26.2, ((293 - 0.0065 z)/293)^5.26
    {0x1.eba8a579cb2c5p-1, 0x1.50a3d70a3d70ap+2},     // -26.1, ((293 - 0.0065 z)/293)^5.26
    {0x1.983d0e8e7044cp+1, 0x1.1c7e900429383p+0},     // -26.0, (10 t/I)^a
    {0x1.d34698e04553p-1, 0x1.50a3d70a3d70ap+2},      // -26.0, ((293 - 0.0065 z)/293)^5.26
    {0x1.75c52d6a1cc47p+0, 0x1.8395810624dd3p+0},     // -25.9, (t/5)^1.514
};

}  // namespace hydrokit::math::testing
