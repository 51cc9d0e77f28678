#!/usr/bin/env python3
"""Runs the shell sessions that a document shows and compares what they print with the text.

    transcript.py [--update] --bin DIR --docdir DIR [--copy PATH]... DOCUMENT

A session is a sequence of commands, each written after "$ " (a line that ends in a backslash
continues on the next one, and a here-document, `<<EOF` or `<<'EOF'`, takes the lines up to its
delimiter), each followed by what it prints, standard output and standard error together. In
Markdown the sessions are the ```console blocks; in a manual page they are the .EX/.EE blocks of
the EXAMPLES section, whose roff escapes are undone before comparing.

All sessions of a document run in order in one bash process, in a fresh working directory that
is also HOME, with DIR of --bin first on PATH, so that a `cd` or a file made in one block is there
in the next. The commands run as written: they must find the examples wherever the programs were
installed (PREFIX/share/doc/hydrokit/examples, found from the programs on PATH), so a command
that names the Debian package's /usr/share/doc/hydrokit fails. --docdir is the documentation
directory of the tree under test; where it appears in what the commands print, the text shows
/usr/share/doc/hydrokit. Each --copy PATH (a file or a folder) is copied into the working
directory first, for a document whose commands name files of the source tree (README:
examples/...). Every command must exit with status 0 and print exactly what the document shows.
--update writes what the commands printed into the document instead, for authors, on the stage
tree that the test packaging.install leaves in the build:
    stage=build/default/packaging/stage/usr
    packaging/transcript.py --update --bin $stage/bin --docdir $stage/share/doc/hydrokit man/penman.1
and review the diff.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

PACKAGED_DOCDIR = "/usr/share/doc/hydrokit"


class Step:
    def __init__(self, command, expected, output_lines):
        self.command = command  # the command as a shell reads it
        self.expected = expected  # the lines shown after it, unescaped
        self.output_lines = output_lines  # where those lines stand in the document: [first, end)


def parse_steps(lines, block_ranges, unescape):
    """The commands of the blocks (line ranges [begin, end) of `lines`) with their outputs."""
    steps = []
    for begin, end in block_ranges:
        i = begin
        while i < end:
            text = unescape(lines[i])
            if not text.startswith("$ "):
                raise SystemExit(f"line {i + 1}: output before any command in its block")
            command, command_line = text[2:], i + 1
            while command.endswith("\\") and i + 1 < end:
                i += 1
                command = command + "\n" + unescape(lines[i])
            for strip_tabs, delimiter in heredocs(command):
                while True:
                    i += 1
                    if i >= end:
                        raise SystemExit(f"line {command_line}: here-document not closed")
                    body = unescape(lines[i])
                    command = command + "\n" + body
                    if (body.lstrip("\t") if strip_tabs else body) == delimiter:
                        break
            i += 1
            first = i
            while i < end and not unescape(lines[i]).startswith("$ "):
                i += 1
            steps.append(Step(command, [unescape(l) for l in lines[first:i]], (first, i)))
    return steps


# <<WORD, <<'WORD', <<"WORD", <<\WORD and <<-WORD (leading tabs stripped), not the <<< of a string
HEREDOC = re.compile(r"(?<!<)<<(?!<)(-?)[ \t]*"
                     r"(?:'([^']*)'|\"([^\"]*)\"|\\?([A-Za-z_][A-Za-z0-9_]*))")


def heredocs(command):
    """(strip_tabs, delimiter) of each here-document that the command opens, in order."""
    return [(m.group(1) == "-", next(g for g in m.group(2, 3, 4) if g is not None))
            for m in HEREDOC.finditer(command)]


def markdown_blocks(lines):
    blocks, begin = [], None
    for i, line in enumerate(lines):
        if begin is None and line.strip() == "```console":
            begin = i + 1
        elif begin is not None and line.strip() == "```":
            blocks.append((begin, i))
            begin = None
    if begin is not None:
        raise SystemExit(f"line {begin}: console block never closed")
    return blocks


def roff_blocks(lines):
    blocks, begin, in_examples = [], None, False
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            in_examples = line.split(None, 1)[1:] == ["EXAMPLES"]
        elif in_examples and line.startswith(".EX"):
            begin = i + 1
        elif in_examples and line.startswith(".EE") and begin is not None:
            blocks.append((begin, i))
            begin = None
    return blocks


ROFF_ESCAPES = {r"\-": "-", r"\e": "\\", r"\&": "", r"\(aq": "'", r"\(dq": '"', r"\(ti": "~",
                r"\(ha": "^", r"\(ga": "`", r"\(rs": "\\", r"\ ": " "}
ROFF_ESCAPE = re.compile("|".join(re.escape(k) for k in ROFF_ESCAPES))


def roff_unescape(line):
    return ROFF_ESCAPE.sub(lambda m: ROFF_ESCAPES[m.group(0)], line)


def roff_escape(line):
    line = line.replace("\\", r"\e").replace("-", r"\-")
    return r"\&" + line if line.startswith((".", "'")) else line


def run_steps(steps, bin_dir, docdir, copies=()):
    work = tempfile.mkdtemp(prefix="hydrokit-transcript-")
    try:
        outputs = os.path.join(work, ".transcript")
        os.mkdir(outputs)
        home = os.path.join(work, "home")
        os.mkdir(home)
        for path in copies:
            target = os.path.join(home, os.path.basename(os.path.normpath(path)))
            if os.path.isdir(path):
                shutil.copytree(path, target)
            else:
                shutil.copy(path, target)
        tmp = os.path.join(work, "tmp")  # what the commands make with mktemp goes with the rest
        os.mkdir(tmp)
        script = ["cd \"$HOME\""]
        for k, step in enumerate(steps):
            script.append(f"{{\n{step.command}\n}} >{outputs}/{k} 2>&1 </dev/null; "
                          f"echo $? >{outputs}/{k}.status")
        env = dict(os.environ, HOME=home, TMPDIR=tmp, LC_ALL="C.UTF-8",
                   PATH=os.path.abspath(bin_dir) + os.pathsep + os.environ.get("PATH", ""))
        subprocess.run(["bash", "-c", "\n".join(script)], env=env, check=True,
                       stdin=subprocess.DEVNULL)
        results = []
        for k in range(len(steps)):
            with open(f"{outputs}/{k}", encoding="utf-8", errors="replace") as f:
                text = f.read().replace(docdir, PACKAGED_DOCDIR)
            with open(f"{outputs}/{k}.status") as f:
                status = int(f.read())
            results.append((text.splitlines(), status))
        return results
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--docdir", required=True)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--copy", action="append", default=[])
    parser.add_argument("document")
    args = parser.parse_args()

    with open(args.document, encoding="utf-8") as f:
        lines = f.read().split("\n")
    roff = not args.document.endswith(".md")
    blocks = roff_blocks(lines) if roff else markdown_blocks(lines)
    steps = parse_steps(lines, blocks, roff_unescape if roff else (lambda l: l))
    if not steps:
        raise SystemExit(f"{args.document}: no commands to check")
    results = run_steps(steps, args.bin, os.path.abspath(args.docdir), args.copy)

    if args.update:
        escape = roff_escape if roff else (lambda l: l)
        for step, (actual, _) in reversed(list(zip(steps, results))):
            first, end = step.output_lines
            lines[first:end] = [escape(l) for l in actual]
        with open(args.document, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))

    failures = 0
    for step, (actual, status) in zip(steps, results):
        packaged = PACKAGED_DOCDIR in step.command
        if packaged or status != 0 or (actual != step.expected and not args.update):
            failures += 1
            print(f"{args.document}: $ {step.command}")
            if packaged:
                print(f"  names {PACKAGED_DOCDIR}, which only the Debian package has: find the"
                      " examples under the prefix of the programs on PATH")
            print(f"  exit status {status}")
            print("  shown:")
            print("".join(f"    |{l}\n" for l in step.expected), end="")
            print("  printed:")
            print("".join(f"    |{l}\n" for l in actual), end="")
    verdict = "failed" if args.update else "differ from the text or failed"
    print(f"{args.document}: {len(steps)} commands, {failures} {verdict}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
