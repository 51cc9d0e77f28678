# SPDX-License-Identifier: MIT
"""Type stubs of hydrokit: element-wise functions over numpy arrays, and the named results.

A scalar call returns numpy.float64 (a float) or numpy.int32; the overloads for scalars come
first and overlap those for arrays, as numpy's own stubs do."""

from typing import Any, NamedTuple, overload

import numpy
import numpy.typing as npt

_Real = float | int | numpy.floating[Any] | numpy.integer[Any]
_Int = int | numpy.integer[Any]
_RealArray = npt.ArrayLike
_IntArray = npt.ArrayLike
_Float64 = numpy.ndarray[Any, numpy.dtype[numpy.float64]]
_Int32 = numpy.ndarray[Any, numpy.dtype[numpy.int32]]
_Dates = npt.ArrayLike  # datetime64 values: an array, a pandas DatetimeIndex or Series, ...

MOST_YEARS: int
STANDARD_HEIGHT: float
__version__: str

@overload
def doy(year: _Int, month: _Int, day: _Int, *, threads: int = ...) -> numpy.int32: ...  # type: ignore[misc]
@overload
def doy(year: _IntArray, month: _IntArray, day: _IntArray, *, threads: int = ...) -> _Int32: ...
@overload
def saturation_vapour_pressure(temperature: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def saturation_vapour_pressure(temperature: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def vapour_pressure_slope(temperature: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def vapour_pressure_slope(temperature: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def actual_vapour_pressure(temperature: _Real, humidity: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def actual_vapour_pressure(temperature: _RealArray, humidity: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def latent_heat(temperature: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def latent_heat(temperature: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def sun_distance_ratio(day_of_year: _Int, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def sun_distance_ratio(day_of_year: _IntArray, *, threads: int = ...) -> _Float64: ...
@overload
def declination(day_of_year: _Int, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def declination(day_of_year: _IntArray, *, threads: int = ...) -> _Float64: ...
@overload
def sunset_hour_angle(day_of_year: _Int, latitude: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def sunset_hour_angle(day_of_year: _IntArray, latitude: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def day_length(day_of_year: _Int, latitude: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def day_length(day_of_year: _IntArray, latitude: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def extraterrestrial_radiation(day_of_year: _Int, latitude: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def extraterrestrial_radiation(day_of_year: _IntArray, latitude: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def net_radiation(day_of_year: _Int, albedo: _Real, latitude: _Real, temperature: _Real, humidity: _Real, sunshine: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def net_radiation(day_of_year: _IntArray, albedo: _RealArray, latitude: _RealArray, temperature: _RealArray, humidity: _RealArray, sunshine: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def wind_function(wind: _Real, height: _Real = ..., *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def wind_function(wind: _RealArray, height: _RealArray = ..., *, threads: int = ...) -> _Float64: ...
@overload
def et(albedo: _Real, latitude: _Real, height: _Real, year: _Int, month: _Int, day: _Int,  # type: ignore[misc]
       temperature: _Real, humidity: _Real, sunshine: _Real, wind: _Real, *,
       threads: int = ...) -> float: ...
@overload
def et(albedo: _RealArray, latitude: _RealArray, height: _RealArray, year: _IntArray,
       month: _IntArray, day: _IntArray, temperature: _RealArray, humidity: _RealArray,
       sunshine: _RealArray, wind: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def et(albedo: _Real, latitude: _Real, *, year: _Int, month: _Int, day: _Int,  # type: ignore[misc]
       temperature: _Real, humidity: _Real, sunshine: _Real, wind: _Real, height: _Real = ...,
       threads: int = ...) -> float: ...
@overload
def et(albedo: _RealArray, latitude: _RealArray, *, year: _IntArray, month: _IntArray,
       day: _IntArray, temperature: _RealArray, humidity: _RealArray, sunshine: _RealArray,
       wind: _RealArray, height: _RealArray = ..., threads: int = ...) -> _Float64: ...
@overload
def et(albedo: _RealArray, latitude: _RealArray, *, date: _Dates, temperature: _RealArray,
       humidity: _RealArray, sunshine: _RealArray, wind: _RealArray, height: _RealArray = ...,
       threads: int = ...) -> _Float64: ...

es = saturation_vapour_pressure
de = vapour_pressure_slope
ea = actual_vapour_pressure
l = latent_heat
f = wind_function
doda = sun_distance_ratio
d = declination
omega = sunset_hour_angle
qa = extraterrestrial_radiation
s = net_radiation

class MonthlyPet(NamedTuple):
    precipitation: float
    evapotranspiration: float
    effective_precipitation: float
    effective_rate: float
    heat_index: float
    exponent: float
    month: _Int32
    first_day: _Int32
    last_day: _Int32
    monthly: _Float64
    running_sum: _Float64

def monthly_pet(precipitation: _Real, temperature: _RealArray, factor: _RealArray,
                days: _IntArray) -> MonthlyPet: ...

class LinearFit(NamedTuple):
    a: float
    b: float
    da: float
    db: float
    r2: float
    fitted: _Float64
    residuals: _Float64

def linfit(x: _RealArray, y: _RealArray) -> LinearFit: ...

class WeightedStatistics(NamedTuple):
    means: _Float64
    standard_deviations: _Float64
    covariance: _Float64
    correlation: _Float64

def covstat(x: _RealArray, dx: _RealArray) -> WeightedStatistics: ...


def running_mean(residuals: _RealArray, years: _Int, *, threads: int = ...) -> _Float64: ...

# Reference evapotranspiration (refet.pyi): the routines as hydrokit.refet.<name>, the methods
# as hydrokit.<method> too.
from . import refet as refet
from .refet import fao56_daily as fao56_daily, fao56_hourly as fao56_hourly
from .refet import asce_daily as asce_daily, asce_hourly as asce_hourly
from .refet import hargreaves_samani as hargreaves_samani, priestley_taylor as priestley_taylor
from .refet import makkink as makkink, oudin as oudin, hamon as hamon
