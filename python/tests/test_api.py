# SPDX-License-Identifier: MIT
"""The Python face of the routines: dates checked as the programs check them, masked arrays,
arguments by keyword with their defaults, dates as datetime64, xarray in and out, the version
and the descriptive names."""

import os
import pathlib
import re

import numpy
import pandas
import pytest

import hydrokit

WORKED = dict(albedo=0.23, latitude=50, height=2, year=1, month=7, day=15, temperature=20,
              humidity=70, sunshine=8, wind=2)


@pytest.mark.parametrize("call, message", [
    (lambda: hydrokit.et(0.23, 50, 2, 2024, 0, 1, 20, 70, 8, 2),
     "hydrokit.et: argument 'month' holds 0, outside 1 to 13"),
    (lambda: hydrokit.et(0.23, 50, 2, 2024, [1, 12, 14, -1], 1, 20, 70, 8, 2),
     "hydrokit.et: argument 'month' holds 14 at index 2, outside 1 to 13"),
    (lambda: hydrokit.et(0.23, 50, 2, 2024, [[1], [-1]], [1, 2], 20, 70, 8, 2),
     "hydrokit.et: argument 'month' holds -1 at index (1, 0), outside 1 to 13"),
    (lambda: hydrokit.doy(2023, 2, [1, 2 ** 31 - 1]),
     "hydrokit.doy: argument 'day' holds 2147483647 at index 1, which takes the day of the "
     "year past 2147483647"),
    (lambda: hydrokit.doy(2023, 14, 1), "hydrokit.doy: argument 'month' holds 14"),
])
def test_dates_that_the_programs_refuse_are_refused(call, message):
    with pytest.raises(ValueError) as caught:
        call()
    assert str(caught.value) == message or str(caught.value).startswith(message)


def test_the_dates_the_programs_take_are_taken():
    # Month 13 day 0 is the last day of the year; days are not checked against their month.
    assert hydrokit.doy(2024, 13, 0) == 366 and hydrokit.doy(2023, 2, 31) == 62
    assert numpy.isfinite(hydrokit.et(0.23, 50, 2, 2024, 13, 0, 20, 70, 8, 2))


def test_masked_values_count_as_nan():
    t = numpy.ma.masked_array([20.0, -9999.0, 15.0], mask=[False, True, False])
    vapour = hydrokit.es(t)
    assert not numpy.ma.isMaskedArray(vapour)
    assert numpy.isnan(vapour[1]) and vapour[0] == hydrokit.es(20.0)
    # A masked date gives NaN, its value unchecked; a mask in one argument spreads by
    # broadcasting.
    month = numpy.ma.masked_array([7, 0], mask=[False, True])
    daily = hydrokit.et(0.23, 50, 2, 1, month, 15, numpy.ma.masked_array([20.0, 20.0]), 70, 8, 2)
    assert daily[0] == hydrokit.et(**WORKED) and numpy.isnan(daily[1])
    grid = hydrokit.es(numpy.ma.masked_array([[1.0], [2.0]], mask=[[True], [False]]) + 0 * t)
    assert numpy.isnan(grid[0]).all() and numpy.isnan(grid[1]).tolist() == [False, True, False]
    with pytest.raises(TypeError, match="hydrokit.doy: a masked argument"):
        hydrokit.doy(numpy.ma.masked_array([2024], mask=[True]), 1, 1)


def test_arguments_by_name_with_the_height_of_2_m_by_default():
    positional = hydrokit.et(*WORKED.values())
    assert hydrokit.et(**WORKED) == positional
    assert hydrokit.et(**{k: v for k, v in WORKED.items() if k != "height"}) == positional
    assert hydrokit.wind_function(3.0) == hydrokit.wind_function(3.0, 2.0)
    assert hydrokit.net_radiation(day_of_year=196, albedo=0.23, latitude=50, temperature=20,
                                  humidity=70, sunshine=8) == hydrokit.s(196, 0.23, 50, 20, 70, 8)
    with pytest.raises(TypeError, match="hydrokit.et: missing arguments 'sunshine', 'wind'"):
        hydrokit.et(0.23, 50, 2, 1, 7, 15, 20, 70)


def test_a_date_in_place_of_year_month_and_day():
    days = pandas.date_range("2023-12-30", periods=4, freq="D")
    weather = dict(albedo=0.23, latitude=52.1, temperature=numpy.array([1.0, 2.0, 3.0, 4.0]),
                   humidity=85, sunshine=1.5, wind=4)
    expected = hydrokit.et(year=days.year.to_numpy(numpy.int32),
                           month=days.month.to_numpy(numpy.int32),
                           day=days.day.to_numpy(numpy.int32), **weather)
    for date in (days, days.to_numpy(), days.to_numpy().astype("datetime64[h]"),
                 days.tz_localize("Europe/Amsterdam"), pandas.Series(days)):
        assert numpy.array_equal(numpy.asarray(hydrokit.et(date=date, **weather)), expected)
    on_index = hydrokit.et(date=days, **(weather | {"temperature": pandas.Series(
        weather["temperature"], index=days)}))
    assert isinstance(on_index, pandas.Series) and on_index.index.equals(days)
    with pytest.raises(TypeError, match="either as year, month, day or as date="):
        hydrokit.et(year=2024, date=days, **weather)
    with pytest.raises(TypeError, match="argument 'date' must hold datetime64 values"):
        hydrokit.et(date=[20240101], **weather)
    with pytest.raises(ValueError, match="argument 'date' holds NaT at index 1"):
        hydrokit.et(date=numpy.array(["2024-01-01", "NaT"], dtype="datetime64[D]"), **weather)


def test_dataarrays_give_dataarrays_on_their_coordinates():
    xarray = pytest.importorskip("xarray")
    time = pandas.date_range("2024-06-01", periods=3, freq="D")
    lat = numpy.array([40.0, 50.0])
    t = xarray.DataArray(numpy.array([[15.0, 16.0, 17.0], [10.0, 11.0, 12.0]]),
                         dims=("lat", "time"), coords={"lat": lat, "time": time}, name="t")
    vapour = hydrokit.es(t)
    assert isinstance(vapour, xarray.DataArray) and vapour.dims == t.dims
    assert vapour.coords.to_dataset().equals(t.coords.to_dataset())
    assert numpy.array_equal(vapour.values, hydrokit.es(t.values))
    # Broadcast by dimension name: the latitude along "lat", the date along "time".
    daily = hydrokit.et(0.23, t.lat, date=t.time, temperature=t, humidity=70, sunshine=8, wind=2)
    assert daily.dims == ("lat", "time")
    one = hydrokit.et(0.23, 50.0, 2, 2024, 6, 2, 11.0, 70, 8, 2)
    assert daily.sel(lat=50.0, time="2024-06-02").item() == one
    pytest.importorskip("dask")
    lazy = hydrokit.es(t.chunk({"time": 1}))
    assert lazy.chunks is not None and numpy.array_equal(lazy.values, vapour.values)


def test_dask_chunks_carry_their_coordinates_inside_their_tasks():
    # Latitudes and dates as chunks of their own would be dependencies that some other worker
    # holds, and the scheduler would move a chunk's weather there to compute it.
    xarray = pytest.importorskip("xarray")
    dask = pytest.importorskip("dask")
    rng = numpy.random.default_rng(7)
    time = pandas.date_range("2023-12-30", periods=9, freq="D")
    coords = {"time": time, "lat": numpy.linspace(40.0, 60.0, 5), "lon": numpy.arange(4.0)}
    weather = xarray.Dataset({name: (("time", "lat", "lon"),
                                     rng.uniform(low, high, (9, 5, 4)).astype(numpy.float32))
                              for name, low, high in [("t", -5, 30), ("rh", 20, 100),
                                                      ("sunshine", 0, 14), ("wind", 0, 8)]},
                             coords=coords)
    lazy = weather.chunk({"time": 4, "lat": 2, "lon": 3})
    # Chunked differently, one is rechunked to the others; a plain numpy albedo along "lon"
    # broadcasts by position and is sliced to each chunk.
    lazy["wind"] = weather["wind"].chunk({"time": 9, "lat": 5, "lon": 1})

    def daily(w):
        return hydrokit.et(numpy.array([0.2, 0.23, 0.25, 0.3]), w.lat, date=w.time,
                           temperature=w.t, humidity=w.rh, sunshine=w.sunshine, wind=w.wind)

    result = daily(lazy)
    graph = dict(result.data.__dask_graph__())
    blocks = {key: name for name in weather.data_vars
              for key in dask.core.flatten(lazy[name].data.__dask_keys__())}

    def sources(key):
        """The weather blocks and the leaves that the task of `key` needs."""
        if key in blocks:
            return {key}
        below = dask.core.get_dependencies(graph, key)
        return set().union(*map(sources, below)) if below else {key}

    for key in dask.core.flatten(result.data.__dask_keys__()):
        found = sources(key)
        assert found <= blocks.keys() and {blocks[k] for k in found} == set(weather.data_vars)
    assert result.chunks is not None
    assert result.compute(scheduler="sync").identical(daily(weather))
    # Integer results too, and a dask argument of extent 1 along a broadcast axis.
    days = xarray.DataArray(numpy.arange(1, 40).reshape(1, 39), dims=("y", "x"))
    month = xarray.DataArray(numpy.array([[1], [2], [13]]), dims=("m", "y"))
    lazy = hydrokit.doy(2024, month, days.chunk({"x": 7}))
    assert lazy.dtype == numpy.int32 and lazy.chunks is not None
    assert lazy.compute(scheduler="sync").identical(hydrokit.doy(2024, month, days))


def test_version_is_the_cmake_project_s():
    source = pathlib.Path(os.environ.get("HYDROKIT_SOURCE", pathlib.Path(__file__).parents[2]))
    project = re.search(r"project\(hydrokit VERSION ([0-9.]+)",
                        (source / "CMakeLists.txt").read_text()).group(1)
    assert hydrokit.__version__ == project


def test_descriptive_names_and_the_short_ones():
    pairs = {"es": "saturation_vapour_pressure", "de": "vapour_pressure_slope",
             "ea": "actual_vapour_pressure", "l": "latent_heat", "f": "wind_function",
             "doda": "sun_distance_ratio", "d": "declination", "omega": "sunset_hour_angle",
             "qa": "extraterrestrial_radiation", "s": "net_radiation"}
    for short, long in pairs.items():
        assert getattr(hydrokit, short) is getattr(hydrokit, long)
    assert not hasattr(hydrokit, "np")
    assert hydrokit.day_length(196, 0.0) == 12.0
    namespace = {}
    exec("from hydrokit import *", namespace)
    assert "np" not in namespace and "day_length" in namespace
