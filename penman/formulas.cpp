// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <hydrokit/calendar/doy.h>
#include <hydrokit/math/arrays.h>
#include <hydrokit/math/functions.h>
#include <hydrokit/penman/astronomy_cache.h>
#include <hydrokit/penman/formulas.h>

#include "cpu/cpu.h"
#include "penman/et_paths.h"

namespace hydrokit::penman {
namespace {

using detail::EtBlock;

constexpr double pi = 3.141592653589793;
constexpr double ln10 = 2.302585092994046;
constexpr double ln200 = 5.298317366548036;
constexpr double psychrometric = 0.662;  // hPa/K
// The vapour term of the long-wave radiation is defined with this double, one unit in the last
// place below the double nearest to 0.079672; written as 0.079672 it would change the last
// digits of some reports.
constexpr double vapour_emissivity = 0.07967199999999999;

// Each building block exists once, as a function of the blocks it uses. The public functions
// and et() compose these same steps, so et() may evaluate a block once and reuse it while
// giving exactly the bits of the public composition.

double radians(double degrees) {
  return degrees * pi / 180;
}

// J - origin in integer arithmetic; 64 bits keep it exact for every 32-bit J.
double days_from(std::int32_t j, std::int32_t origin) {
  return static_cast<double>(std::int64_t{j} - origin);
}

double slope(double es_t, double t) {
  return es_t * ln10 * 7.5 * 237.3 / ((t + 237.3) * (t + 237.3));
}

double actual(double es_t, double rh) {
  return es_t * rh / 100;
}

// l(t), inlined where it is used (a public function a shared library could interpose is not).
double latent_heat(double t) {
  return 2.5 - t * 0.002386;
}

// The hour angle is the arc cosine of this.
double hour_cosine(double tan_declination, double tan_latitude) {
  return -(tan_declination * tan_latitude);
}

double hour_angle(double tan_declination, double tan_latitude) {
  return math::acos(hour_cosine(tan_declination, tan_latitude));
}

double day_length(double hour_angle_rad) {
  const double w = hour_angle_rad * 180 / pi;
  return (w + w) / 15;
}

double extraterrestrial(const Day& day, double hour_angle_rad, double sin_hour_angle,
                        const Latitude& latitude) {
  const double k = ((0.001 / (day.distance * day.distance)) * 1.366) * (86400 / pi);
  const double a = (hour_angle_rad * latitude.sine) * day.sin_declination;
  const double b = (sin_hour_angle * latitude.cosine) * day.cos_declination;
  return (b + a) * k;
}

double extraterrestrial(const Day& day, double hour_angle_rad, const Latitude& latitude) {
  return extraterrestrial(day, hour_angle_rad, math::sin(hour_angle_rad), latitude);
}

// The astronomy of a day and latitude whose hour angle and its sine are known.
Astronomy astronomy_of(const Day& day, const Latitude& latitude, double hour_angle_rad,
                       double sin_hour_angle) {
  Astronomy sky{};
  sky.distance = day.distance;
  sky.declination = day.declination;
  sky.hour_angle = hour_angle_rad;
  sky.day_length = day_length(hour_angle_rad);
  sky.extraterrestrial = extraterrestrial(day, hour_angle_rad, sin_hour_angle, latitude);
  return sky;
}
// log(z·100) of the wind function. A run keeps one height of measurement, so each thread keeps
// the logarithm of the last height it met (compared bit for bit): taken once a run instead of
// once a day, the same value either way.
double log_height(double z) {
  thread_local bool known = false;
  thread_local std::uint64_t height_bits = 0;
  thread_local double logarithm = 0;
  const auto bits = std::bit_cast<std::uint64_t>(z);
  if (!known || bits != height_bits) {
    logarithm = math::log(z * 100);
    height_bits = bits;
    known = true;
  }
  return logarithm;
}

// f(u, z) of a height whose log(z·100) is known.
[[gnu::always_inline]] inline double wind_function(double u, double log_z) {
  return 0.26 * (1 + (u * ln200 / log_z) * 0.54);
}

// The net radiation of a day whose √ea is known.
[[gnu::always_inline]] inline double net_radiation_of_root(double qa_j, double np_j, double root_ea,
                                                           double albedo, double t, double n) {
  const double short_wave = ((1 - albedo) * qa_j) * (0.18 + (n * 0.55) / np_j);
  const double kelvin = t + 273.15;
  const double squared = kelvin * kelvin;
  const double long_wave =
      ((squared * squared * 4.89888e-9) * (0.56 - root_ea * vapour_emissivity)) *
      (0.1 + (n * 0.9) / np_j);
  return short_wave - long_wave;
}

double net_radiation(double qa_j, double np_j, double ea_t, double albedo, double t, double n) {
  return net_radiation_of_root(qa_j, np_j, std::sqrt(ea_t), albedo, t, n);
}

// es(t) is 10 to this power.
double vapour_exponent(double t) {
  return (t * 7.5) / (t + 237.3) + 0.7858;
}

void require_size(const char* function, const char* argument, std::size_t size,
                  std::size_t wanted) {
  if (size != wanted) {
    throw std::invalid_argument(std::string("penman::") + function + ": argument '" + argument +
                                "' holds " + std::to_string(size) + " values, not the " +
                                std::to_string(wanted) + " of 'out'");
  }
}

}  // namespace

double es(double t) {
  return math::exp10(vapour_exponent(t));
}

double de(double t) {
  return slope(es(t), t);
}

double ea(double t, double rh) {
  return actual(es(t), rh);
}

double l(double t) {
  return latent_heat(t);
}

double f(double u, double z) {
  return wind_function(u, log_height(z));
}

double doda(std::int32_t j) {
  return 1 + 0.01676 * math::cos(0.977 * days_from(j, 186) * pi / 180);
}

double d(std::int32_t j) {
  return math::cos(0.966 * days_from(j, 173) * pi / 180) * 23.45 * pi / 180;
}

double omega(std::int32_t j, double phi) {
  return hour_angle(math::tan(d(j)), math::tan(radians(phi)));
}

double np(std::int32_t j, double phi) {
  return day_length(omega(j, phi));
}

double qa(std::int32_t j, double phi) {
  return extraterrestrial(day_of(j), omega(j, phi), latitude_of(phi));
}

double s(std::int32_t j, double albedo, double phi, double t, double rh, double n) {
  return net_radiation(qa(j, phi), np(j, phi), ea(t, rh), albedo, t, n);
}

Day day_of(std::int32_t j) {
  const double declination = d(j);
  return {doda(j), declination, math::tan(declination), math::sin(declination),
          math::cos(declination)};
}

Latitude latitude_of(double phi) {
  const double phi_r = radians(phi);
  return {math::tan(phi_r), math::sin(phi_r), math::cos(phi_r)};
}

Astronomy astronomy(const Day& day, const Latitude& latitude) {
  const double w = hour_angle(day.tan_declination, latitude.tangent);
  return astronomy_of(day, latitude, w, math::sin(w));
}

void AstronomyCache::of(std::span<const std::int32_t> j, std::span<const double> phi,
                        std::span<Astronomy> out) {
  const std::size_t size = out.size();
  require_size("AstronomyCache::of", "j", j.size(), size);
  require_size("AstronomyCache::of", "phi", phi.size(), size);
  // The days not kept, with what they need computed together: the terms of their latitudes
  // not kept, then their hour angles and the sines of those, each function over the block. A
  // day and latitude that repeat the element before (a grid's row of cells) or the last one
  // computed are copied from it.
  constexpr std::size_t block = 256;
  std::array<std::size_t, block> missed, unknown, from;
  std::array<Day, block> days;
  std::array<Latitude, block> latitudes;
  std::array<double, block> a, b, c;
  const auto part = [](std::array<double, block>& values, std::size_t n) {
    return std::span<double>(values.data(), n);
  };
  for (std::size_t first = 0; first < size; first += block) {
    const std::size_t count = std::min(block, size - first);
    std::size_t misses = 0, new_latitudes = 0;
    // from[k - 1], kept at hand: a row's cells repeat it one after another.
    std::size_t source = 0;
    for (std::size_t i = first; i < first + count; ++i) {
      const std::size_t k = i - first;
      if (i > 0 && j[i] == j[i - 1] && bits_of(phi[i]) == bits_of(phi[i - 1])) {
        if (k == 0) source = i - 1;
        from[k] = source;
        continue;
      }
      source = from[k] = i;
      if (const Astronomy* sky = kept(j[i], phi[i])) {
        out[i] = *sky;
        continue;
      }
      if (misses > 0 && j[missed[misses - 1]] == j[i] &&
          bits_of(phi[missed[misses - 1]]) == bits_of(phi[i])) {
        source = from[k] = missed[misses - 1];
        continue;
      }
      days[misses] = day(j[i]);
      if (const Latitude* terms = kept_latitude(phi[i])) {
        latitudes[misses] = *terms;
      } else {
        unknown[new_latitudes++] = misses;
      }
      missed[misses++] = i;
    }
    for (std::size_t m = 0; m < new_latitudes; ++m) a[m] = radians(phi[missed[unknown[m]]]);
    math::tan(part(a, new_latitudes), part(b, new_latitudes));
    math::sin(part(a, new_latitudes), part(c, new_latitudes));
    math::cos(part(a, new_latitudes), part(a, new_latitudes));
    for (std::size_t m = 0; m < new_latitudes; ++m) {
      latitudes[unknown[m]] = {b[m], c[m], a[m]};
      keep_latitude(phi[missed[unknown[m]]], latitudes[unknown[m]]);
    }
    for (std::size_t m = 0; m < misses; ++m) {
      a[m] = hour_cosine(days[m].tan_declination, latitudes[m].tangent);
    }
    math::acos(part(a, misses), part(a, misses));
    math::sin(part(a, misses), part(b, misses));
    for (std::size_t m = 0; m < misses; ++m) {
      const std::size_t i = missed[m];
      out[i] = astronomy_of(days[m], latitudes[m], a[m], b[m]);
      keep(j[i], phi[i], out[i]);
    }
    // Every element copied from comes before it, or is one computed above.
    for (std::size_t k = 0; k < count; ++k) {
      if (from[k] != first + k) out[first + k] = out[from[k]];
    }
  }
}

Astronomy astronomy(std::int32_t j, double phi) {
  return astronomy(day_of(j), latitude_of(phi));
}

namespace {

// The combination equation of a day whose es(T), ea, √ea, qa, np and wind function f(u, z) are
// known.
[[gnu::always_inline]] inline double combination(double es_t, double ea_t, double root_ea,
                                                 double qa_j, double np_j, double wind,
                                                 double albedo, double t, double n) {
  const double rn = net_radiation_of_root(qa_j, np_j, root_ea, albedo, t, n);
  const double delta = slope(es_t, t);
  const double radiation_term = (delta / (delta + psychrometric)) * (rn / latent_heat(t));
  const double aerodynamic_term =
      ((psychrometric / (delta + psychrometric)) * wind) * (es_t - ea_t);
  return aerodynamic_term + radiation_term;
}

// et() of a day whose qa and np are known at T whose es(T) is es_t, at a height whose
// log(z·100) is log_z.
[[gnu::always_inline]] inline double et_of(double qa_j, double np_j, double es_t, double albedo,
                                           double log_z, double t, double rh, double n, double u) {
  const double ea_t = actual(es_t, rh);
  return combination(es_t, ea_t, std::sqrt(ea_t), qa_j, np_j, wind_function(u, log_z), albedo, t,
                     n);
}

// The element-wise stages of et() over a block, on either side of es(T)'s exp10 over the block:
// IEEE arithmetic without contraction (sqrt correctly rounded), the same bits in every lane and
// as the scalar form. The square root has a stage of its own: the toolkit keeps errno, so the
// compiler vectorises no loop that calls sqrt, and each path takes it its own way.
[[gnu::always_inline]] inline void exponents(const double* t, double* out, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) out[k] = vapour_exponent(t[k]);
}

[[gnu::always_inline]] inline void actual_of_block(const EtBlock& b, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) b.ea[k] = actual(b.es[k], b.rh[k]);
}

[[gnu::always_inline]] inline void combination_of_block(const EtBlock& b, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    b.out[k] = combination(b.es[k], b.ea[k], b.root_ea[k], b.qa[k], b.np[k],
                           wind_function(b.u[k], b.log_z[k]), b.albedo[k], b.t[k], b.n[k]);
  }
}

void roots_portable(const double* x, double* out, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) out[k] = std::sqrt(x[k]);
}

// Each stage compiled for the build's machine and, on x86-64 with GCC, for AVX2 too, chosen at
// run time. The vector loops need the vectoriser's full cost model.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define HYDROKIT_PENMAN_AVX2 1
#define HYDROKIT_PENMAN_VECTOR \
  gnu::target("avx2"), gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")
[[HYDROKIT_PENMAN_VECTOR]] void exponents_avx2(const double* t, double* out, std::size_t count) {
  exponents(t, out, count);
}

// Four square roots at a time, correctly rounded as std::sqrt's. A lane below zero is taken
// again by std::sqrt, which gives its NaN and sets errno as the scalar form does.
[[gnu::target("avx2")]] void roots_avx2(const double* x, double* out, std::size_t count) {
  std::size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const __m256d v = _mm256_loadu_pd(x + k);
    _mm256_storeu_pd(out + k, _mm256_sqrt_pd(v));
    const int below_zero = _mm256_movemask_pd(_mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_LT_OQ));
    if (below_zero != 0) roots_portable(x + k, out + k, 4);
  }
  roots_portable(x + k, out + k, count - k);
}

[[HYDROKIT_PENMAN_VECTOR]] void et_block_avx2(const EtBlock& b, std::size_t count) {
  actual_of_block(b, count);
  roots_avx2(b.ea, b.root_ea, count);
  combination_of_block(b, count);
}
#undef HYDROKIT_PENMAN_VECTOR
#endif

void exponents_portable(const double* t, double* out, std::size_t count) {
  exponents(t, out, count);
}
void et_block_portable(const EtBlock& b, std::size_t count) {
  actual_of_block(b, count);
  roots_portable(b.ea, b.root_ea, count);
  combination_of_block(b, count);
}

}  // namespace

double et(const Astronomy& sky, double albedo, double z, double t, double rh, double n, double u) {
  // es enters several blocks: evaluated once.
  return et_of(sky.extraterrestrial, sky.day_length, es(t), albedo, log_height(z), t, rh, n, u);
}

void et(std::span<const Astronomy> sky, std::span<const double> albedo, std::span<const double> z,
        std::span<const double> t, std::span<const double> rh, std::span<const double> n,
        std::span<const double> u, std::span<double> out) {
  detail::et_by(detail::et_paths().back(), sky, albedo, z, t, rh, n, u, out);
}

namespace detail {

std::span<const EtPath> et_paths() {
  static constexpr EtPath portable{"portable", exponents_portable, et_block_portable};
#ifdef HYDROKIT_PENMAN_AVX2
  static constexpr EtPath avx2{"avx2", exponents_avx2, et_block_avx2};
  static const std::array<EtPath, 2> both{portable, avx2};
  if (cpu::has_avx2()) return both;
#endif
  return {&portable, 1};
}

void et_by(const EtPath& path, std::span<const Astronomy> sky, std::span<const double> albedo,
           std::span<const double> z, std::span<const double> t, std::span<const double> rh,
           std::span<const double> n, std::span<const double> u, std::span<double> out) {
  const std::size_t size = out.size();
  require_size("et", "sky", sky.size(), size);
  require_size("et", "albedo", albedo.size(), size);
  require_size("et", "z", z.size(), size);
  require_size("et", "t", t.size(), size);
  require_size("et", "rh", rh.size(), size);
  require_size("et", "n", n.size(), size);
  require_size("et", "u", u.size(), size);
  if (size == 0) return;
  constexpr std::size_t block = 256;
  std::array<double, block> qa, np_j, es_t, log_z, ea_t, root_ea, heights;
  std::array<std::size_t, block> height_changes;
  // The logarithm of the height is taken again only where the height changes (bit for bit):
  // those of a block together, with its array form.
  std::uint64_t height = std::bit_cast<std::uint64_t>(z[0]);
  double logarithm = log_height(z[0]);
  for (std::size_t first = 0; first < size; first += block) {
    const std::size_t count = std::min(block, size - first);
    path.exponents(t.data() + first, es_t.data(), count);
    math::exp10(std::span<const double>(es_t.data(), count), std::span<double>(es_t.data(), count));
    std::size_t changes = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const auto bits = std::bit_cast<std::uint64_t>(z[first + k]);
      if (bits != height) {
        height = bits;
        height_changes[changes] = k;
        heights[changes++] = z[first + k] * 100;
      }
    }
    if (changes > 0) {
      math::log(std::span<const double>(heights.data(), changes),
                std::span<double>(heights.data(), changes));
    }
    for (std::size_t k = 0, change = 0; k < count; ++k) {
      if (change < changes && height_changes[change] == k) logarithm = heights[change++];
      log_z[k] = logarithm;
      qa[k] = sky[first + k].extraterrestrial;
      np_j[k] = sky[first + k].day_length;
    }
    path.block({qa.data(), np_j.data(), es_t.data(), albedo.data() + first, log_z.data(),
                t.data() + first, rh.data() + first, n.data() + first, u.data() + first,
                ea_t.data(), root_ea.data(), out.data() + first},
               count);
  }
}

}  // namespace detail

double et(double albedo, double phi, double z, std::int32_t year, std::int32_t month,
          std::int32_t day, double t, double rh, double n, double u) {
  return et(astronomy(calendar::doy(year, month, day), phi), albedo, z, t, rh, n, u);
}

}  // namespace hydrokit::penman
