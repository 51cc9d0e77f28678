"""The hydrokit routines on numpy arrays, every value bit for bit the C++ routine's.

The element-wise functions broadcast their arguments as numpy's own functions do (scalars,
lists, numpy arrays, pandas Series, xarray DataArrays) and return float64 arrays (``doy``:
int32), or a numpy scalar when every argument is a scalar; given a pandas Series, they return a
Series on its index, and given an xarray DataArray a DataArray on its coordinates (aligned and
broadcast by dimension name, as xarray's arithmetic does; a dask-backed one stays lazy).
Dates and ordinal days are integers that fit 32 bits; a real argument may be of any real,
integer or boolean dtype. Dates are checked as the programs check them: a month outside 1 to
13 (13 with day 0 is the end of the year before), or a day that takes the ordinal day past
32 bits, raises ValueError naming the argument and its first such element. Nothing else is
checked: values outside the range of a formula give the infinities and NaNs of IEEE
arithmetic, as in the programs' reports.

Masked arrays (numpy.ma, as netCDF4 returns for fill values) are honoured: a masked element
counts as NaN, and every result that it enters is NaN, in a plain array. ``doy``, whose result
is an integer with no NaN, refuses a masked argument with TypeError.

The loops run without the GIL, element-wise ones and the running mean on up to ``threads``
threads (keyword-only; 0, the default, is one for each CPU the process may run on, at most
``HYDROKIT_THREADS`` when that environment variable holds a positive integer, as for movavg;
give 1 inside a dask or multiprocessing worker). The results do not depend on it.

Units: ``temperature`` of the air in °C, relative ``humidity`` in percent, ``sunshine`` in
hours, ``wind`` speed in m/s at ``height`` metres (2 by default, the height at which the wind
function takes the wind as measured), ``latitude`` in degrees north, ``day_of_year`` the
ordinal day of the year (``doy``). The building blocks also go by the short names of the
toolkit's routines: es, de, ea, l, f, doda, d, omega, qa and s.
"""

import functools
from typing import NamedTuple

import numpy

from . import _hydrokit

__all__ = [
    "doy", "et", "saturation_vapour_pressure", "vapour_pressure_slope",
    "actual_vapour_pressure", "latent_heat", "wind_function", "sun_distance_ratio",
    "declination", "sunset_hour_angle", "day_length", "extraterrestrial_radiation",
    "net_radiation", "monthly_pet", "MonthlyPet", "linfit", "LinearFit", "covstat",
    "WeightedStatistics", "running_mean", "MOST_YEARS",
]

#: The version of hydrokit, the CMake project's.
__version__ = _hydrokit.version

# Reference evapotranspiration: every routine as hydrokit.refet.<name> (hydrokit/refet.py), the
# methods as hydrokit.<method> too.
from . import refet  # noqa: E402
from .refet import (  # noqa: E402,F401
    fao56_daily, fao56_hourly, asce_daily, asce_hourly, hargreaves_samani, priestley_taylor,
    makkink, oudin, hamon)
__all__ += ["refet", *refet.METHODS]

#: The largest window of ``running_mean`` in years: 365 records a year, within 32 bits.
MOST_YEARS = _hydrokit.most_years

#: The height of a wind measurement that the wind function takes as it stands, m.
STANDARD_HEIGHT = 2.0


def _is_dataarray(value):
    return type(value).__name__ == "DataArray" and type(value).__module__.startswith("xarray")


def _on_index(result, arguments):
    """The result as a pandas Series on the index of the first Series argument of its shape."""
    for argument in arguments:
        if type(argument).__module__.startswith("pandas") and hasattr(argument, "index"):
            if getattr(argument, "ndim", 0) == 1 and numpy.shape(result) == argument.shape:
                return type(argument)(result, index=argument.index)
    return result


def _at(index):
    """Where an element stands, for a message: "at index 3", "at index (2, 1)", or nothing."""
    if len(index) == 0:
        return ""
    return f" at index {index[0]}" if len(index) == 1 else f" at index {tuple(index)}"


def _check_dates(function, year, month, day):
    """ValueError for the first date for which the calendar's doy is not defined."""
    defined = numpy.asarray(_hydrokit.doy_defined((year, month, day)))
    if defined.all():
        return
    index = tuple(int(k) for k in numpy.unravel_index(int(numpy.argmin(defined)), defined.shape))
    m, d = (numpy.broadcast_to(numpy.asarray(v), defined.shape)[index] for v in (month, day))
    if not 1 <= m <= 13:
        raise ValueError(f"hydrokit.{function}: argument 'month' holds {m}{_at(index)}, "
                         "outside 1 to 13")
    raise ValueError(f"hydrokit.{function}: argument 'day' holds {d}{_at(index)}, which takes "
                     "the day of the year past 2147483647")


def _apply(function, kernel, arguments, integers, threads, *, dates=None):
    """kernel (a routine of _hydrokit) element-wise over `arguments`.

    integers: the positions of the integer arguments; dates: the position of a year followed by
    month and day, which are checked.
    """
    if any(_is_dataarray(a) for a in arguments):
        import xarray
        # xarray aligns and broadcasts by name, then hands over each argument's data as it is:
        # numpy stays numpy, to travel inside each chunk's task (_by_chunk).
        compute = functools.partial(_apply_by_name, function, kernel.__name__, integers, threads,
                                    dates)
        dtype = numpy.int32 if function == "doy" else numpy.float64
        return xarray.apply_ufunc(lambda *data: _by_chunk(compute, function, data, dtype),
                                  *arguments, dask="allowed")
    mask = None
    if any(numpy.ma.isMaskedArray(a) for a in arguments):
        if function == "doy":
            raise TypeError("hydrokit.doy: a masked argument has no ordinal day (an integer has "
                            "no NaN); fill it first, with numpy.ma.filled")
        masks = [numpy.ma.getmaskarray(a) for a in arguments if numpy.ma.isMaskedArray(a)]
        mask = numpy.logical_or.reduce(numpy.broadcast_arrays(*masks)) if len(masks) > 1 \
            else masks[0]
        # A masked date is taken as 1 January of year 1, which every check passes; its result
        # is NaN all the same.
        arguments = tuple(
            numpy.ma.filled(a, 1) if numpy.ma.isMaskedArray(a) and k in integers else
            numpy.ma.filled(numpy.ma.asarray(a, dtype=numpy.float64), numpy.nan)
            if numpy.ma.isMaskedArray(a) else a
            for k, a in enumerate(arguments))
    result = kernel(arguments, threads=threads)
    # After the routine, which has refused arguments that are not integers within 32 bits.
    if dates is not None:
        _check_dates(function, *arguments[dates:dates + 3])
    if mask is not None and mask.any():
        result = numpy.where(mask, numpy.nan, result)[()]
    return _on_index(result, arguments)


def _apply_by_name(function, kernel, integers, threads, dates, *arguments):
    """_apply with the routine named `kernel`: a task carries the name, not the routine."""
    return _apply(function, getattr(_hydrokit, kernel), arguments, integers, threads,
                  dates=dates)


def _by_chunk(compute, function, arguments, dtype):
    """compute(*arguments), an element-wise function of numpy-broadcastable arguments, some dask
    arrays: lazy, a dask array of `dtype` with one task per chunk that depends on that chunk's
    blocks of the dask arguments alone; `function` names the tasks.

    The other arguments go into each task as numpy, sliced to the chunk, rather than as chunks
    of their own: a task that needed a block of dates held by another worker would have the
    scheduler move its weather blocks there.
    """
    lazy = [k for k, a in enumerate(arguments) if hasattr(a, "dask") and hasattr(a, "chunks")]
    if not lazy:
        return compute(*arguments)
    import itertools

    import dask.array
    import dask.base
    from dask.highlevelgraph import HighLevelGraph

    shape = numpy.broadcast_shapes(*(numpy.shape(a) for a in arguments))
    arguments = list(arguments)
    # Along each axis, the chunks common to the dask arguments that span it (those of extent 1
    # there are broadcast, their one block in every task).
    chunks = []
    for axis, extent in enumerate(shape):
        spanning = [arguments[k].chunks[axis - len(shape) + arguments[k].ndim] for k in lazy
                    if arguments[k].ndim > len(shape) - 1 - axis
                    and arguments[k].shape[axis - len(shape) + arguments[k].ndim] == extent
                    and extent != 1]
        chunks.append(dask.array.core.common_blockdim(spanning) if spanning else (extent,))
    for k in lazy:
        a = arguments[k]
        wanted = tuple(c if n == e and e != 1 else (n,) for c, n, e in
                       zip(chunks[len(shape) - a.ndim:], a.shape, shape[len(shape) - a.ndim:]))
        if a.chunks != wanted:
            arguments[k] = a.rechunk(wanted)
    starts = [numpy.cumsum((0,) + c) for c in chunks]
    name = f"hydrokit-{function}-" + dask.base.tokenize(
        compute, *(a.name if k in lazy else a for k, a in enumerate(arguments)))
    layer = {}
    for index in itertools.product(*(range(len(c)) for c in chunks)):
        parts = []
        for k, a in enumerate(arguments):
            offset = len(shape) - numpy.ndim(a)
            if k in lazy:
                parts.append((a.name,) + tuple(
                    i if n != 1 or e == 1 else 0
                    for i, n, e in zip(index[offset:], a.shape, shape[offset:])))
            elif numpy.ndim(a) == 0:
                parts.append(a)
            else:
                parts.append(numpy.asarray(a)[tuple(
                    slice(None) if n == 1 else slice(starts[offset + axis][i],
                                                     starts[offset + axis][i + 1])
                    for axis, (i, n) in enumerate(zip(index[offset:], numpy.shape(a))))])
        layer[(name,) + index] = (_chunk, compute, tuple(c[i] for c, i in zip(chunks, index)),
                                  *parts)
    graph = HighLevelGraph.from_collections(
        name, layer, dependencies=[arguments[k] for k in lazy])
    return dask.array.Array(graph, name, tuple(chunks), dtype=dtype,
                            meta=numpy.empty((0,) * len(shape), dtype))


def _chunk(compute, shape, *arguments):
    """A chunk of _by_chunk's array: compute over the chunk's blocks, of the chunk's shape."""
    result = numpy.asarray(compute(*arguments))
    return result if result.shape == shape else numpy.broadcast_to(result, shape).copy()


def doy(year, month, day, *, threads=0):
    """Ordinal day of the year of the Gregorian date (year, month, day), 1 January being 1.

    The days of the year before the first of ``month`` plus ``day``; month 13 gives the length
    of the year with day 0. The day is not checked against the month (31 February of a common
    year gives 62); a month outside 1 to 13, or a day that takes the sum past 32 bits, raises
    ValueError, as the programs refuse such a date. int32 out.
    """
    return _apply("doy", _hydrokit.doy, (year, month, day), (0, 1, 2), threads, dates=0)


def saturation_vapour_pressure(temperature, *, threads=0):
    """Saturation vapour pressure at air ``temperature`` (°C), hPa. Also ``es``."""
    return _apply("saturation_vapour_pressure", _hydrokit.saturation_vapour_pressure, (temperature,), (), threads)


def vapour_pressure_slope(temperature, *, threads=0):
    """Slope of the saturation vapour pressure curve at ``temperature`` (°C), d(es)/dT, hPa/K.

    Also ``de``.
    """
    return _apply("vapour_pressure_slope", _hydrokit.vapour_pressure_slope, (temperature,), (), threads)


def actual_vapour_pressure(temperature, humidity, *, threads=0):
    """Actual vapour pressure at ``temperature`` (°C) and relative ``humidity`` (%), hPa.

    Also ``ea``.
    """
    return _apply("actual_vapour_pressure", _hydrokit.actual_vapour_pressure, (temperature, humidity), (), threads)


def latent_heat(temperature, *, threads=0):
    """Latent heat of vaporisation at ``temperature`` (°C), MJ/kg. Also ``l``."""
    return _apply("latent_heat", _hydrokit.latent_heat, (temperature,), (), threads)


def wind_function(wind, height=STANDARD_HEIGHT, *, threads=0):
    """Wind function for ``wind`` speed (m/s) measured at ``height`` (m), mm/day/hPa.

    Also ``f``.
    """
    return _apply("wind_function", _hydrokit.wind_function, (wind, height), (), threads)


def sun_distance_ratio(day_of_year, *, threads=0):
    """Earth–Sun distance on ``day_of_year`` relative to its mean (largest on day 186).

    Also ``doda``.
    """
    return _apply("sun_distance_ratio", _hydrokit.sun_distance_ratio, (day_of_year,), (0,), threads)


def declination(day_of_year, *, threads=0):
    """Solar declination on ``day_of_year``, radians (largest on day 173). Also ``d``."""
    return _apply("declination", _hydrokit.declination, (day_of_year,), (0,), threads)


def sunset_hour_angle(day_of_year, latitude, *, threads=0):
    """Sunset hour angle on ``day_of_year`` at ``latitude`` (degrees north), radians.

    NaN in polar day or night. Also ``omega``.
    """
    return _apply("sunset_hour_angle", _hydrokit.sunset_hour_angle, (day_of_year, latitude), (0,), threads)


def day_length(day_of_year, latitude, *, threads=0):
    """Day length (maximum possible sunshine) on ``day_of_year`` at ``latitude``, hours."""
    return _apply("day_length", _hydrokit.day_length, (day_of_year, latitude), (0,), threads)


def extraterrestrial_radiation(day_of_year, latitude, *, threads=0):
    """Extraterrestrial radiation on a horizontal surface, MJ/m²/day. Also ``qa``.

    On ``day_of_year`` at ``latitude`` (degrees north).
    """
    return _apply("extraterrestrial_radiation", _hydrokit.extraterrestrial_radiation, (day_of_year, latitude), (0,),
                  threads)


def net_radiation(day_of_year, albedo, latitude, temperature, humidity, sunshine, *, threads=0):
    """Net radiation, MJ/m²/day. Also ``s``.

    On ``day_of_year`` for a surface of ``albedo`` (fraction) at ``latitude`` (degrees north),
    air ``temperature`` (°C), relative ``humidity`` (%) and ``sunshine`` (hours).
    """
    return _apply("net_radiation", _hydrokit.net_radiation,
                  (day_of_year, albedo, latitude, temperature, humidity, sunshine), (0,), threads)


# The short names of the toolkit's routines. The day length is not named np here: that name
# is numpy's to every reader of Python.
es = saturation_vapour_pressure
de = vapour_pressure_slope
ea = actual_vapour_pressure
l = latent_heat  # noqa: E741 (the routine's own name)
f = wind_function
doda = sun_distance_ratio
d = declination
omega = sunset_hour_angle
qa = extraterrestrial_radiation
s = net_radiation


def _split_date(date):
    """Year, month and day (int32) of datetime64 values, in the form the values came in."""
    values = date.values if _is_dataarray(date) else date
    if type(values).__module__.startswith("pandas"):
        import pandas
        index = pandas.DatetimeIndex(values)
        values = (index.tz_localize(None) if index.tz is not None else index).to_numpy()
    values = numpy.asarray(values)
    if values.dtype.kind != "M":
        raise TypeError("hydrokit.et: argument 'date' must hold datetime64 values, not dtype "
                        f"{values.dtype}")
    missing = numpy.isnat(values)
    if missing.any():
        index = numpy.unravel_index(int(numpy.argmax(missing)), missing.shape)
        raise ValueError(f"hydrokit.et: argument 'date' holds NaT{_at(index)}")
    days = values.astype("datetime64[D]")
    months = days.astype("datetime64[M]")
    years = months.astype("datetime64[Y]")
    parts = [(years.astype(numpy.int64) + 1970),
             (months - years).astype(numpy.int64) + 1, (days - months).astype(numpy.int64) + 1]
    if (parts[0] < -2 ** 31).any() or (parts[0] >= 2 ** 31).any():
        raise ValueError("hydrokit.et: argument 'date' holds a year outside 32 bits")
    parts = [p.astype(numpy.int32) for p in parts]
    if _is_dataarray(date):
        return tuple(date.copy(data=p) for p in parts)
    if type(date).__module__.startswith("pandas") and hasattr(date, "index") \
            and getattr(date, "ndim", 0) == 1 and not hasattr(date, "tz_localize"):
        return tuple(type(date)(p, index=date.index) for p in parts)
    return tuple(parts)


_MISSING = object()


def et(albedo, latitude, height=STANDARD_HEIGHT, year=_MISSING, month=_MISSING, day=_MISSING,
       temperature=_MISSING, humidity=_MISSING, sunshine=_MISSING, wind=_MISSING, *,
       date=None, threads=0):
    """Daily evapotranspiration by the Penman combination equation, mm/day.

    albedo: of the surface, a fraction; latitude: degrees, positive north; height: of the
    wind measurement, m (2 by default); year, month, day: the date (integers, as ``doy`` takes
    them), or in their place ``date``: datetime64 values (a numpy array, a pandas
    DatetimeIndex or Series, an xarray DataArray such as a time coordinate); temperature: of
    the air, °C; humidity: relative, %; sunshine: hours of the day; wind: speed at ``height``,
    m/s. The value that ``penman`` reports before it multiplies by its factor. Dates are
    checked as ``penman`` checks them (ValueError); masked values give NaN (see the module).
    """
    given = {"year": year, "month": month, "day": day}
    if date is not None:
        if any(v is not _MISSING for v in given.values()):
            raise TypeError("hydrokit.et: give the date either as year, month, day or as date=")
        year, month, day = _split_date(date)
    weather = {"temperature": temperature, "humidity": humidity, "sunshine": sunshine,
               "wind": wind}
    missing = [name for name, value in (weather | ({} if date is not None else given)).items()
               if value is _MISSING]
    if missing:
        raise TypeError(f"hydrokit.et: missing argument{'s' if len(missing) > 1 else ''} "
                        + ", ".join(f"'{name}'" for name in missing))
    arguments = (albedo, latitude, height, year, month, day, temperature, humidity, sunshine,
                 wind)
    return _apply("et", _hydrokit.et, arguments, (3, 4, 5), threads, dates=3)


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
