# SPDX-License-Identifier: MIT
"""The reference evapotranspiration functions: the C++ routines' bits, dates and days of the year
alike, pandas and xarray types kept, the same results on any number of threads."""

import os
import subprocess

import numpy
import pytest

import hydrokit

pandas = pytest.importorskip("pandas")

REFERENCE = os.environ.get("HYDROKIT_REFET_REFERENCE")


def reference(lines):
    """The C++ routines' results for lines of 'routine arguments...'."""
    done = subprocess.run([REFERENCE], input="".join(lines), capture_output=True, text=True,
                          check=True)
    return numpy.array([float(v) for v in done.stdout.split()])


def days(n, seed=56):
    """Station-days over every latitude and season, with a NaN here and there."""
    random = numpy.random.default_rng(seed)
    d = {
        "latitude": random.uniform(-90, 90, n), "elevation": random.uniform(0, 3000, n),
        "j": random.integers(1, 367, n).astype(float), "tmin": random.uniform(-30, 30, n),
        "ea": random.uniform(0.05, 3, n), "rs": random.uniform(0, 30, n),
        "u2": random.uniform(0, 8, n),
    }
    d["tmax"] = d["tmin"] + random.uniform(0, 18, n)
    for k, key in enumerate(("tmax", "latitude", "rs")):
        d[key][7 + 11 * k] = numpy.nan
    return d


def same_bits(a, b):
    a, b = numpy.asarray(a, dtype=float), numpy.asarray(b, dtype=float)
    return a.shape == b.shape and bool(numpy.all((a.view(numpy.int64) == b.view(numpy.int64))
                                                 | (numpy.isnan(a) & numpy.isnan(b))))


def text(*values):
    return " ".join(repr(float(v)) for v in values)


@pytest.mark.skipif(REFERENCE is None, reason="HYDROKIT_REFET_REFERENCE not set")
def test_every_method_gives_the_cpp_routines_bits():
    d = days(3000)
    lat, z, j, tmax, tmin, ea, rs, u2 = (d[k] for k in ("latitude", "elevation", "j", "tmax",
                                                        "tmin", "ea", "rs", "u2"))
    tmean = (tmax + tmin) / 2
    cases = [
        (hydrokit.fao56_daily(tmax=tmax, tmin=tmin, ea=ea, rs=rs, wind=u2, latitude=lat,
                              elevation=z, date=j),
         ["fao56_daily " + text(*row) + "\n" for row in zip(lat, z, j, tmax, tmin, ea, rs, u2)]),
        (hydrokit.hargreaves_samani(tmax=tmax, tmin=tmin, latitude=lat, date=j),
         ["hargreaves_samani " + text(*row) + "\n" for row in zip(lat, j, tmax, tmin)]),
        (hydrokit.priestley_taylor(tmax=tmax, tmin=tmin, ea=ea, rs=rs, latitude=lat,
                                   elevation=z, date=j),
         ["priestley_taylor " + text(*row) + "\n" for row in zip(lat, z, j, tmax, tmin, ea, rs)]),
        (hydrokit.makkink(tmax=tmax, tmin=tmin, rs=rs, elevation=z),
         ["makkink " + text(*row) + "\n" for row in zip(z, tmax, tmin, rs)]),
        (hydrokit.oudin(tmean=tmean, latitude=lat, date=j),
         ["oudin " + text(*row) + "\n" for row in zip(lat, j, tmean)]),
        (hydrokit.hamon(tmean=tmean, latitude=lat, date=j),
         ["hamon " + text(*row) + "\n" for row in zip(lat, j, tmean)]),
        (hydrokit.refet.extraterrestrial_radiation(latitude=lat, date=j),
         ["extraterrestrial_radiation " + text(*row) + "\n" for row in zip(lat, j)]),
        (hydrokit.refet.actual_vapour_pressure_from_rh(tmax=tmax, tmin=tmin, rh_max=90.0, rh_min=40.0),
         ["actual_vapour_pressure_from_rh " + text(a, b, 90, 40) + "\n"
          for a, b in zip(tmax, tmin)]),
    ]
    for s, surface in enumerate(("short", "tall")):
        for c, clear_sky in enumerate(("pressure_and_water", "elevation")):
            cases.append((
                hydrokit.asce_daily(tmax=tmax, tmin=tmin, ea=ea, rs=rs, wind=u2, latitude=lat,
                                    elevation=z, date=j, surface=surface, clear_sky=clear_sky),
                ["asce_daily " + text(s, c, *row) + "\n"
                 for row in zip(lat, z, j, tmax, tmin, ea, rs, u2)]))
    for values, lines in cases:
        assert same_bits(values, reference(lines)), lines[0]


@pytest.mark.skipif(REFERENCE is None, reason="HYDROKIT_REFET_REFERENCE not set")
def test_an_hourly_series_is_the_span_form_on_the_same_hours():
    end = numpy.arange("2024-06-20T01:00", "2024-06-24T01:00", dtype="datetime64[h]")
    middle = end - numpy.timedelta64(30, "m")
    j = hydrokit.refet._day_of_year(middle)
    hour = (middle - middle.astype("datetime64[D]")) / numpy.timedelta64(1, "h")
    t = 15 + 8 * numpy.sin((hour - 9) / 24 * 2 * numpy.pi)
    ra = hydrokit.refet.extraterrestrial_radiation_period(latitude=50.8, longitude=4.35,
                                                    timezone_longitude=15, date=j, hour=hour)
    rs = ra * numpy.where(j == j[0], 0.4, 0.7)
    for name, surface in (("fao56_hourly", -1), ("asce_hourly", 1)):
        options = {} if surface < 0 else {"surface": "tall"}
        by_date = getattr(hydrokit, name)(
            temperature=t, ea=1.2, rs=rs, wind=2.0, latitude=50.8, longitude=4.35,
            timezone_longitude=15, elevation=100, date=end, night_relative_radiation=0.6,
            **options)
        by_day = getattr(hydrokit, name)(
            temperature=t, ea=1.2, rs=rs, wind=2.0, latitude=50.8, longitude=4.35,
            timezone_longitude=15, elevation=100, date=j, hour=hour,
            night_relative_radiation=0.6, **options)
        lines = [f"{name} {text(max(surface, 0), 0, 0.6, 50.8, 4.35, 15, 100, *row)}\n"
                 for row in zip(j, hour, t, [1.2] * len(j), rs, [2.0] * len(j))]
        assert same_bits(by_date, by_day)
        assert same_bits(by_date, reference(lines))


def test_dates_and_days_of_the_year_agree_and_threads_change_nothing():
    dates = pandas.date_range("1999-12-30", "2001-01-02", freq="D")
    j = numpy.asarray(dates.dayofyear, dtype=float)
    d = days(len(dates))
    arguments = {k: d[k] for k in ("tmax", "tmin", "ea", "rs")}
    arguments.update(wind=d["u2"], latitude=-33.9, elevation=40)
    by_index = hydrokit.fao56_daily(date=dates, **arguments)
    by_datetime64 = hydrokit.fao56_daily(date=dates.to_numpy(), **arguments)
    by_day = hydrokit.fao56_daily(date=j, **arguments, threads=1)
    by_threads = hydrokit.fao56_daily(date=j, **arguments, threads=7)
    assert same_bits(by_index, by_day) and same_bits(by_datetime64, by_day)
    assert same_bits(by_threads, by_day)
    # A missing date gives NaN in its element only.
    with_nat = dates.to_numpy().copy()
    with_nat[3] = numpy.datetime64("NaT")
    missing = hydrokit.fao56_daily(date=with_nat, **arguments)
    assert numpy.isnan(missing[3]) and same_bits(numpy.delete(missing, 3), numpy.delete(by_day, 3))


def test_broadcasting_scalars_and_types_in_give_the_same_types_out():
    one = hydrokit.fao56_daily(tmax=21.5, tmin=12.3, ea=1.409, rs=22.07, wind=10 / 3.6,
                               wind_height=10, latitude=50.8, elevation=100, date=187)
    assert isinstance(one, numpy.float64) and round(float(one), 2) == 3.88  # FAO-56 Example 18
    grid = hydrokit.refet.extraterrestrial_radiation(latitude=numpy.array([[-70.0], [0.0], [70.0]]),
                                               date=numpy.arange(1, 366))
    assert grid.shape == (3, 365) and not numpy.isnan(grid).any() and (grid >= 0).all()
    index = pandas.date_range("2024-01-01", periods=5, freq="D", name="day")
    series = pandas.Series([20.0, 21, 22, 23, 24], index=index)
    out = hydrokit.hargreaves_samani(tmax=series, tmin=series - 10, latitude=45.0, date=index)
    assert isinstance(out, pandas.Series) and out.index.equals(index)
    xarray = pytest.importorskip("xarray")
    tmean = xarray.DataArray(numpy.full((4, 3), 15.0), dims=("time", "lat"),
                             coords={"time": index[:4].to_numpy(), "lat": [-60.0, 0.0, 60.0]})
    out = hydrokit.oudin(tmean=tmean, latitude=tmean["lat"], date=tmean["time"])
    assert isinstance(out, xarray.DataArray) and out.dims == ("time", "lat")
    assert out["lat"].values.tolist() == [-60.0, 0.0, 60.0]
    expected = hydrokit.oudin(tmean=15.0, latitude=numpy.array([-60.0, 0.0, 60.0]),
                              date=numpy.asarray(index[:4].dayofyear, dtype=float)[:, None])
    assert same_bits(out.values, expected)


def test_dask_grids_give_the_in_memory_values_from_their_own_blocks():
    # Latitudes and dates travel inside each chunk's task, so a chunk needs only its weather.
    xarray = pytest.importorskip("xarray")
    dask = pytest.importorskip("dask")
    rng = numpy.random.default_rng(11)
    coords = {"lat": numpy.linspace(-60.0, 70.0, 5), "lon": numpy.arange(3.0),
              "time": pandas.date_range("2023-12-29", periods=8, freq="D")}
    weather = xarray.Dataset(
        {name: (("lat", "lon", "time"), rng.uniform(low, high, (5, 3, 8)))
         for name, low, high in [("tmax", 15, 35), ("tmin", -5, 14), ("ea", 0.3, 2.0),
                                 ("rs", 2, 30), ("wind", 0, 8)]}, coords=coords)
    lazy = weather.chunk({"lat": 2, "lon": 2, "time": 3})

    def daily(w):
        # The time-first dimension order of tmax is the result's.
        return hydrokit.fao56_daily(tmax=w.tmax.transpose("time", ...), tmin=w.tmin, ea=w.ea,
                                    rs=w.rs, wind=w.wind, latitude=w.lat, elevation=120.0,
                                    date=w.time)

    result = daily(lazy)
    assert result.chunks is not None and result.dims == ("time", "lat", "lon")
    graph = dict(result.data.__dask_graph__())
    blocks = {key for name in weather.data_vars
              for key in dask.core.flatten(lazy[name].data.__dask_keys__())}

    def sources(key):
        below = dask.core.get_dependencies(graph, key)
        return {key} if key in blocks or not below else set().union(*map(sources, below))

    for key in dask.core.flatten(result.data.__dask_keys__()):
        assert sources(key) <= blocks
    assert result.compute(scheduler="sync").identical(daily(weather))


def test_narrow_dtypes_and_strided_grids_give_the_bits_of_float64_copies():
    # Read where they lie: float32 and float16 weather, integer elevations and days, views of
    # every other element, a latitude column against a row of days; the bits of converting each
    # to a float64 copy first, on one thread and on many.
    d = days(4000, seed=9)
    narrow = {"tmax": d["tmax"].astype(numpy.float32), "tmin": d["tmin"].astype(numpy.float16),
              "ea": d["ea"].astype(numpy.float32), "rs": d["rs"],
              "wind": numpy.repeat(d["u2"], 2)[::2], "elevation": d["elevation"].astype(numpy.int16),
              "latitude": d["latitude"].astype(numpy.float32),
              "date": d["j"].astype(numpy.uint16)}
    wide = {k: numpy.array(v, dtype=numpy.float64) for k, v in narrow.items()}
    for threads in (1, 0):
        assert same_bits(hydrokit.fao56_daily(**narrow, threads=threads),
                         hydrokit.fao56_daily(**wide, threads=threads))
    assert same_bits(hydrokit.refet.saturation_vapour_pressure(temperature=narrow["tmin"]),
                     hydrokit.refet.saturation_vapour_pressure(temperature=wide["tmin"]))
    latitude = numpy.linspace(-60, 60, 50, dtype=numpy.float32)[:, None]
    tmean = numpy.asfortranarray(numpy.random.default_rng(3).uniform(-5, 30, (50, 365)))[:, ::-1]
    grid = hydrokit.oudin(tmean=tmean, latitude=latitude, date=numpy.arange(1, 366))
    flat = hydrokit.oudin(tmean=tmean.ravel(), latitude=numpy.repeat(latitude[:, 0], 365)
                          .astype(numpy.float64), date=numpy.tile(numpy.arange(1.0, 366), 50))
    assert grid.shape == (50, 365) and same_bits(grid.ravel(), flat)


def test_wrong_calls_say_what_is_wrong():
    with pytest.raises(TypeError):
        hydrokit.fao56_daily(21.5, 12.3, 1.4, 22.0, 2.0, 50.8, 100, 187)  # keywords only
    with pytest.raises(ValueError, match="surface"):
        hydrokit.asce_daily(tmax=20, tmin=10, ea=1, rs=20, wind=2, latitude=45, elevation=0,
                            date=180, surface="grass")
    with pytest.raises(ValueError, match="broadcast"):
        hydrokit.makkink(tmax=[20.0, 21.0], tmin=[10.0, 11.0, 12.0], rs=20.0, elevation=0)
    with pytest.raises(ValueError, match="one station"):
        hydrokit.fao56_hourly(temperature=numpy.ones((2, 3)), ea=1, rs=0, wind=2, latitude=0,
                              longitude=0, timezone_longitude=0, elevation=0, date=1, hour=0.5,
                              night_relative_radiation=0.5)


def test_the_stubs_type_keyword_calls_and_refuse_a_missing_quantity(tmp_path):
    pytest.importorskip("mypy")
    from test_stubs import mypy
    uses = ("import numpy\nimport hydrokit\n"
            "t = numpy.linspace(0, 30, 10)\n"
            "eto = hydrokit.fao56_daily(tmax=t + 8, tmin=t, ea=1.2, rs=20.0, wind=2.0,\n"
            "                           latitude=45.0, elevation=100.0, date=180, threads=1)\n"
            "ra = hydrokit.refet.extraterrestrial_radiation(latitude=t, date=numpy.datetime64("
            "'2024-06-21'))\n")
    done = mypy(uses, tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr
    done = mypy(uses + "hydrokit.oudin(tmean=t, latitude=45.0)\n", tmp_path)
    assert done.returncode == 1 and 'Missing named argument "date"' in done.stdout
