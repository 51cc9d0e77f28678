# SPDX-License-Identifier: MIT
"""Builds the Python module hydrokit (pyproject.toml says how to install it).

The extension compiles the routine sources it needs with the flags that keep their results bit
for bit those of the programs: no contraction into fused multiply-adds, no fast-math.
"""

import os
import pathlib
import platform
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
# and cpu units, included from the top of the tree as "threads/threads.h" and "cpu/cpu.h".
folders = ["fp", "math", "calendar", "penman", "monpet", "covstat", "linfit", "movavg", "refet"]
routines = ["fp/flags.cpp", "math/exp_log.cpp", "math/exp_log_tables.cpp", "math/limbs.cpp",
            "math/wide_float.cpp", "math/trig.cpp", "math/arrays.cpp", "calendar/doy.cpp",
            "penman/formulas.cpp", "monpet/monthly_pet.cpp", "covstat/covstat.cpp",
            "linfit/linfit.cpp", "movavg/running_mean.cpp", "threads/threads.cpp", "cpu/cpu.cpp",
            "refet/atmosphere.cpp", "refet/radiation.cpp", "refet/soil_heat.cpp",
            "refet/reference_et.cpp", "refet/low_data.cpp"]

flags = ["-std=c++20", "-ffp-contract=off", "-fno-fast-math", "-O2"]
include_dirs = [".", *(f"{folder}/include" for folder in folders)]
version_macro = [("HYDROKIT_VERSION", f'"{version}"')]

# The math arrays' vector kernels on x86-64, as math/CMakeLists.txt lists them: each unit selects
# its instruction set itself and runs only where the processor has it. Elsewhere the portable
# kernels serve.
if platform.machine().lower() in ("x86_64", "amd64"):
    routines += ["math/exp_log_avx2.cpp", "math/exp_log_avx512.cpp", "math/trig_avx2.cpp",
                 "math/trig_avx512.cpp"]
    kernel_macro = [("HYDROKIT_MATH_X86_KERNELS", "1")]
else:
    kernel_macro = []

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
            include_dirs=include_dirs,
            cxx_std=20,
            extra_compile_args=flags,
            define_macros=[*version_macro, *kernel_macro],
        )
    ],
    cmdclass={"build_ext": build_ext},
    options={"build": {"build_base": work}, "egg_info": {"egg_base": work}},
    zip_safe=False,
)
