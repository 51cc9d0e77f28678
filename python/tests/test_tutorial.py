# SPDX-License-Identifier: MIT
"""The Python section of docs/tutorial.md: its ```python blocks run in order, in one namespace,
in a copy of the examples, and each prints exactly the ```text block that follows it.

    HYDROKIT_TUTORIAL_UPDATE=1 ... pytest test_tutorial.py

writes what the blocks printed into the tutorial instead, for authors; review the diff."""

import contextlib
import io
import os
import re
import shutil
import sys

import pytest

from reports import EXAMPLES, SOURCE

TUTORIAL = SOURCE / "docs" / "tutorial.md"
SECTION = "## From Python:"
BLOCK = re.compile(r"```python\n(.*?)```\n\n```text\n(.*?)```\n", re.S)


def test_the_python_section_prints_what_it_shows(tmp_path, monkeypatch):
    pytest.importorskip("pandas")
    text = TUTORIAL.read_text(encoding="utf-8")
    start = text.index(SECTION)
    blocks = list(BLOCK.finditer(text, start))
    assert blocks, "no python block with its output in the Python section"

    work = tmp_path / "hydro"
    shutil.copytree(EXAMPLES, work)
    monkeypatch.chdir(work)
    monkeypatch.syspath_prepend(str(work))
    # The cluster's workers import the example's functions too.
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join([str(work), *sys.path]))
    namespace = {"__name__": "tutorial"}
    printed = []
    for block in blocks:
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            exec(compile(block.group(1), f"{TUTORIAL}:python block", "exec"), namespace)
        printed.append(out.getvalue())

    if os.environ.get("HYDROKIT_TUTORIAL_UPDATE"):
        for block, output in reversed(list(zip(blocks, printed))):
            text = text[:block.start(2)] + output + text[block.end(2):]
        TUTORIAL.write_text(text, encoding="utf-8")
        return
    for block, output in zip(blocks, printed):
        assert output == block.group(2), block.group(1)
