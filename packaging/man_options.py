#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds a manual page's SYNOPSIS and OPTIONS against what its program says under --help.

    man_options.py PAGE PROGRAM

The SYNOPSIS, as roff renders its words, must be the "Usage:" line of `PROGRAM --help` without
that word, and the options that the OPTIONS section lists (its .TP tags that begin with -) must
be those that --help lists (its indented lines that begin with -), in the same order.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from transcript import roff_unescape  # noqa: E402

ARGUMENT = re.compile(r'"([^"]*)"|(\S+)')
JOINED = {"BR", "RB", "BI", "IB", "RI", "IR"}  # fonts alternate, words run together
SPACED = {"B", "I", "R", "SM", "SB"}


def section(lines, name):
    inside, out = False, []
    for line in lines:
        if line.startswith(".SH"):
            inside = line[3:].strip().strip('"') == name
        elif inside:
            out.append(line)
    return out


def render(line):
    """The words of one roff line as text: a font macro's arguments, or the line itself."""
    if line.startswith(".") or line.startswith("'"):
        macro, _, rest = line[1:].partition(" ")
        args = [m.group(1) if m.group(1) is not None else m.group(2)
                for m in ARGUMENT.finditer(rest)]
        if macro in JOINED:
            text = "".join(args)
        elif macro in SPACED:
            text = " ".join(args)
        else:
            return None  # a request that carries no words (.br, .PP, .TP, ...)
    else:
        text = line
    return roff_unescape(text)


def page_synopsis_and_options(lines):
    words = [w for w in (render(l) for l in section(lines, "SYNOPSIS")) if w]
    options, options_section = [], section(lines, "OPTIONS")
    for i, line in enumerate(options_section):
        if line.startswith(".TP") and i + 1 < len(options_section):
            tag = render(options_section[i + 1]) or ""
            if tag.startswith("-"):
                options.append(tag.split()[0])
    return " ".join(words), options


def help_synopsis_and_options(text):
    lines = text.splitlines()
    synopsis = lines[0][len("Usage: "):] if lines and lines[0].startswith("Usage: ") else None
    options = [m.group(1) for m in (re.match(r"^\s+(-\S+)", l) for l in lines[1:]) if m]
    return synopsis, options


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: man_options.py PAGE PROGRAM")
    page, program = sys.argv[1:]
    with open(page, encoding="utf-8") as f:
        page_synopsis, page_options = page_synopsis_and_options(f.read().split("\n"))
    run = subprocess.run([program, "--help"], capture_output=True, text=True)
    if run.returncode != 0 or run.stderr:
        raise SystemExit(f"{program} --help: exit status {run.returncode}, {run.stderr!r}")
    help_synopsis, help_options = help_synopsis_and_options(run.stdout)
    failures = []
    if page_synopsis != help_synopsis:
        failures.append(f"SYNOPSIS is {page_synopsis!r}, --help says {help_synopsis!r}")
    if page_options != help_options:
        failures.append(f"OPTIONS lists {page_options}, --help lists {help_options}")
    for failure in failures:
        print(f"{page}: {failure}")
    if not failures:
        print(f"{page}: SYNOPSIS and OPTIONS as --help says: {page_synopsis}; "
              f"{' '.join(page_options)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
