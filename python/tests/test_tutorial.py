# SPDX-License-Identifier: MIT
"""The Python section of docs/tutorial.md: its ```python blocks, saved as scripts as a reader
would save them, each run in a fresh process in a copy of the examples, and each block prints
exactly the ```text block that follows it. A block that starts a dask cluster keeps that under
`if __name__ == "__main__":` and is a script of its own.

    HYDROKIT_TUTORIAL_UPDATE=1 ... pytest test_tutorial.py

writes what the blocks printed into the tutorial instead, for authors; review the diff."""

import os
import re
import shutil
import subprocess
import sys

import pytest

from reports import EXAMPLES, SOURCE

TUTORIAL = SOURCE / "docs" / "tutorial.md"
SECTION = "## From Python:"
BLOCK = re.compile(r"```python\n(.*?)```\n\n```text\n(.*?)```\n", re.S)
STARTS_A_CLUSTER = re.compile(r"client_for\(|LocalCluster\(|Client\(")
GUARD = 'if __name__ == "__main__":'
# Printed between the blocks, to tell their outputs apart.
MARK = "--- end of a tutorial block ---\n"


def run_script(source, work, path):
    path.write_text(source, encoding="utf-8")
    # The cluster's workers import the example's functions too.
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(work), *sys.path]))
    done = subprocess.run([sys.executable, str(path)], cwd=work, env=env, capture_output=True,
                          text=True, timeout=300)
    assert done.returncode == 0, done.stderr[-3000:]
    return done.stdout


def test_the_python_section_prints_what_it_shows(tmp_path):
    pytest.importorskip("pandas")
    text = TUTORIAL.read_text(encoding="utf-8")
    blocks = list(BLOCK.finditer(text, text.index(SECTION)))
    assert blocks, "no python block with its output in the Python section"
    for block in blocks:
        if STARTS_A_CLUSTER.search(block.group(1)):
            assert GUARD in block.group(1), f"a block starts a cluster unguarded:\n{block[1]}"

    work = tmp_path / "hydro"
    shutil.copytree(EXAMPLES, work)
    # The blocks that start a cluster each saved alone, as the script a reader would make of
    # it (its workers import the script); the others one after the other in one script, since
    # each goes on from the one before.
    scripts = [[k] for k, block in enumerate(blocks) if STARTS_A_CLUSTER.search(block[1])]
    scripts.insert(0, [k for k in range(len(blocks)) if [k] not in scripts])
    printed = [""] * len(blocks)
    for n, script in enumerate(scripts):
        source = f"print({MARK!r}, end='')\n".join(blocks[k][1] for k in script)
        outputs = run_script(source, work, work / f"tutorial{n}.py").split(MARK)
        assert len(outputs) == len(script), outputs
        for k, output in zip(script, outputs):
            printed[k] = output

    if os.environ.get("HYDROKIT_TUTORIAL_UPDATE"):
        for block, output in reversed(list(zip(blocks, printed))):
            text = text[:block.start(2)] + output + text[block.end(2):]
        TUTORIAL.write_text(text, encoding="utf-8")
        return
    for block, output in zip(blocks, printed):
        assert output == block.group(2), block.group(1)
