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

MOST_YEARS: int

@overload
def doy(year: _Int, month: _Int, day: _Int, *, threads: int = ...) -> numpy.int32: ...  # type: ignore[misc]
@overload
def doy(year: _IntArray, month: _IntArray, day: _IntArray, *, threads: int = ...) -> _Int32: ...
@overload
def es(t: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def es(t: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def de(t: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def de(t: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def ea(t: _Real, rh: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def ea(t: _RealArray, rh: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def l(t: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def l(t: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def f(u: _Real, z: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def f(u: _RealArray, z: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def doda(j: _Int, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def doda(j: _IntArray, *, threads: int = ...) -> _Float64: ...
@overload
def d(j: _Int, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def d(j: _IntArray, *, threads: int = ...) -> _Float64: ...
@overload
def omega(j: _Int, phi: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def omega(j: _IntArray, phi: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def np(j: _Int, phi: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def np(j: _IntArray, phi: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def qa(j: _Int, phi: _Real, *, threads: int = ...) -> float: ...  # type: ignore[misc]
@overload
def qa(j: _IntArray, phi: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def s(j: _Int, albedo: _Real, phi: _Real, t: _Real, rh: _Real, n: _Real, *,  # type: ignore[misc]
      threads: int = ...) -> float: ...
@overload
def s(j: _IntArray, albedo: _RealArray, phi: _RealArray, t: _RealArray, rh: _RealArray,
      n: _RealArray, *, threads: int = ...) -> _Float64: ...
@overload
def et(albedo: _Real, latitude: _Real, height: _Real, year: _Int, month: _Int, day: _Int,  # type: ignore[misc]
       t: _Real, rh: _Real, sunshine: _Real, wind: _Real, *,
       threads: int = ...) -> float: ...
@overload
def et(albedo: _RealArray, latitude: _RealArray, height: _RealArray, year: _IntArray,
       month: _IntArray, day: _IntArray, t: _RealArray, rh: _RealArray, sunshine: _RealArray,
       wind: _RealArray, *, threads: int = ...) -> _Float64: ...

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

# Reference evapotranspiration (refet.pyi), as hydrokit.fao56_daily and so on.
from . import refet as refet
from .refet import *
