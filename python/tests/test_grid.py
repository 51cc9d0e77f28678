# SPDX-License-Identifier: MIT
"""examples/grid_et.py on a small grid, on a LocalCluster of two workers: every cell's daily
evapotranspiration is bit for bit hydrokit.et on that cell's series alone, and every yearly
total the sum of that year's days in date order."""

import re
import subprocess
import sys

import numpy
import pytest

import hydrokit
from reports import EXAMPLES

xarray = pytest.importorskip("xarray")
pytest.importorskip("distributed")
pytest.importorskip("netCDF4")


def test_every_cell_is_the_module_on_that_cell_alone(tmp_path):
    done = subprocess.run([sys.executable, str(EXAMPLES / "grid_et.py"), "--rows", "7",
                           "--columns", "5", "--years", "3", "--chunk", "3", "--workers", "2"],
                          cwd=tmp_path, check=True, capture_output=True, text=True, timeout=300)
    # The sizes are said before the files are written, and they are what gets written.
    first = done.stdout.splitlines()[0]
    sizes = [float(mb) for mb in re.findall(r"about ([0-9.]+) MB", first)]
    assert first.startswith("weather.nc: 7 x 5 cells, 1095 days") and len(sizes) == 2, first
    for name, size in zip(["weather.nc", "et.nc"], sizes):
        assert abs((tmp_path / name).stat().st_size / 1e6 - size) < 0.2 * size + 0.1, name
    # Opened as anyone opens a NetCDF file: every weather variable a number, none a duration.
    weather = xarray.open_dataset(tmp_path / "weather.nc")
    for name in ["t", "rh", "sunshine", "wind"]:
        assert weather[name].dtype.kind == "f", (name, weather[name].dtype)
    result = xarray.open_dataset(tmp_path / "et.nc")
    assert result["et"].dims == ("time", "lat", "lon") and result["et"].shape == (1095, 7, 5)
    assert result["et_year"].dims == ("year", "lat", "lon")
    assert result["year"].values.tolist() == [2001, 2002, 2003]
    dates = weather["time"].to_index()
    for i in range(7):
        for k in range(5):
            cell = weather.isel(lat=i, lon=k)
            alone = hydrokit.et(0.23, float(weather["lat"][i]), 2.0, dates.year, dates.month,
                                dates.day, cell["t"].values, cell["rh"].values,
                                cell["sunshine"].values, cell["wind"].values)
            assert numpy.array_equal(result["et"].values[:, i, k], alone)
            assert result["et_highest"].values[i, k] == alone.max()
            for y, year in enumerate([2001, 2002, 2003]):
                total = 0.0
                for value in alone[dates.year == year]:
                    total = total + float(value)
                assert result["et_year"].values[y, i, k] == total


def _grid_et():
    sys.path.insert(0, str(EXAMPLES))
    try:
        import grid_et
    finally:
        sys.path.remove(str(EXAMPLES))
    return grid_et


@pytest.mark.parametrize("cells", [(), (1, 1), (3, 1), (2, 3)])
def test_yearly_totals_add_each_cells_days_in_date_order(cells):
    # Values of many magnitudes, so that adding them in any other order (numpy's pairwise sum
    # along a contiguous axis) gives other bits somewhere.
    rng = numpy.random.default_rng(5)
    days = 365 + 366 + 365
    daily = rng.random((days,) + cells) * 10.0 ** rng.integers(-4, 5, (days,) + cells)
    years = numpy.repeat(numpy.array([2003, 2004, 2005], dtype=numpy.int32), [365, 366, 365])
    totals = _grid_et().year_totals(daily, years)
    assert totals.shape == (3,) + cells
    expected = numpy.zeros((3,) + cells)
    for day in range(days):
        expected[years[day] - 2003] = expected[years[day] - 2003] + daily[day]
    assert numpy.array_equal(totals, expected)
    # The fixture tells the orders apart: each cell's days summed as one contiguous series.
    series = numpy.moveaxis(daily, 0, -1).reshape(-1, days)
    pairwise = [numpy.ascontiguousarray(cell[years == year]).sum() for cell in series
                for year in (2003, 2004, 2005)]
    assert pairwise != numpy.moveaxis(expected, 0, -1).reshape(-1).tolist()


def test_each_chunk_task_needs_only_its_own_weather_blocks(tmp_path):
    # Latitudes and dates as chunks of their own would be dependencies held by some other
    # worker, and the scheduler would move a chunk's weather there to compute it.
    dask = pytest.importorskip("dask")
    grid_et = _grid_et()
    path = tmp_path / "weather.nc"
    grid_et.write_weather(path, rows=7, columns=5, years=2, chunk=(3, 2))
    with grid_et.open_weather(path, (3, 2)) as weather:
        daily, yearly, highest = grid_et.evapotranspiration(weather)
        blocks = {name: {key[1:]: key for key in dask.core.flatten(
            weather[name].data.__dask_keys__())} for name in grid_et.WEATHER}
        assert daily.data.numblocks == (1, 3, 3) and yearly.data.numblocks == (1, 3, 3)
        assert highest.data.numblocks == (3, 3)
        # Each chunk's daily values, yearly totals and highest day come from one task, which
        # needs that chunk's four weather blocks alone.
        tasks = set()
        for part in (daily, yearly, highest):
            graph = dict(part.data.__dask_graph__())
            for key in dask.core.flatten(part.data.__dask_keys__()):
                (task,) = dask.core.get_dependencies(graph, key)
                assert task[1:] == (0,) + key[-2:], key
                assert dask.core.get_dependencies(graph, task) == {
                    blocks[name][task[1:]] for name in grid_et.WEATHER}, task
                tasks.add(task)
        assert len(tasks) == 9
        # The same values as computed at once from the weather in memory.
        names = ["et", "et_year", "et_highest"]
        lazy = xarray.Dataset(dict(zip(names, (daily, yearly, highest)))).compute(
            scheduler="sync")
        eager = xarray.Dataset(dict(zip(names, grid_et.evapotranspiration(weather.load()))))
    assert lazy.identical(eager)
