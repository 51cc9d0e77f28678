# SPDX-License-Identifier: MIT
"""The type stubs: mypy accepts typical uses of the module and refuses a wrong one."""

import pathlib
import subprocess
import sys

import pytest

import hydrokit

pytest.importorskip("mypy")

USES = """
import numpy
import hydrokit

t = numpy.linspace(0, 30, 10)
daily: numpy.ndarray = hydrokit.et(0.23, 52.0, 2.0, 2024, 6, 1, t, 70.0, 8.0, 3.0)
one: float = hydrokit.et(0.23, 52.0, 2.0, 2024, 6, 1, 20.0, 70.0, 8.0, 3.0, threads=1)
day: numpy.int32 = hydrokit.doy(2024, 5, 21)
line = hydrokit.linfit([1.0, 2.0, 3.0], [2.0, 4.0, 6.1])
total: float = line.a + line.b * 4 + line.r2
residuals: numpy.ndarray = line.residuals
stats = hydrokit.covstat(numpy.ones((3, 2)), numpy.ones((3, 2)))
correlation: numpy.ndarray = stats.correlation
year = hydrokit.monthly_pet(800.0, t, t, [30] * 12)
rows: numpy.ndarray = year.running_sum + year.heat_index
means: numpy.ndarray = hydrokit.running_mean(t, 1, threads=2)
by_name: float = hydrokit.et(albedo=0.23, latitude=52.0, year=2024, month=6, day=1,
                             temperature=20.0, humidity=70.0, sunshine=8.0, wind=3.0)
dated: numpy.ndarray = hydrokit.et(0.23, 52.0, date=numpy.arange("2024-06-01", "2024-06-11",
                                   dtype="datetime64[D]"), temperature=t, humidity=70.0,
                                   sunshine=8.0, wind=3.0)
length: float = hydrokit.day_length(172, 52.0) + hydrokit.es(20.0) + hydrokit.wind_function(2.0)
version: str = hydrokit.__version__
"""


def mypy(source, tmp_path):
    path = tmp_path / "uses.py"
    path.write_text(source)
    package = str(pathlib.Path(hydrokit.__file__).parents[1])
    return subprocess.run([sys.executable, "-m", "mypy", "--no-incremental",
                           "--cache-dir", str(tmp_path / "cache"), str(path)],
                          capture_output=True, text=True, cwd=tmp_path,
                          env={"MYPYPATH": package, "PATH": "/usr/bin:/bin"})


def test_the_stubs_type_the_uses(tmp_path):
    done = mypy(USES, tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr


def test_the_stubs_refuse_a_missing_argument(tmp_path):
    done = mypy(USES + "hydrokit.ea(20.0)\n", tmp_path)
    assert done.returncode == 1 and "No overload variant" in done.stdout
    done = mypy(USES + "hydrokit.et(0.23, 52.0, temperature=20.0, humidity=70.0, sunshine=8.0, "
                "wind=3.0)\n", tmp_path)
    assert done.returncode == 1 and "No overload variant" in done.stdout
    done = mypy(USES + "hydrokit.np(1, 2.0)\n", tmp_path)
    assert done.returncode == 1 and 'has no attribute "np"' in done.stdout
