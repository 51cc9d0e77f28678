# SPDX-License-Identifier: MIT
"""Builds the Python module hydrokit (pyproject.toml says how to install it).

The extension compiles the routine sources it needs with the flags that keep their results bit
for bit those of the programs: no contraction into fused multiply-adds, no fast-math.
"""

import os
import pathlib
import re

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

root = pathlib.Path(__file__).parent.resolve()
os.chdir(root)

# The version is the CMake project's.
version = re.search(r"project\(hydrokit VERSION ([0-9.]+)",
                    (root / "CMakeLists.txt").read_text()).group(1)

# The routine libraries, standard library only: not the programs nor the record I/O layer.
# Each folder's sources, with its public headers under <folder>/include; the internal threads
# unit, included from the top of the tree as "threads/threads.h".
folders = ["fp", "math", "calendar", "penman", "monpet", "covstat", "linfit", "movavg", "refet"]
routines = ["fp/flags.cpp", "math/exp_log.cpp", "math/exp_log_tables.cpp", "math/limbs.cpp",
            "math/wide_float.cpp", "math/trig.cpp", "calendar/doy.cpp", "penman/formulas.cpp",
            "monpet/monthly_pet.cpp", "covstat/covstat.cpp", "linfit/linfit.cpp",
            "movavg/running_mean.cpp", "threads/threads.cpp", "refet/atmosphere.cpp",
            "refet/radiation.cpp", "refet/soil_heat.cpp", "refet/reference_et.cpp",
            "refet/low_data.cpp"]

# setuptools' build and metadata folders go where CMake's builds go, out of the sources.
work = "build/setuptools"
os.makedirs(work, exist_ok=True)

setup(
    version=version,
    packages=["hydrokit"],
    package_dir={"": "python"},
    package_data={"hydrokit": ["py.typed", "__init__.pyi", "refet.pyi"]},
    ext_modules=[
        Pybind11Extension(
            "hydrokit._hydrokit",
            ["python/hydrokit_module.cpp", "python/refet_bindings.cpp", *routines],
            include_dirs=[".", *(f"{folder}/include" for folder in folders)],
            cxx_std=20,
            extra_compile_args=["-std=c++20", "-ffp-contract=off", "-fno-fast-math", "-O2"],
            define_macros=[("HYDROKIT_VERSION", f'"{version}"')],
        )
    ],
    cmdclass={"build_ext": build_ext},
    options={"build": {"build_base": work}, "egg_info": {"egg_base": work}},
    zip_safe=False,
)
