#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""hydrokit.et against the straightforward numpy expression of the same formulas.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/et_numpy.py [ELEMENTS]

Times both on a million elements (best of five runs), with the module on one thread and on one
thread a core, and counts the elements where numpy's value differs from the module's in any
bit: once with a site and a date of its own for every element, once as a grid of days, rows
of a latitude each and cells, where the module computes each day's astronomy once per row. The module's values are the C++ routine's (the tests
compare them bit for bit); numpy's vectorised transcendental functions and the order it forms
its temporaries in are not. Then the same for hydrokit.running_mean and pandas' rolling mean.
"""

import os
import sys
import time

import numpy

import hydrokit

DAYS_BEFORE = numpy.array([
    [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365],
    [0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366]])


def et_numpy(albedo, phi, z, year, month, day, t, rh, n, u):
    """The Penman evapotranspiration as one would write it in numpy, formula by formula."""
    leap = ((year % 4 == 0) & (year % 100 != 0)) | (year % 400 == 0)
    j = DAYS_BEFORE[leap.astype(int), month - 1] + day
    es = 10 ** ((t * 7.5) / (t + 237.3) + 0.7858)
    delta = es * 2.302585092994046 * 7.5 * 237.3 / ((t + 237.3) * (t + 237.3))
    ea = es * rh / 100
    latent = 2.5 - t * 0.002386
    wind = 0.26 * (1 + (u * 5.298317366548036 / numpy.log(z * 100)) * 0.54)
    distance = 1 + 0.01676 * numpy.cos(0.977 * (j - 186) * numpy.pi / 180)
    declination = numpy.cos(0.966 * (j - 173) * numpy.pi / 180) * 23.45 * numpy.pi / 180
    phi_r = phi * numpy.pi / 180
    omega = numpy.arccos(-(numpy.tan(declination) * numpy.tan(phi_r)))
    w = omega * 180 / numpy.pi
    day_length = (w + w) / 15
    k = ((0.001 / (distance * distance)) * 1.366) * (86400 / numpy.pi)
    qa = ((numpy.sin(omega) * numpy.cos(phi_r)) * numpy.cos(declination)
          + (omega * numpy.sin(phi_r)) * numpy.sin(declination)) * k
    short_wave = ((1 - albedo) * qa) * (0.18 + (n * 0.55) / day_length)
    kelvin = t + 273.15
    squared = kelvin * kelvin
    long_wave = ((squared * squared * 4.89888e-9) * (0.56 - numpy.sqrt(ea) * 0.07967199999999999)
                 * (0.1 + (n * 0.9) / day_length))
    rn = short_wave - long_wave
    gamma = 0.662
    return ((gamma / (delta + gamma)) * wind) * (es - ea) + (delta / (delta + gamma)) * (rn / latent)


def best(function, runs=5):
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        result = function()
        times.append(time.perf_counter() - started)
    return min(times), result


def differing(a, b):
    return int(numpy.count_nonzero(a.view(numpy.int64) != b.view(numpy.int64)))


def compare(title, arguments, count):
    numpy_time, by_numpy = best(lambda: et_numpy(*arguments))
    one_time, on_one = best(lambda: hydrokit.et(*arguments, threads=1))
    all_time, on_all = best(lambda: hydrokit.et(*arguments))
    assert differing(on_one, on_all) == 0
    cores = os.cpu_count()
    print(f"{title}, {count} elements, best of 5:")
    print(f"  numpy expression       {numpy_time * 1e3:8.1f} ms")
    print(f"  hydrokit.et, 1 thread  {one_time * 1e3:8.1f} ms  {numpy_time / one_time:5.1f} x numpy")
    print(f"  hydrokit.et, {cores:2d} threads{all_time * 1e3:8.1f} ms  "
          f"{numpy_time / all_time:5.1f} x numpy")
    print(f"  numpy differs from the routine in {differing(by_numpy, on_one)} of {count} values")


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    rng = numpy.random.default_rng(1)

    # Every element a site and a date of its own: nothing is shared between elements.
    days = numpy.arange("1950-01-01", "2100-01-01", dtype="datetime64[D]")
    dates = days[rng.integers(0, len(days), count)].astype(object)
    year = numpy.array([d.year for d in dates], dtype=numpy.int32)
    month = numpy.array([d.month for d in dates], dtype=numpy.int32)
    day = numpy.array([d.day for d in dates], dtype=numpy.int32)
    compare("random sites and dates", (
        rng.uniform(0.15, 0.3, count), rng.uniform(-60, 60, count), rng.uniform(1, 10, count),
        year, month, day, rng.uniform(-20, 40, count), rng.uniform(20, 100, count),
        rng.uniform(0, 14, count), rng.uniform(0, 10, count)), count)

    # A grid: days × rows × cells, a latitude per row, the weather of every cell and day.
    side = round(count ** (1 / 3))
    dates = numpy.arange("2023-03-01", side, dtype="datetime64[D]").astype(object)
    date = [numpy.array([getattr(d, part) for d in dates], dtype=numpy.int32)[:, None, None]
            for part in ("year", "month", "day")]
    shape = (side, side, side)
    compare(f"a grid of {side} days x {side} x {side} cells", (
        0.23, numpy.linspace(40, 60, side)[None, :, None], 2.0, *date,
        rng.uniform(-5, 30, shape), rng.uniform(30, 100, shape), rng.uniform(0, 14, shape),
        rng.uniform(0, 10, shape)), side ** 3)

    try:
        import pandas
    except ImportError:
        return
    residuals = numpy.round(rng.normal(0, 2, 20 * 365), 3)
    mean_time, exact = best(lambda: hydrokit.running_mean(residuals, 1))
    rolling_time, rolling = best(
        lambda: pandas.Series(residuals).rolling(365).mean().to_numpy())
    full = ~numpy.isnan(exact)
    equal = int(numpy.count_nonzero(exact[full] == rolling[full]))
    print(f"running mean of {len(residuals)} values over 365: hydrokit {mean_time * 1e3:.1f} ms, "
          f"pandas rolling {rolling_time * 1e3:.1f} ms; pandas equal in {equal} of "
          f"{int(full.sum())} means ({100 * equal / full.sum():.2f} %)")


if __name__ == "__main__":
    main()
