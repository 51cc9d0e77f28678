#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""hydrokit.fao56_daily against the straightforward numpy expression of the same equations.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/refet_numpy.py [STATION_DAYS]

A million station-days by default (a hundred stations of ten thousand days, each with its own
latitude and elevation), best of five runs: numpy, the module on one thread and on one thread a
CPU; and the elements where numpy's value differs from the module's in any bit (the module's
are the C++ routine's, which the tests check bit for bit; numpy's vectorised exp, sin and arccos
are not correctly rounded, nor is the order of its temporaries the routine's).
"""

import os
import sys
import time

import numpy

import hydrokit
from et_numpy import best


def eto_numpy(latitude, elevation, j, tmax, tmin, ea, rs, u2):
    """FAO-56 eq. 6 for a day, written as one would in numpy, equation by equation."""
    p = 101.3 * ((293 - 0.0065 * elevation) / 293) ** 5.26
    gamma = 0.665e-3 * p
    tmean = (tmax + tmin) / 2
    delta = 4098 * (0.6108 * numpy.exp(17.27 * tmean / (tmean + 237.3))) / (tmean + 237.3) ** 2
    es = (0.6108 * numpy.exp(17.27 * tmax / (tmax + 237.3))
          + 0.6108 * numpy.exp(17.27 * tmin / (tmin + 237.3))) / 2
    phi = numpy.pi / 180 * latitude
    dr = 1 + 0.033 * numpy.cos(2 * numpy.pi / 365 * j)
    decl = 0.409 * numpy.sin(2 * numpy.pi / 365 * j - 1.39)
    ws = numpy.arccos(numpy.clip(-numpy.tan(phi) * numpy.tan(decl), -1, 1))
    ra = 24 * 60 / numpy.pi * 0.0820 * dr * (ws * numpy.sin(phi) * numpy.sin(decl)
                                             + numpy.cos(phi) * numpy.cos(decl) * numpy.sin(ws))
    rso = (0.75 + 2e-5 * elevation) * ra
    with numpy.errstate(divide="ignore", invalid="ignore"):  # polar night: Rs/Rso = 0.5
        ratio = numpy.where(rso > 0, numpy.minimum(rs / rso, 1.0), 0.5)
    rnl = (4.903e-9 * ((tmax + 273.16) ** 4 + (tmin + 273.16) ** 4) / 2
           * (0.34 - 0.14 * numpy.sqrt(ea)) * (1.35 * ratio - 0.35))
    rn = 0.77 * rs - rnl
    u2 = numpy.maximum(u2, 0.5)
    return ((0.408 * delta * rn + gamma * (900 / (tmean + 273)) * u2 * (es - ea))
            / (delta + gamma * (1 + 0.34 * u2)))


def stations(count):
    random = numpy.random.default_rng(2005)
    per = 10000 if count >= 10000 else count
    n = count // per
    latitude = numpy.repeat(random.uniform(-60, 70, n), per)
    elevation = numpy.repeat(random.uniform(0, 2000, n), per)
    j = numpy.tile(numpy.arange(per) % 365 + 1.0, n)
    season = numpy.cos(2 * numpy.pi * (j - 200) / 365.25)
    tmin = 8 + 8 * season + 3 * random.standard_normal(n * per)
    tmax = tmin + 4 + 8 * random.uniform(size=n * per)
    ea = 0.6108 * numpy.exp(17.27 * tmin / (tmin + 237.3)) * random.uniform(0.7, 1.0, n * per)
    rs = random.uniform(4, 26, n * per)
    u2 = random.uniform(0.5, 4.5, n * per)
    return latitude, elevation, j, tmax, tmin, ea, rs, u2


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    lat, z, j, tmax, tmin, ea, rs, u2 = stations(count)

    def module(threads):
        return hydrokit.fao56_daily(tmax=tmax, tmin=tmin, ea=ea, rs=rs, wind=u2, latitude=lat,
                                    elevation=z, date=j, threads=threads)

    numpy_time, by_numpy = best(lambda: eto_numpy(lat, z, j, tmax, tmin, ea, rs, u2))
    one_time, on_one = best(lambda: module(1))
    all_time, on_all = best(lambda: module(0))
    assert numpy.array_equal(on_one.view(numpy.int64), on_all.view(numpy.int64))
    differing = int(numpy.count_nonzero(by_numpy.view(numpy.int64) != on_one.view(numpy.int64)))
    print(f"fao56_daily, {len(j)} station-days, best of 5:")
    print(f"  numpy expression           {numpy_time * 1e3:8.1f} ms")
    print(f"  hydrokit, 1 thread         {one_time * 1e3:8.1f} ms  "
          f"{numpy_time / one_time:5.1f} x numpy")
    print(f"  hydrokit, {os.cpu_count():2d} threads       {all_time * 1e3:8.1f} ms  "
          f"{numpy_time / all_time:5.1f} x numpy")
    print(f"  numpy differs from the routine in {differing} of {len(j)} values "
          f"(largest difference {numpy.max(numpy.abs(by_numpy - on_one)):.3g} mm/day)")


if __name__ == "__main__":
    main()
