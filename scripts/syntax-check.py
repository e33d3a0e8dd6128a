#!/usr/bin/env python3
"""Checks every source of a configured build tree with its own compiler, syntax only (no objects, no linking).

    syntax-check.py <build folder> [jobs] [--with-bindings] [source folder...]

Used on the fuzz tree, whose compiler is clang: a construct the Debian 12 clang refuses (the other trees build with
gcc) is found without building the fuzzers. Source folders (relative to the checkout, as "fuzz/") limit the check to
the sources below them; `--with-bindings` adds every source that declares a structured binding, wherever it is: gcc
lets a lambda use such a name, clang 14 refuses it, and that is the construct that has stopped the fuzz build.
Generated sources that the build has not made yet (Qt's moc output) are passed over.
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


# `auto [a, b] = ...`, `const auto& [key, value] : map`: a structured binding's declaration.
STRUCTURED_BINDING = re.compile(r"\bauto\b\s*(const\s*)?&{0,2}\s*\[\s*[A-Za-z_]\w*\s*(,\s*[A-Za-z_]\w*\s*)*\]")


def binds(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        return STRUCTURED_BINDING.search(text.read()) is not None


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
    selectors = sys.argv[3:]
    with_bindings = "--with-bindings" in selectors
    folders = [os.path.join(source, folder.rstrip("/")) + os.sep for folder in selectors if folder != "--with-bindings"]
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as listing:
        entries = json.load(listing)
    entries = [e for e in entries if os.path.exists(e["file"]) and "_autogen" not in e["file"]]
    if folders:
        entries = [
            e
            for e in entries
            if any(os.path.abspath(e["file"]).startswith(f) for f in folders) or (with_bindings and binds(e["file"]))
        ]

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
