# SPDX-License-Identifier: MIT
"""Reference evapotranspiration: FAO-56 chapter 3's quantities, FAO-56 and ASCE-EWRI
Penman-Monteith, and the low-data methods, every value bit for bit the C++ routine's.

hydrokit.refet.<name> for every routine, hydrokit.<method> for the methods too. The quantities
are FAO-56's (e.g. saturation_vapour_pressure in kPa, eq. 11), not those of the penman routine
that hydrokit.<name> gives under some of the same names.

Every argument is keyword-only and named by its quantity; its unit is in the docstring (FAO-56's:
°C, kPa, MJ m-2 day-1 for days and MJ m-2 hour-1 for hours, m/s, m, decimal degrees north and
east). Arguments broadcast as numpy's functions do (scalars, lists, numpy arrays, pandas Series,
xarray DataArrays); the result is a float64 array of the broadcast shape, a numpy float64 when
every argument is a scalar, a pandas Series on the index of a Series argument, or an xarray
DataArray with the coordinates of the DataArray arguments (lazy for dask-backed ones: one task a
chunk, carrying its part of the numpy arguments; an hourly series is computed in one chunk). ``date`` is a day of the year (1 to
366) or dates: numpy datetime64, a pandas DatetimeIndex or Series of dates, a DataArray of
dates. For the hourly methods, dates (local standard time) mark the end of each hour, as station
files give them; with days of the year, ``hour`` gives the standard clock time of each hour's
midpoint (14.5 for 14:00-15:00).

Defined answers: polar night and day give N = 0 or 24 h and Ra = 0 in polar night; a NaN input
gives NaN in that element only. The Penman-Monteith methods return negative values as computed
(dew at night, polar winter); the low-data methods return at least 0. Work on ``threads``
threads (0: one a CPU, at most ``HYDROKIT_THREADS``), except the hourly methods, which carry the
night's cloudiness from hour to hour; the results do not depend on it.
"""

import functools

import numpy

from . import _hydrokit

#: The methods, which the package also offers as hydrokit.<method>.
METHODS = ["fao56_daily", "fao56_hourly", "asce_daily", "asce_hourly", "hargreaves_samani",
           "priestley_taylor", "makkink", "oudin", "hamon"]

__all__ = [
    "atmospheric_pressure", "psychrometric_constant", "saturation_vapour_pressure",
    "mean_saturation_vapour_pressure", "vapour_pressure_slope",
    "actual_vapour_pressure_from_dewpoint", "actual_vapour_pressure_from_psychrometer",
    "actual_vapour_pressure_from_rh", "actual_vapour_pressure_from_rh_max",
    "actual_vapour_pressure_from_rh_mean", "actual_vapour_pressure_hourly",
    "actual_vapour_pressure_from_tmin", "wind_speed_at_2m", "inverse_relative_distance",
    "solar_declination", "sunset_hour_angle", "extraterrestrial_radiation", "daylight_hours",
    "seasonal_correction", "solar_time_angle", "extraterrestrial_radiation_period",
    "solar_radiation_from_sunshine", "solar_radiation_from_temperature_range",
    "clear_sky_radiation", "clear_sky_radiation_from_elevation", "net_shortwave_radiation",
    "net_longwave_radiation", "net_longwave_radiation_hourly", "net_radiation",
    "soil_heat_flux_monthly", "soil_heat_flux_monthly_from_current", "soil_heat_flux_hourly",
    "penman_monteith", "fao56_daily", "fao56_hourly", "asce_daily", "asce_hourly",
    "hargreaves_samani", "priestley_taylor", "makkink", "oudin", "hamon",
]


# The dtypes that widen exactly to float64: the module reads them where they lie.
_EXACT = {numpy.dtype(t) for t in (numpy.float64, numpy.float32, numpy.float16, numpy.int8,
                                   numpy.int16, numpy.int32, numpy.uint8, numpy.uint16,
                                   numpy.uint32, numpy.bool_)}


def _real(value):
    a = numpy.asarray(value)
    return a if a.dtype in _EXACT else numpy.asarray(a, dtype=numpy.float64)


def _day_of_year(value):
    """Days of the year of dates (datetime64), or the numbers given."""
    a = numpy.asarray(value)
    if not numpy.issubdtype(a.dtype, numpy.datetime64):
        return _real(a)
    days = a.astype("datetime64[D]")
    j = (days - days.astype("datetime64[Y]")).astype(numpy.float64) + 1
    return numpy.where(numpy.isnat(a), numpy.nan, j)


def _hour_end(value):
    """The midpoint of each hour that ends at the given dates: its day of the year and clock
    time in hours."""
    end = numpy.asarray(value)
    if not numpy.issubdtype(end.dtype, numpy.datetime64):
        raise TypeError("hydrokit: an hourly method takes dates, or days of the year with hour=")
    middle = end - numpy.timedelta64(30, "m")
    hours = (middle - middle.astype("datetime64[D]")) / numpy.timedelta64(1, "h")
    return _day_of_year(middle), numpy.where(numpy.isnat(end), numpy.nan, hours)


# The methods whose elements are a series: the night's cloudiness runs from hour to hour.
_SERIES = ("fao56_hourly", "asce_hourly")


def _numpy_call(name, converters, options, threads, *values):
    """The routine on numpy arrays, broadcast together; a series flattened (a single value stays
    one)."""
    arrays = []
    for convert, value in zip(converters, values):
        converted = convert(value)
        arrays.extend(converted if isinstance(converted, tuple) else (converted,))
    shape = numpy.broadcast_shapes(*(a.shape for a in arrays))
    if name in _SERIES and len(shape) > 1:
        raise ValueError(f"hydrokit.{name}: one station's hours in time order, one-dimensional, "
                         f"not of shape {shape}")
    options = [float(o) for o in options]
    if name not in _SERIES:
        return getattr(_hydrokit, "refet_" + name)(arrays, options, threads)
    size = int(numpy.prod(shape, dtype=numpy.int64))
    flat = [numpy.asarray(a, dtype=numpy.float64).reshape(1) if a.size == 1 else
            numpy.ascontiguousarray(numpy.broadcast_to(a, shape), dtype=numpy.float64).reshape(-1)
            for a in arrays]
    result = getattr(_hydrokit, "refet_" + name)(flat, size, options, threads).reshape(shape)
    return result[()] if shape == () else result


def _whole_series(name, values):
    """A series' dask arrays in one chunk: each hour needs the night's cloudiness before it."""
    if name not in _SERIES:
        return values
    return tuple(v.rechunk(-1) if hasattr(v, "dask") and hasattr(v, "chunks") else v
                 for v in values)


def _call(name, arguments, options=(), threads=0):
    """name's routine over ``arguments``, pairs of (converter, value), keeping the type of
    pandas Series and xarray DataArray arguments."""
    converters = [convert for convert, _ in arguments]
    values = [value for _, value in arguments]
    if any(type(v).__module__.startswith("xarray") for v in values):
        import xarray

        from . import _by_chunk
        compute = functools.partial(_numpy_call, name, tuple(converters), tuple(options), threads)
        result = xarray.apply_ufunc(
            lambda *a: _by_chunk(compute, name, _whole_series(name, a), numpy.float64), *values,
            dask="allowed")
        # The dimensions in the order of the argument that has the most of them.
        widest = max((v for v in values if isinstance(v, xarray.DataArray)), key=lambda v: v.ndim)
        return result.transpose(*widest.dims, ...)
    result = _numpy_call(name, converters, options, threads, *values)
    for value in values:
        if (type(value).__module__.startswith("pandas") and getattr(value, "ndim", 0) == 1
                and hasattr(value, "index") and numpy.shape(result) == value.shape):
            return type(value)(result, index=value.index)
    return result


def _each(name, *values, threads=0):
    return _call(name, [(_real, v) for v in values], threads=threads)


def _choice(function, argument, value, choices):
    if value not in choices:
        raise ValueError(f"hydrokit.{function}: argument '{argument}' is {value!r}, not one of "
                         + ", ".join(repr(c) for c in choices))
    return choices.index(value)


# FAO-56 chapter 3, element by element.

def atmospheric_pressure(*, elevation, threads=0):
    """P [kPa] at ``elevation`` [m] above sea level (FAO-56 eq. 7)."""
    return _each("atmospheric_pressure", elevation, threads=threads)


def psychrometric_constant(*, pressure, threads=0):
    """γ [kPa/°C] at atmospheric ``pressure`` [kPa] (FAO-56 eq. 8)."""
    return _each("psychrometric_constant", pressure, threads=threads)


def saturation_vapour_pressure(*, temperature, threads=0):
    """e°(T) [kPa] at air ``temperature`` [°C] (FAO-56 eq. 11)."""
    return _each("saturation_vapour_pressure", temperature, threads=threads)


def mean_saturation_vapour_pressure(*, tmax, tmin, threads=0):
    """es [kPa] of a day from ``tmax`` and ``tmin`` [°C] (FAO-56 eq. 12)."""
    return _each("mean_saturation_vapour_pressure", tmax, tmin, threads=threads)


def vapour_pressure_slope(*, temperature, threads=0):
    """Δ [kPa/°C], slope of the saturation vapour pressure curve at ``temperature`` [°C]
    (FAO-56 eq. 13)."""
    return _each("vapour_pressure_slope", temperature, threads=threads)


def actual_vapour_pressure_from_dewpoint(*, tdew, threads=0):
    """ea [kPa] from the dewpoint ``tdew`` [°C] (FAO-56 eq. 14)."""
    return _each("actual_vapour_pressure_from_dewpoint", tdew, threads=threads)


def actual_vapour_pressure_from_psychrometer(*, tdry, twet, pressure, apsy=0.000662, threads=0):
    """ea [kPa] from dry and wet bulb temperatures ``tdry``, ``twet`` [°C] at ``pressure``
    [kPa] (FAO-56 eqs. 15, 16); ``apsy`` [1/°C] 0.000662 for a ventilated psychrometer."""
    return _each("actual_vapour_pressure_from_psychrometer", tdry, twet, pressure, apsy,
                 threads=threads)


def actual_vapour_pressure_from_rh(*, tmax, tmin, rh_max, rh_min, threads=0):
    """ea [kPa] from ``tmax``, ``tmin`` [°C], ``rh_max`` and ``rh_min`` [%] (FAO-56 eq. 17)."""
    return _each("actual_vapour_pressure_from_rh", tmax, tmin, rh_max, rh_min, threads=threads)


def actual_vapour_pressure_from_rh_max(*, tmin, rh_max, threads=0):
    """ea [kPa] from ``tmin`` [°C] and ``rh_max`` [%] (FAO-56 eq. 18)."""
    return _each("actual_vapour_pressure_from_rh_max", tmin, rh_max, threads=threads)


def actual_vapour_pressure_from_rh_mean(*, tmax, tmin, rh_mean, threads=0):
    """ea [kPa] from ``tmax``, ``tmin`` [°C] and ``rh_mean`` [%] (FAO-56 eq. 19)."""
    return _each("actual_vapour_pressure_from_rh_mean", tmax, tmin, rh_mean, threads=threads)


def actual_vapour_pressure_hourly(*, temperature, rh, threads=0):
    """ea [kPa] of an hour from its ``temperature`` [°C] and ``rh`` [%] (FAO-56 eq. 54)."""
    return _each("actual_vapour_pressure_hourly", temperature, rh, threads=threads)


def actual_vapour_pressure_from_tmin(*, tmin, dewpoint_depression=0.0, threads=0):
    """ea [kPa] without humidity data: e°(``tmin`` - ``dewpoint_depression``) [°C] (FAO-56 eq.
    48; the depression 0 in humid climates, 2-3 °C in arid ones)."""
    return _each("actual_vapour_pressure_from_tmin", tmin, dewpoint_depression, threads=threads)


def wind_speed_at_2m(*, wind, height, threads=0):
    """u2 [m/s] from ``wind`` [m/s] measured at ``height`` [m] (FAO-56 eq. 47); NaN below
    0.095 m."""
    return _each("wind_speed_at_2m", wind, height, threads=threads)


def inverse_relative_distance(*, date, threads=0):
    """dr, inverse relative distance Earth-Sun on ``date`` (FAO-56 eq. 23)."""
    return _call("inverse_relative_distance", [(_day_of_year, date)], threads=threads)


def solar_declination(*, date, threads=0):
    """δ [rad] on ``date`` (FAO-56 eq. 24)."""
    return _call("solar_declination", [(_day_of_year, date)], threads=threads)


def sunset_hour_angle(*, phi, delta, threads=0):
    """ωs [rad] at latitude ``phi`` [rad] for declination ``delta`` [rad] (FAO-56 eq. 25), 0 in
    polar night and π in polar day."""
    return _each("sunset_hour_angle", phi, delta, threads=threads)


def extraterrestrial_radiation(*, latitude, date, threads=0):
    """Ra [MJ m-2 day-1] at ``latitude`` [deg] on ``date`` (FAO-56 eq. 21)."""
    return _call("extraterrestrial_radiation", [(_real, latitude), (_day_of_year, date)],
                 threads=threads)


def daylight_hours(*, latitude, date, threads=0):
    """N [hours] at ``latitude`` [deg] on ``date`` (FAO-56 eq. 34)."""
    return _call("daylight_hours", [(_real, latitude), (_day_of_year, date)], threads=threads)


def seasonal_correction(*, date, threads=0):
    """Sc [hours], seasonal correction for solar time on ``date`` (FAO-56 eqs. 32, 33)."""
    return _call("seasonal_correction", [(_day_of_year, date)], threads=threads)


def solar_time_angle(*, hour, longitude, timezone_longitude, date, threads=0):
    """ω [rad] at standard clock time ``hour`` [hours] on ``date`` at ``longitude`` [deg east]
    in the time zone centred at ``timezone_longitude`` [deg east] (FAO-56 eq. 31)."""
    return _call("solar_time_angle", [(_real, hour), (_real, longitude),
                                      (_real, timezone_longitude), (_day_of_year, date)],
                 threads=threads)


def extraterrestrial_radiation_period(*, latitude, longitude, timezone_longitude, date, hour,
                                      hours=1.0, threads=0):
    """Ra [MJ m-2 per period] of the period of ``hours`` hours whose midpoint is at standard
    clock time ``hour`` on ``date`` (FAO-56 eqs. 28-31), its sunlit part only."""
    return _call("extraterrestrial_radiation_period",
                 [(_real, latitude), (_real, longitude), (_real, timezone_longitude),
                  (_day_of_year, date), (_real, hour), (_real, hours)], threads=threads)


def solar_radiation_from_sunshine(*, sunshine, daylight_hours, ra, as_=0.25, bs=0.50,
                                  threads=0):
    """Rs [MJ m-2 day-1] from ``sunshine`` [hours], ``daylight_hours`` N [hours] and ``ra``
    [MJ m-2 day-1] (Ångström, FAO-56 eq. 35); n/N is 0 when N = 0."""
    return _each("solar_radiation_from_sunshine", sunshine, daylight_hours, ra, as_, bs,
                 threads=threads)


def solar_radiation_from_temperature_range(*, tmax, tmin, ra, krs=0.16, threads=0):
    """Rs [MJ m-2 day-1] from ``tmax``, ``tmin`` [°C] and ``ra`` [MJ m-2 day-1] (FAO-56 eq. 50);
    ``krs`` [°C^-0.5] 0.16 inland, 0.19 on the coast."""
    return _each("solar_radiation_from_temperature_range", tmax, tmin, ra, krs, threads=threads)


def clear_sky_radiation(*, ra, as_=0.25, bs=0.50, threads=0):
    """Rso [MJ m-2 day-1] = (as + bs) ``ra`` (FAO-56 eq. 36)."""
    return _each("clear_sky_radiation", ra, as_, bs, threads=threads)


def clear_sky_radiation_from_elevation(*, ra, elevation, threads=0):
    """Rso [MJ m-2 day-1] = (0.75 + 2e-5 ``elevation`` [m]) ``ra`` (FAO-56 eq. 37)."""
    return _each("clear_sky_radiation_from_elevation", ra, elevation, threads=threads)


def net_shortwave_radiation(*, rs, albedo=0.23, threads=0):
    """Rns [MJ m-2 day-1] = (1 - ``albedo``) ``rs`` (FAO-56 eq. 38)."""
    return _each("net_shortwave_radiation", rs, albedo, threads=threads)


def net_longwave_radiation(*, tmax, tmin, ea, rs, rso, threads=0):
    """Rnl [MJ m-2 day-1] from ``tmax``, ``tmin`` [°C], ``ea`` [kPa], ``rs`` and ``rso`` [MJ
    m-2 day-1] (FAO-56 eq. 39; Rs/Rso at most 1, 0.5 when Rso = 0)."""
    return _each("net_longwave_radiation", tmax, tmin, ea, rs, rso, threads=threads)


def net_longwave_radiation_hourly(*, temperature, ea, relative_radiation, threads=0):
    """Rnl [MJ m-2 hour-1] from the hour's ``temperature`` [°C], ``ea`` [kPa] and Rs/Rso
    ``relative_radiation`` (FAO-56 eq. 39, σ per hour)."""
    return _each("net_longwave_radiation_hourly", temperature, ea, relative_radiation,
                 threads=threads)


def net_radiation(*, rns, rnl, threads=0):
    """Rn = ``rns`` - ``rnl`` (FAO-56 eq. 40), in their unit."""
    return _each("net_radiation", rns, rnl, threads=threads)


def soil_heat_flux_monthly(*, t_previous, t_next, threads=0):
    """G [MJ m-2 day-1] of a month from the mean temperatures [°C] of the months before and
    after (FAO-56 eq. 43)."""
    return _each("soil_heat_flux_monthly", t_previous, t_next, threads=threads)


def soil_heat_flux_monthly_from_current(*, t_previous, t_current, threads=0):
    """G [MJ m-2 day-1] of a month from the mean temperatures [°C] of the month before and of
    this one (FAO-56 eq. 44)."""
    return _each("soil_heat_flux_monthly_from_current", t_previous, t_current, threads=threads)


def soil_heat_flux_hourly(*, rn, daylight, threads=0):
    """G [MJ m-2 hour-1] beneath grass: 0.1 ``rn`` in daylight, 0.5 ``rn`` at night (FAO-56
    eqs. 45, 46); ``daylight`` true or false."""
    return _each("soil_heat_flux_hourly", rn, daylight, threads=threads)


def penman_monteith(*, delta, rn, g, gamma, temperature, u2, es, ea, cn, cd, threads=0):
    """ET [mm per day or hour] by the Penman-Monteith form of FAO-56 eqs. 6 and 53 and ASCE-EWRI
    eq. 1 for the surface constants ``cn`` and ``cd``, from Δ, γ [kPa/°C], Rn, G [MJ m-2 per day
    or hour], T [°C], u2 [m/s], es and ea [kPa]."""
    return _each("penman_monteith", delta, rn, g, gamma, temperature, u2, es, ea, cn, cd,
                 threads=threads)


# The methods.

def _u2(wind, wind_height):
    """Wind at 2 m: as given for one height of exactly 2 m, else by FAO-56 eq. 47."""
    if numpy.ndim(wind_height) == 0 and wind_height == 2.0:
        return wind
    return wind_speed_at_2m(wind=wind, height=wind_height)


_SURFACES = ("short", "tall")
_CLEAR_SKIES = ("pressure_and_water", "elevation")


def fao56_daily(*, tmax, tmin, ea, rs, wind, latitude, elevation, date, wind_height=2.0,
                threads=0):
    """FAO-56 grass reference evapotranspiration ETo [mm/day] (eq. 6).

    tmax, tmin: the day's extremes, °C; ea: actual vapour pressure, kPa (see the
    actual_vapour_pressure_* functions); rs: solar radiation, MJ m-2 day-1 (see
    solar_radiation_from_sunshine and _from_temperature_range); wind: m/s at ``wind_height`` m
    (2 m: used as u2; otherwise converted by eq. 47); latitude: deg north; elevation: m; date:
    the day. G = 0, Rso by eq. 37, u2 at least 0.5 m/s (FAO-56 p. 63).
    """
    return _call("fao56_daily", [(_real, latitude), (_real, elevation), (_day_of_year, date),
                                 (_real, tmax), (_real, tmin), (_real, ea), (_real, rs),
                                 (_real, _u2(wind, wind_height))], threads=threads)


def asce_daily(*, tmax, tmin, ea, rs, wind, latitude, elevation, date, surface="short",
               clear_sky="pressure_and_water", wind_height=2.0, threads=0):
    """ASCE-EWRI (2005) standardized reference evapotranspiration [mm/day]: ETos for
    ``surface`` "short" (grass), ETrs for "tall" (alfalfa).

    Arguments as for fao56_daily; ``clear_sky`` "pressure_and_water" (Appendix D, the
    default) or "elevation" (eq. 19).
    """
    options = (_choice("asce_daily", "surface", surface, _SURFACES),
               _choice("asce_daily", "clear_sky", clear_sky, _CLEAR_SKIES))
    return _call("asce_daily", [(_real, latitude), (_real, elevation), (_day_of_year, date),
                                (_real, tmax), (_real, tmin), (_real, ea), (_real, rs),
                                (_real, _u2(wind, wind_height))], options, threads)


def _hourly_arguments(function, date, hour):
    if hour is None:
        return [(_hour_end, date)]
    if numpy.issubdtype(numpy.asarray(date).dtype, numpy.datetime64):
        raise TypeError(f"hydrokit.{function}: give 'hour' with days of the year, not with dates")
    return [(_day_of_year, date), (_real, hour)]


def fao56_hourly(*, temperature, ea, rs, wind, latitude, longitude, timezone_longitude,
                 elevation, date, night_relative_radiation, hour=None, wind_height=2.0,
                 threads=0):
    """FAO-56 grass reference evapotranspiration ETo [mm/hour] of consecutive hours of one
    station, in time order (eq. 53).

    temperature: the hour's mean, °C; ea: kPa (actual_vapour_pressure_hourly); rs: MJ m-2
    hour-1; wind: m/s at ``wind_height`` m; latitude, longitude, timezone_longitude: deg north
    and east (the time zone's central meridian, -15 for UTC-1); elevation: m; date: dates of
    each hour's end, or days of the year with ``hour``, the clock time of each hour's midpoint;
    night_relative_radiation: Rs/Rso for the first night (FAO-56: 0.4-0.6 humid, 0.7-0.8 arid),
    then that of 2-3 hours before each sunset.
    """
    return _call("fao56_hourly",
                 [(_real, latitude), (_real, longitude), (_real, timezone_longitude),
                  (_real, elevation), *_hourly_arguments("fao56_hourly", date, hour),
                  (_real, temperature), (_real, ea), (_real, rs),
                  (_real, _u2(wind, wind_height))], (night_relative_radiation,), threads)


def asce_hourly(*, temperature, ea, rs, wind, latitude, longitude, timezone_longitude,
                elevation, date, night_relative_radiation, hour=None, surface="short",
                clear_sky="pressure_and_water", wind_height=2.0, threads=0):
    """ASCE-EWRI (2005) standardized reference evapotranspiration [mm/hour] of consecutive hours
    of one station, in time order: ETos (``surface`` "short") or ETrs ("tall").

    Arguments as for fao56_hourly; the night's Rs/Rso is that of the last hour whose sun stood
    0.3 rad or more above the horizon.
    """
    options = (_choice("asce_hourly", "surface", surface, _SURFACES),
               _choice("asce_hourly", "clear_sky", clear_sky, _CLEAR_SKIES),
               night_relative_radiation)
    return _call("asce_hourly",
                 [(_real, latitude), (_real, longitude), (_real, timezone_longitude),
                  (_real, elevation), *_hourly_arguments("asce_hourly", date, hour),
                  (_real, temperature), (_real, ea), (_real, rs),
                  (_real, _u2(wind, wind_height))], options, threads)


def hargreaves_samani(*, tmax, tmin, latitude, date, threads=0):
    """Hargreaves-Samani ETo [mm/day] from ``tmax``, ``tmin`` [°C] at ``latitude`` [deg] on
    ``date`` (FAO-56 eq. 52)."""
    return _call("hargreaves_samani", [(_real, latitude), (_day_of_year, date), (_real, tmax),
                                       (_real, tmin)], threads=threads)


def priestley_taylor(*, tmax, tmin, ea, rs, latitude, elevation, date, alpha=1.26, threads=0):
    """Priestley-Taylor (1972) ET [mm/day], ``alpha`` 1.26, with FAO-56's Rn from ``rs`` [MJ m-2
    day-1], ``tmax``, ``tmin`` [°C] and ``ea`` [kPa]."""
    return _call("priestley_taylor", [(_real, latitude), (_real, elevation),
                                      (_day_of_year, date), (_real, tmax), (_real, tmin),
                                      (_real, ea), (_real, rs)], (alpha,), threads)


def makkink(*, tmax, tmin, rs, elevation, c=0.61, offset=0.12, threads=0):
    """Makkink (1957) ET [mm/day] = c Δ/(Δ + γ) Rs/λ - offset from ``rs`` [MJ m-2 day-1] and
    ``tmax``, ``tmin`` [°C] at ``elevation`` [m] (KNMI's form: c=0.65, offset=0)."""
    return _call("makkink", [(_real, elevation), (_real, tmax), (_real, tmin), (_real, rs)],
                 (c, offset), threads)


def oudin(*, tmean, latitude, date, threads=0):
    """Oudin et al. (2005) PE [mm/day] from the day's mean temperature ``tmean`` [°C] at
    ``latitude`` [deg] on ``date``."""
    return _call("oudin", [(_real, latitude), (_day_of_year, date), (_real, tmean)],
                 threads=threads)


def hamon(*, tmean, latitude, date, k=1.0, threads=0):
    """Hamon (1961) PET [mm/day] from the day's mean temperature ``tmean`` [°C] at ``latitude``
    [deg] on ``date``; ``k`` 1 (Lu et al. 2005 calibrate 1.2)."""
    return _call("hamon", [(_real, latitude), (_day_of_year, date), (_real, tmean)], (k,),
                 threads)
