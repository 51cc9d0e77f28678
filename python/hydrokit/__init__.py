# SPDX-License-Identifier: MIT
"""The hydrokit routines on numpy arrays, every value bit for bit the C++ routine's.

The element-wise functions broadcast their arguments as numpy's own functions do (scalars,
lists, numpy arrays, pandas Series) and return float64 arrays (``doy``: int32), or a numpy
scalar when every argument is a scalar; given a pandas Series, they return a Series on its
index. Dates and ordinal days are integers that fit 32 bits; a real argument may be of any
real, integer or boolean dtype. Nothing is checked beyond that: values outside the range of a
formula give the infinities and NaNs of IEEE arithmetic, as in the programs' reports.

The loops run without the GIL, element-wise ones and the running mean on up to ``threads``
threads (keyword-only; 0, the default, is one for each CPU the process may run on, at most
``HYDROKIT_THREADS`` when that environment variable holds a positive integer, as for movavg;
give 1 inside a dask or multiprocessing worker). The results do not depend on it.

Units: temperature ``t`` in °C, relative humidity ``rh`` in percent, sunshine in hours, wind
in m/s at ``height`` (``z``) metres, latitude (``phi``) in degrees north, ``j`` the ordinal day
of the year.
"""

from typing import NamedTuple

import numpy

from . import _hydrokit

# The entry points; the building blocks (es, de, ea, l, f, doda, d, omega, np, qa, s) are used as
# hydrokit.es and so on, so that `from hydrokit import *` takes no name such as np.
__all__ = [
    "doy", "et", "monthly_pet", "MonthlyPet", "linfit", "LinearFit", "covstat",
    "WeightedStatistics", "running_mean", "MOST_YEARS",
]

# Reference evapotranspiration (hydrokit/refet.py), as hydrokit.fao56_daily and so on.
from .refet import *  # noqa: E402,F401,F403
from . import refet  # noqa: E402
__all__ += refet.__all__

#: The largest window of ``running_mean`` in years: 365 records a year, within 32 bits.
MOST_YEARS = _hydrokit.most_years


def _on_index(result, arguments):
    """The result as a pandas Series on the index of the first Series argument of its shape."""
    for argument in arguments:
        if type(argument).__module__.startswith("pandas") and hasattr(argument, "index"):
            if getattr(argument, "ndim", 0) == 1 and numpy.shape(result) == argument.shape:
                return type(argument)(result, index=argument.index)
    return result


def doy(year, month, day, *, threads=0):
    """Ordinal day of the year of the Gregorian date (year, month, day), 1 January being 1.

    The days of the year before the first of ``month`` plus ``day``; month 13 gives the length
    of the year with day 0. Neither month nor day is checked against the calendar (31 February
    of a common year gives 62); a month outside 1 to 13, or a sum beyond 32 bits, gives 0.
    int32 out.
    """
    return _on_index(_hydrokit.doy((year, month, day), threads=threads), (year, month, day))


def es(t, *, threads=0):
    """Saturation vapour pressure at air temperature ``t`` (°C), hPa."""
    return _on_index(_hydrokit.es((t,), threads=threads), (t,))


def de(t, *, threads=0):
    """Slope of the saturation vapour pressure curve at ``t`` (°C), d(es)/dT, hPa/K."""
    return _on_index(_hydrokit.de((t,), threads=threads), (t,))


def ea(t, rh, *, threads=0):
    """Actual vapour pressure at ``t`` (°C) and relative humidity ``rh`` (%), hPa."""
    return _on_index(_hydrokit.ea((t, rh), threads=threads), (t, rh))


def l(t, *, threads=0):  # noqa: E741 (the routine's own name)
    """Latent heat of vaporisation at ``t`` (°C), MJ/kg."""
    return _on_index(_hydrokit.l((t,), threads=threads), (t,))


def f(u, z, *, threads=0):
    """Wind function for wind speed ``u`` (m/s) measured at height ``z`` (m), mm/day/hPa."""
    return _on_index(_hydrokit.f((u, z), threads=threads), (u, z))


def doda(j, *, threads=0):
    """Earth–Sun distance on ordinal day ``j`` relative to its mean (largest on day 186)."""
    return _on_index(_hydrokit.doda((j,), threads=threads), (j,))


def d(j, *, threads=0):
    """Solar declination on ordinal day ``j``, radians (largest on day 173)."""
    return _on_index(_hydrokit.d((j,), threads=threads), (j,))


def omega(j, phi, *, threads=0):
    """Sunset hour angle on day ``j`` at latitude ``phi`` (degrees north), radians.

    NaN in polar day or night.
    """
    return _on_index(_hydrokit.omega((j, phi), threads=threads), (j, phi))


def np(j, phi, *, threads=0):
    """Day length (maximum possible sunshine) on day ``j`` at latitude ``phi``, hours."""
    return _on_index(_hydrokit.np((j, phi), threads=threads), (j, phi))


def qa(j, phi, *, threads=0):
    """Extraterrestrial radiation on a horizontal surface on day ``j`` at ``phi``, MJ/m²/day."""
    return _on_index(_hydrokit.qa((j, phi), threads=threads), (j, phi))


def s(j, albedo, phi, t, rh, n, *, threads=0):
    """Net radiation, MJ/m²/day.

    On day ``j`` for a surface of ``albedo`` (fraction) at latitude ``phi`` (degrees north),
    air temperature ``t`` (°C), relative humidity ``rh`` (%) and sunshine ``n`` (hours).
    """
    return _on_index(_hydrokit.s((j, albedo, phi, t, rh, n), threads=threads),
                     (j, albedo, phi, t, rh, n))


def et(albedo, latitude, height, year, month, day, t, rh, sunshine, wind, *, threads=0):
    """Daily evapotranspiration by the Penman combination equation, mm/day.

    albedo: of the surface, a fraction; latitude: degrees, positive north; height: of the
    wind measurement, m; year, month, day: the date (integers, as ``doy`` takes them); t: air
    temperature, °C; rh: relative humidity, %; sunshine: hours of the day; wind: speed at
    ``height``, m/s. The value that ``penman`` reports before it multiplies by its factor.
    """
    arguments = (albedo, latitude, height, year, month, day, t, rh, sunshine, wind)
    return _on_index(_hydrokit.et(arguments, threads=threads), arguments)


class MonthlyPet(NamedTuple):
    """One year of monthly potential evapotranspiration, as ``monpet`` reports it."""

    precipitation: float  #: P, mm/yr
    evapotranspiration: float  #: Etot, mm/yr
    effective_precipitation: float  #: P - Etot, mm/yr
    effective_rate: float  #: P - Etot in m/s
    heat_index: float  #: I
    exponent: float  #: a, the cubic of I
    month: numpy.ndarray  #: 1 to 12 (int32)
    first_day: numpy.ndarray  #: 1 + the day counts of the months before (int32)
    last_day: numpy.ndarray  #: the day counts up to this month (int32)
    monthly: numpy.ndarray  #: the month's evapotranspiration, mm
    running_sum: numpy.ndarray  #: ``monthly`` summed up to this month, mm


def monthly_pet(precipitation, temperature, factor, days):
    """Monthly potential evapotranspiration of a year by a temperature-index method.

    precipitation: of the year, mm/yr; temperature: the twelve monthly means, °C (below 0, or
    NaN, counts as 0); factor: the twelve monthly adjustment factors; days: the twelve day
    counts (integers). Returns a ``MonthlyPet``. A year without a month above 0 °C gives NaN,
    a month of 0 days NaN in its row's values; day counts that take the table's day counters
    past 32 bits raise ValueError.
    """
    return MonthlyPet(*_hydrokit.monthly_pet(precipitation, temperature, factor, days))


class LinearFit(NamedTuple):
    """The least-squares line Y = a + b·X, as ``linfit`` reports it."""

    a: float  #: intercept
    b: float  #: slope
    da: float  #: standard error of a
    db: float  #: standard error of b
    r2: float  #: coefficient of determination
    fitted: numpy.ndarray  #: a + b·x
    residuals: numpy.ndarray  #: (y - a) - b·x


def linfit(x, y):
    """Fits Y = a + b·X to the points (x, y) by unweighted least squares.

    x, y: one-dimensional, of the same length (in any units; a and da are in the units of y, b
    and db in units of y per unit of x). Returns a ``LinearFit``. Degenerate input (fewer than
    three points, equal abscissae or ordinates) gives NaN or infinities, as the program does.
    """
    return LinearFit(*_hydrokit.linfit(x, y))


class WeightedStatistics(NamedTuple):
    """Inverse-variance weighted statistics of m parameters, as ``covstat`` reports them."""

    means: numpy.ndarray  #: (m,) weighted means
    standard_deviations: numpy.ndarray  #: (m,) square roots of the covariance diagonal
    covariance: numpy.ndarray  #: (m, m); element (i, j) weighted by parameter j
    correlation: numpy.ndarray  #: (m, m); cov(i, j) / sqrt(cov(i, i) cov(j, j))


def covstat(x, dx):
    """Weighted means, standard deviations, covariance and correlation of measured parameters.

    x: n × m, value of parameter j in datum i at [i, j]; dx: its uncertainty, same shape and
    units. Each value is weighted by (1/dx)². Element (i, j) of the covariance and correlation
    uses the weights of parameter j, so neither matrix is symmetric in general. Returns a
    ``WeightedStatistics``. A zero uncertainty gives NaN in its parameter's row and column;
    no data gives NaN everywhere.
    """
    return WeightedStatistics(*_hydrokit.covstat(x, dx))


def running_mean(residuals, years, *, threads=0):
    """Trailing running mean over windows of 365 × ``years`` consecutive values.

    residuals: one-dimensional, one value a day; years: the window in whole years, 1 to
    ``MOST_YEARS``. Element k is the mean of elements k - window + 1 to k, each window summed
    afresh in order, as ``movavg`` reports it; NaN where the window is not yet full. Same units
    as ``residuals``.
    """
    return _on_index(_hydrokit.running_mean(residuals, years, threads=threads), (residuals,))
