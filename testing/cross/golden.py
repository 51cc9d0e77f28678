#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""golden.py BUILD BIN [RUNNER...]: runs every golden case that the CTest tree BUILD registers
(tests e2e.PROGRAM.CASE), with the case runner of BUILD but the program of the folder BIN,
started through RUNNER (qemu-s390x, say). Prints the failures and a closing count; exits 1 if
any case fails."""
import json
import os
import subprocess
import sys
import tempfile

build, binaries, runner = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3:]
listing = subprocess.run(['ctest', '--test-dir', build, '--show-only=json-v1'], check=True,
                         capture_output=True, text=True).stdout
cases = [t for t in json.loads(listing)['tests'] if t['name'].startswith('e2e.')]
passed = failed = 0
with tempfile.TemporaryDirectory() as wrappers:
    for test in cases:
        case_runner, program, case = test['command']
        name = os.path.basename(program)
        wrapper = os.path.join(wrappers, name)
        if not os.path.exists(wrapper):
            # The case runner starts this script as the program: the same name, the other build.
            with open(wrapper, 'w') as f:
                f.write('#!/bin/sh\nexec %s "$@"\n' % ' '.join(
                    runner + [os.path.join(binaries, name)]))
            os.chmod(wrapper, 0o755)
        directory = next((p['value'] for p in test.get('properties', [])
                          if p['name'] == 'WORKING_DIRECTORY'), build)
        result = subprocess.run([case_runner, wrapper, case], cwd=directory,
                                capture_output=True, text=True)
        if result.returncode == 0:
            passed += 1
        else:
            failed += 1
            print('%s: FAILED\n%s%s' % (test['name'], result.stdout[-2000:], result.stderr[-2000:]))
print('golden: %d passed, %d failed' % (passed, failed))
sys.exit(1 if failed else 0)
