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
            for y, year in enumerate([2001, 2002, 2003]):
                total = 0.0
                for value in alone[dates.year == year]:
                    total = total + float(value)
                assert result["et_year"].values[y, i, k] == total
