#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seeds of the fuzz targets from the examples and the golden cases, one folder per
target, DIR/<target>/, each seed named by the SHA-1 of its content as libFuzzer names inputs:

    /usr/bin/python3 fuzz/seed_corpus.py [DIR]      # DIR defaults to build/fuzz/seeds

The seeds are not the committed corpus, fuzz/corpus/<target>/: that corpus is kept minimal,
merged with libFuzzer's -merge=1 -use_counters=0 from the committed inputs, these seeds and the inputs of longer
runs, so that it holds only inputs that reach code the others do not; do not give fuzz/corpus as DIR. Run this
again when a program or a case is added, then refresh the corpus as the top of
fuzz/CMakeLists.txt shows.

Seeds of the layer's targets are laid out as each target takes its bytes (see its source)."""
import hashlib
import pathlib
import re
import struct
import sys

root = pathlib.Path(__file__).resolve().parent.parent
out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build" / "fuzz" / "seeds"

# The programs: the folder of their golden cases, and whether they read parameter.txt.
programs = {
    "yearday": ("calendar", False),
    "penman": ("penman", False),
    "monpet": ("monpet", False),
    "covstat": ("covstat", False),
    "linfit": ("linfit", True),
    "movavg": ("movavg", True),
}

def put(target, data):
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


def sections(case):
    """The stdin and parameter.txt sections of a golden case."""
    found, name = {}, None
    for line in case.read_bytes().splitlines(keepends=True):
        m = re.match(rb"--- (\S+)", line)
        if m and m.group(1) in (b"stdin", b"parameter.txt", b"stdout", b"stderr", b"status"):
            name = m.group(1).decode()
            found[name] = b""
        elif name:
            found[name] += line
    return found.get("stdin", b""), found.get("parameter.txt")


texts = []
for program, (folder, parameters) in programs.items():
    runs = []
    example = root / "examples" / f"{program}.in"
    if example.exists():
        parameter = root / "examples" / f"{program}.parameter.txt"
        runs.append((example.read_bytes(), parameter.read_bytes() if parameter.exists() else None))
    for case in sorted((root / folder / "e2e").glob("*.case")):
        runs.append(sections(case))
    for stdin, parameter in runs:
        texts.append(stdin)
        put(program, (parameter or b"") + b"|" + stdin if parameters else stdin)

for text in texts:
    # Free-form reads: a script of reads of every kind, the text in pieces of 3 and 7 bytes.
    put("free_form_reader", bytes([8, 0, 1, 2, 3, 4, 5, 6 + 8 * 3, 7 + 8 * 11, 2, 3, 7]) + text)
    # Reads by columns: six skips, three header counts, then listing lines, the text in pieces
    # of 3 and 7 bytes.
    put("column_reader", bytes([14, 3, 3, 3, 3, 3, 3, 0, 0, 0, 1, 1, 1, 2, 1, 2, 3, 7]) + text)

values = [3.84, 1.1, -0.0, 0.125, 9.9995, 5e-324, 1.7976931348623157e308, -0.04, 2.5, 1e22]
record = b""
for kind, (w, d) in [(0, (9, 6)), (1, (15, 8)), (0, (11, 3)), (1, (20, 12)), (2, (3, 3))]:
    for v in values:
        record += bytes([kind, w - 1, 0, d - (1 if kind == 1 else 0), 0]) + struct.pack(">d", v)
put("writer_digits", record)
