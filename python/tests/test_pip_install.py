# SPDX-License-Identifier: MIT
"""`python3 -m pip install --no-build-isolation .` from the source tree, offline, into a virtual
environment that sees Debian's numpy: the installed module gives the bits of the built one."""

import json
import os
import subprocess
import venv

import numpy

import hydrokit
from reports import SOURCE

CHECK = """
import json, sys, numpy, hydrokit
t = numpy.linspace(-20, 40, 601)
print(json.dumps({
    "file": hydrokit.__file__,
    "et": [float(v).hex() for v in hydrokit.et(0.23, 52, 2, 2023, 6, 21, t, 70, 9, 3)],
    "typed": __import__("importlib.resources").resources.files("hydrokit")
             .joinpath("py.typed").is_file(),
}))
"""


def test_pip_installs_the_module_from_the_source_tree(tmp_path):
    environment = tmp_path / "env"
    venv.EnvBuilder(system_site_packages=True, with_pip=False).create(environment)
    python = environment / "bin" / "python"
    # Debian's pip, from the system's packages that the environment sees, installs into it.
    pip = [str(python), "-m", "pip"]
    # Nothing but the environment: not the module of the build that the tests import.
    alone = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    done = subprocess.run([*pip, "install", "--no-build-isolation", "--no-index", str(SOURCE)],
                          capture_output=True, text=True, cwd=tmp_path, check=False, env=alone)
    assert done.returncode == 0, done.stdout + done.stderr

    result = subprocess.run([str(python), "-c", CHECK], capture_output=True, text=True,
                            cwd=tmp_path, check=True, env=alone)
    installed = json.loads(result.stdout)
    assert installed["file"].startswith(str(environment))
    assert installed["typed"]
    t = numpy.linspace(-20, 40, 601)
    assert installed["et"] == [float(v).hex() for v in
                               hydrokit.et(0.23, 52, 2, 2023, 6, 21, t, 70, 9, 3)]
