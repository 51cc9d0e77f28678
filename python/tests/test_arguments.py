# SPDX-License-Identifier: MIT
"""The element-wise functions: bit for bit the C++ routines on every element, whatever the
shapes, strides, dtypes and thread counts; numpy's broadcasting; pandas; arguments refused with
a message that names them; the GIL released while a loop runs."""

import os
import subprocess
import threading
import time

import numpy
import pandas
import pytest

import hydrokit

REFERENCE = os.environ.get("HYDROKIT_REFERENCE")

# Each routine's arguments: True for an integer (date or ordinal day), False for a real.
ROUTINES = {
    "es": [False], "de": [False], "l": [False], "ea": [False, False], "f": [False, False],
    "doda": [True], "d": [True], "omega": [True, False], "np": [True, False],
    "qa": [True, False], "s": [True, False, False, False, False, False],
    "et": [False, False, False, True, True, True, False, False, False, False], "doy": [True] * 3,
}


def arguments(name, count, rng):
    """Random arguments of routine `name`, over the ranges of the weather and beyond them."""
    ranges = {
        "es": [(-60, 60)], "de": [(-60, 60)], "l": [(-60, 60)], "ea": [(-40, 50), (-5, 120)],
        "f": [(0, 20), (0.005, 20)], "doda": [(-400, 800)], "d": [(-400, 800)],
        "omega": [(-10, 380), (-90, 90)], "np": [(-10, 380), (-90, 90)],
        "qa": [(-10, 380), (-90, 90)],
        "s": [(1, 366), (0, 1), (-80, 80), (-30, 45), (0, 100), (0, 18)],
        "et": [(0, 1), (-80, 80), (0.5, 12), (-3000, 3000), (1, 14), (-5, 40), (-30, 45),
               (0, 110), (0, 18), (0, 15)],
        "doy": [(-3000, 3000), (1, 14), (-5, 40)],
    }[name]
    return [rng.integers(low, high, count, dtype=numpy.int32) if integer
            else rng.uniform(low, high, count) for integer, (low, high) in
            zip(ROUTINES[name], ranges)]


def reference(name, columns):
    """What the C++ routine gives for each row of `columns`, as bits."""
    if not REFERENCE:
        pytest.skip("HYDROKIT_REFERENCE names no reference program")
    lines = []
    for row in zip(*columns):
        fields = [str(int(v)) if integer else float(v).hex()
                  for v, integer in zip(row, ROUTINES[name])]
        lines.append(" ".join([name, *fields]))
    done = subprocess.run([REFERENCE], input="\n".join(lines) + "\n", capture_output=True,
                          text=True, check=True)
    if name == "doy":
        return [int(v) for v in done.stdout.split()]
    return [float.fromhex(v).hex() for v in done.stdout.split()]


def bits(values):
    return [float(v).hex() for v in values]


@pytest.mark.parametrize("name", ROUTINES)
def test_every_element_is_the_routine_s_value(name):
    rng = numpy.random.default_rng(sum(map(ord, name)))
    columns = arguments(name, 4000, rng)
    computed = getattr(hydrokit, "day_length" if name == "np" else name)(*columns)
    expected = reference(name, columns)
    if name == "doy":
        assert computed.dtype == numpy.int32 and computed.tolist() == expected
    else:
        assert computed.dtype == numpy.float64 and bits(computed) == expected


def test_et_keeps_the_bits_where_days_and_latitudes_repeat():
    # Elements that meet a day and a latitude again take the astronomy computed before.
    rng = numpy.random.default_rng(11)
    columns = arguments("et", 6000, rng)
    latitudes = numpy.array([52.1, -33.9, 0.0, -0.0, 78.2])  # 78.2: polar days and nights
    columns[1] = latitudes[rng.integers(0, len(latitudes), 6000)]
    columns[3] = rng.integers(1999, 2002, 6000, dtype=numpy.int32)
    columns[4] = rng.integers(1, 3, 6000, dtype=numpy.int32)
    columns[5] = rng.integers(0, 4, 6000, dtype=numpy.int32)
    for threads in (1, 0):
        assert bits(hydrokit.et(*columns, threads=threads)) == reference("et", columns)
    # A grid of days of rows of cells: runs of a date and a latitude longer than the module's
    # blocks, the same latitude either side of a change of day, and 0 beside -0.
    shape = (3, 4, 300)
    grid = [0.23, numpy.array([52.1, 0.0, -0.0, 52.1])[None, :, None], 2.0,
            numpy.full((3, 1, 1), 2001, dtype=numpy.int32),
            numpy.full((3, 1, 1), 6, dtype=numpy.int32),
            numpy.arange(20, 23, dtype=numpy.int32)[:, None, None],
            *(rng.uniform(low, high, shape)
              for low, high in ((-5, 40), (0, 110), (0, 18), (0, 15)))]
    flat = [numpy.broadcast_to(c, shape).ravel() for c in grid]
    assert bits(hydrokit.et(*grid, threads=1).ravel()) == reference("et", flat)


def test_shapes_strides_and_threads_give_the_same_bits():
    rng = numpy.random.default_rng(5)
    columns = arguments("et", 200_000, rng)
    flat = hydrokit.et(*columns, threads=1)
    for threads in (0, 3, 16):
        assert numpy.array_equal(hydrokit.et(*columns, threads=threads), flat, equal_nan=True)
    # Reshaped, then every other element of a view twice as long, column-major (numpy `order="F"`).
    shaped = [c.reshape(400, 500) for c in columns]
    assert numpy.array_equal(hydrokit.et(*shaped).ravel(), flat, equal_nan=True)
    strided = []
    for c in shaped:
        wide = numpy.zeros((400, 1000), dtype=c.dtype, order="F")
        wide[:, ::2] = c
        strided.append(wide[:, ::2])
    assert numpy.array_equal(hydrokit.et(*strided).ravel(), flat, equal_nan=True)
    backwards = [c[::-1] for c in columns]
    assert numpy.array_equal(hydrokit.et(*backwards), flat[::-1], equal_nan=True)


def test_covstat_gives_the_same_bits_in_every_layout():
    # C order and slices are read where they lie, other dtypes converted; all one result.
    rng = numpy.random.default_rng(8)
    x = rng.normal(3, 2, (1000, 7)) * numpy.logspace(-3, 3, 7)
    dx = rng.uniform(0.1, 3, (1000, 7))
    expected = hydrokit.covstat(numpy.asfortranarray(x), numpy.asfortranarray(dx))
    wide_x, wide_dx = numpy.zeros((2000, 15)), numpy.ones((2000, 15))
    wide_x[::2, 1::2], wide_dx[::2, 1::2] = x, dx
    unaligned = numpy.frombuffer(b"\0" + x.tobytes(), dtype=numpy.float64, offset=1)
    layouts = [(x, dx), (wide_x[::2, 1::2], wide_dx[::2, 1::2]), (x[::-1], dx[::-1]),
               (unaligned.reshape(x.shape), dx), (numpy.broadcast_to(x[:1], x.shape), dx),
               (x.astype(numpy.float32), dx.astype(numpy.float16))]
    for a, b in layouts:
        got = hydrokit.covstat(a, b)
        want = hydrokit.covstat(numpy.asfortranarray(a, dtype=numpy.float64),
                                numpy.asfortranarray(b, dtype=numpy.float64))
        for g, w in zip(got, want):
            assert bits(numpy.ravel(g)) == bits(numpy.ravel(w))
    for g, w in zip(hydrokit.covstat(x, dx), expected):
        assert bits(numpy.ravel(g)) == bits(numpy.ravel(w))


def test_broadcasting_follows_numpy():
    latitude = numpy.array([-30.0, 0.0, 45.0, 60.0]).reshape(4, 1)
    day = numpy.arange(1, 32, dtype=numpy.int32)
    t = numpy.linspace(-5, 30, 31)
    grid = hydrokit.et(0.23, latitude, 2.0, 2001, 7, day, t, 70.0, 8.0, 2.0)
    assert grid.shape == (4, 31)
    for i in range(4):
        for k in (0, 17, 30):
            one = hydrokit.et(0.23, latitude[i, 0], 2.0, 2001, 7, day[k], t[k], 70, 8, 2)
            assert grid[i, k] == one
    assert hydrokit.es([[1.0], [2.0]]).shape == (2, 1)
    assert hydrokit.es(numpy.empty((0, 3))).shape == (0, 3)


def test_scalars_give_numpy_scalars_and_any_real_dtype_is_taken():
    worked = hydrokit.et(0.23, 50, 2, 1, 7, 15, 20, 70, 8, 2)
    assert isinstance(worked, numpy.float64) and f"{worked:.3g}" == "3.84"
    assert isinstance(hydrokit.doy(2000, 3, 1), numpy.int32) and hydrokit.doy(2000, 3, 1) == 61
    t = numpy.array([0, 10, 20, 30], dtype=numpy.int64)
    assert numpy.array_equal(hydrokit.es(t), hydrokit.es(t.astype(numpy.float64)))
    t32 = numpy.array([0.1, 10.7], dtype=numpy.float32)
    assert numpy.array_equal(hydrokit.es(t32), hydrokit.es(t32.astype(numpy.float64)))
    assert numpy.array_equal(hydrokit.doy(numpy.array([2000], dtype=numpy.uint16), 3, 1), [61])


@pytest.mark.parametrize("dtype", ["float32", "float16", "int8", "int16", "int32", "uint8",
                                   "uint16", "uint32", "int64", "uint64", "bool", ">f4", ">f8",
                                   "longdouble"])
def test_every_real_dtype_gives_the_bits_of_converting_it_first(dtype):
    # Read where they lie (strided, in a view of every third element) or converted first, as
    # float64 would be: the same bits either way, special values included.
    rng = numpy.random.default_rng(4)
    values = numpy.concatenate([rng.uniform(-40, 60, 3000), [0.0, -0.0, numpy.inf, -numpy.inf,
                                                              numpy.nan, 6e-8, -6e-5, 65504]])
    with numpy.errstate(invalid="ignore", over="ignore"):
        wide = numpy.repeat(values, 3).astype(dtype)
    column = wide[::3]
    as_float = column.astype(numpy.float64)
    assert bits(hydrokit.es(column)) == bits(hydrokit.es(as_float))
    weather = [c[:3000] for c in arguments("et", 3000, rng)]
    expected = hydrokit.et(*weather[:6], as_float[:3000], *weather[7:])
    assert bits(hydrokit.et(*weather[:6], column[:3000], *weather[7:])) == bits(expected)


def test_integer_dtypes_of_dates_are_read_as_they_are():
    rng = numpy.random.default_rng(6)
    year, month, day = (rng.integers(low, high, 5000) for low, high in
                        ((1900, 2100), (1, 14), (0, 32)))
    expected = hydrokit.doy(year.astype(numpy.int32), month.astype(numpy.int32),
                            day.astype(numpy.int32))
    for dtype in ("int16", "uint16", "int64", "uint32", "uint64", ">i4"):
        assert numpy.array_equal(hydrokit.doy(year.astype(dtype), month.astype("int8"),
                                              day.astype("uint8")), expected)


def test_pandas_series_give_series_on_their_index():
    days = pandas.date_range("2023-06-01", periods=5, freq="D")
    weather = pandas.DataFrame({"t": [14.0, 16.5, 18.0, 12.2, 15.1], "rh": [80, 72, 65, 90, 77]},
                               index=days)
    vapour = hydrokit.ea(weather["t"], weather["rh"])
    assert isinstance(vapour, pandas.Series) and vapour.index.equals(days)
    assert numpy.array_equal(vapour.to_numpy(), hydrokit.ea(weather["t"].to_numpy(),
                                                            weather["rh"].to_numpy()))
    daily = hydrokit.et(0.23, 52.1, 2.0, days.year, days.month, days.day, weather["t"],
                        weather["rh"], 6.0, 3.0)
    assert isinstance(daily, pandas.Series) and daily.index.equals(days)


@pytest.mark.parametrize("call, error, message", [
    (lambda: hydrokit.ea([1.0, 2.0, 3.0], [50.0, 60.0]), ValueError,
     "hydrokit.actual_vapour_pressure: argument 'humidity' of shape (2,) does not broadcast "
     "with the shape (3,)"),
    (lambda: hydrokit.et(0.23, 50, 2, 2001, 7.0, 15, 20, 70, 8, 2), TypeError,
     "hydrokit.et: argument 'month' must hold integers, not dtype float64"),
    (lambda: hydrokit.et(0.23, 50, 2, 2001, 7, 15, "20", 70, 8, 2), TypeError,
     "hydrokit.et: argument 'temperature' must hold real numbers"),
    (lambda: hydrokit.es([1 + 2j]), TypeError, "argument 'temperature' must hold real numbers"),
    (lambda: hydrokit.es(None), TypeError, "argument 'temperature' must hold real numbers"),
    (lambda: hydrokit.doy(2 ** 31, 1, 1), ValueError,
     "hydrokit.doy: argument 'year' holds 2147483648, outside the 32-bit integer range"),
    (lambda: hydrokit.doy(1, [1, -2 ** 31 - 1], 1), ValueError, "argument 'month' holds"),
    (lambda: hydrokit.es(1.0, threads=-1), ValueError,
     "hydrokit.saturation_vapour_pressure: argument 'threads'"),
    (lambda: hydrokit.running_mean(numpy.ones(1000), 0), ValueError,
     "hydrokit.running_mean: argument 'years' is 0: a window must be from 1 to 5883516 years"),
    (lambda: hydrokit.running_mean(numpy.ones(1000), 5883517), ValueError,
     "argument 'years' is 5883517"),
    (lambda: hydrokit.running_mean(numpy.ones(1000), 1.0), TypeError,
     "argument 'years' must hold integers"),
    (lambda: hydrokit.running_mean(numpy.ones((2, 400)), 1), ValueError,
     "argument 'residuals' must be of shape one-dimensional"),
    (lambda: hydrokit.linfit([1.0, 2.0, 3.0], [1.0, 2.0]), ValueError,
     "hydrokit.linfit: argument 'y' must be of shape (3,), not (2,)"),
    (lambda: hydrokit.covstat(numpy.ones(3), numpy.ones(3)), ValueError,
     "hydrokit.covstat: argument 'x' must be two-dimensional"),
    (lambda: hydrokit.covstat(numpy.ones((3, 2)), numpy.ones((2, 3))), ValueError,
     "hydrokit.covstat: argument 'dx' must have the shape (3, 2) of x, not (2, 3)"),
    (lambda: hydrokit.monthly_pet(800, numpy.ones(11), numpy.ones(12), [30] * 12), ValueError,
     "hydrokit.monthly_pet: argument 'temperature' must be of shape (12,), not (11,)"),
    (lambda: hydrokit.monthly_pet(800, numpy.ones(12), numpy.ones(12), [2 ** 30] * 12),
     ValueError, "argument 'days' holds 1073741824 for month 2"),
    (lambda: hydrokit.monthly_pet([800, 900], numpy.ones(12), numpy.ones(12), [30] * 12),
     ValueError, "argument 'precipitation' must be one number"),
])
def test_bad_arguments_are_named(call, error, message):
    with pytest.raises(error) as caught:
        call()
    assert message in str(caught.value)


def test_the_running_mean_leaves_nan_until_its_window_is_full():
    rng = numpy.random.default_rng(3)
    x = numpy.round(rng.normal(0, 1, 1000), 3)
    z = hydrokit.running_mean(x, 2)
    assert numpy.isnan(z[:729]).all() and not numpy.isnan(z[729:]).any()
    for k in (729, 850, 999):
        total = 0.0
        for v in x[k - 729:k + 1]:
            total = total + float(v)
        assert z[k] == total / 730
    assert numpy.isnan(hydrokit.running_mean(x[:364], 1)).all()
    assert hydrokit.running_mean([], 1).shape == (0,)


def test_the_gil_is_released_while_a_loop_runs():
    columns = arguments("et", 3_000_000, numpy.random.default_rng(2))
    events = []

    def call():
        events.append("call")
        hydrokit.et(*columns, threads=1)
        events.append("return")

    worker = threading.Thread(target=call)
    worker.start()
    while worker.is_alive():
        events.append("main")
        time.sleep(0.0005)
    worker.join()
    # The main thread went on while the call ran: its steps fall between the call and its
    # return. Were the GIL held, only the switches at the call's edges could let a step or two in.
    assert events.count("return") == 1
    inside = events[events.index("call"):events.index("return")].count("main")
    assert inside > 5, f"{inside} steps of the main thread during the call"
