#!/usr/bin/env python3
"""Checks every source of a configured build tree with its own compiler, syntax only (no objects, no linking).

    syntax-check.py <build folder> [jobs] [source folder...]

Used on the fuzz tree, whose compiler is clang: a construct the Debian 12 clang refuses (the other trees build with
gcc) is found without building the fuzzers. Source folders (relative to the checkout, as "fuzz/") limit the check to
the sources below them. Generated sources that the build has not made yet (Qt's moc output) are passed over.
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def syntax_only(entry):
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    # The compiler launcher (ccache) keeps no result of a syntax check: call the compiler itself.
    if os.path.basename(arguments[0]) == "ccache":
        arguments = arguments[1:]
    checked = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if argument in ("-MD", "-MMD", "-c"):
            continue
        checked.append(argument)
    return checked + ["-fsyntax-only"]


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 1
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folders = [os.path.join(source, folder.rstrip("/")) + os.sep for folder in sys.argv[3:]]
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as listing:
        entries = json.load(listing)
    entries = [e for e in entries if os.path.exists(e["file"]) and "_autogen" not in e["file"]]
    if folders:
        entries = [e for e in entries if any(os.path.abspath(e["file"]).startswith(f) for f in folders)]

    def check(entry):
        result = subprocess.run(syntax_only(entry), cwd=entry["directory"], capture_output=True, text=True)
        return entry["file"], result.returncode, result.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for path, status, errors in pool.map(check, entries):
            if status != 0:
                failed += 1
                print(errors, end="", file=sys.stderr)
                print(f"syntax-check: {path} is refused", file=sys.stderr)
    print(f"syntax-check: {len(entries)} sources, {failed} refused")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
