# SPDX-License-Identifier: MIT
"""What the tests share: running the toolkit's programs, reading their free-form input, and
writing numbers as the reports' fixed fields do, so that a report can be rebuilt from the module's
values and compared with the program's, character for character."""

import math
import os
import pathlib
import re
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("HYDROKIT_SOURCE", pathlib.Path(__file__).parents[2]))
BIN = pathlib.Path(os.environ.get("HYDROKIT_BIN", SOURCE / "build" / "default" / "bin"))
EXAMPLES = SOURCE / "examples"


def run(program, stdin, cwd=None, parameters=None):
    """The report that `program` writes for `stdin`, run in `cwd` with its parameter.txt."""
    path = BIN / program
    if not path.exists():
        pytest.skip(f"{path} is not built")
    if parameters is not None:
        (pathlib.Path(cwd) / "parameter.txt").write_text(parameters)
    done = subprocess.run([str(path)], input=stdin, capture_output=True, text=True, cwd=cwd,
                          check=False)
    assert done.returncode == 0, done.stderr
    return done.stdout


class FreeForm:
    """The programs' free-form reads: each read starts at a new record, takes as many records
    as its items need and drops the rest of its last record."""

    def __init__(self, text):
        self.records = text.splitlines()
        self.next = 0

    def read(self, *kinds):
        values = []
        while len(values) < len(kinds):
            tokens = [t for t in re.split(r"[ \t,]+", self.records[self.next]) if t]
            self.next += 1
            for token in tokens[:len(kinds) - len(values)]:
                kind = kinds[len(values)]
                values.append(int(token) if kind is int else real(token))
        return values


def real(token):
    return float(re.sub("[dD]", "e", token))


def special(value, width):
    if math.isnan(value):
        form = "NaN"
    elif value < 0:
        form = "-Infinity" if width >= 9 else "-Inf"
    else:
        form = "Infinity" if width >= 8 else "Inf"
    return form if len(form) <= width else None


def fit(form, width):
    """`form` right-aligned in `width` columns: without its 0 before the point when that alone
    makes it fit, else asterisks."""
    if form is not None and len(form) == width + 1:
        sign = "-" if form.startswith("-") else ""
        if form[len(sign):].startswith("0."):
            form = sign + form[len(sign) + 1:]
    if form is None or len(form) > width:
        return "*" * width
    return form.rjust(width)


def I(value, width, digits=0):  # noqa: E743 (the descriptor's name)
    value = int(value)
    return fit(("-" if value < 0 else "") + str(abs(value)).rjust(digits, "0"), width)


def F(value, width, decimals):
    value = float(value)
    if math.isnan(value) or math.isinf(value):
        return fit(special(value, width), width)
    return fit(f"{value:.{decimals}f}", width)


def E(value, width, digits):
    value = float(value)
    if math.isnan(value) or math.isinf(value):
        return fit(special(value, width), width)
    sign = "-" if math.copysign(1, value) < 0 else ""
    if value == 0:
        mantissa, exponent = "0" * digits, 0
    else:
        scientific = f"{abs(value):.{digits - 1}e}"
        significand, power = scientific.split("e")
        mantissa, exponent = significand.replace(".", ""), int(power) + 1
    power = f"{'-' if exponent < 0 else '+'}{abs(exponent):02d}"
    power = "E" + power if abs(exponent) <= 99 else power
    return fit(f"{sign}0.{mantissa}{power}", width)
