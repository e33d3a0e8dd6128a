#!/usr/bin/env python3
"""Holds the lines changed since a base commit to the project's .clang-format (run from the project root).

The tree was written before the format was kept, so the check looks only at the lines changed since the commit named
in scripts/format-base (or --base): `git clang-format --diff` formats those lines and the check fails, showing the
difference, when it would change any. Once the whole tree is formatted, the base can move to the first commit.
`--fix` formats the changed lines in place instead. `--self-test` proves the check fails on a planted difference and
passes once it is formatted, in a small repository in a temporary folder.
"""
import os
import shutil
import subprocess
import sys
import tempfile

EXTENSIONS = "cpp,h,hpp"


def git_clang_format():
    for name in ("git-clang-format-14", "git-clang-format"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("format-check: git-clang-format is missing (Debian package clang-format; scripts/install-deps.sh)")


def base_commit(root):
    with open(os.path.join(root, "scripts", "format-base"), encoding="utf-8") as f:
        return f.read().split()[0]


def run(root, base, fix=False, quiet=False):
    args = [git_clang_format(), "--extensions", EXTENSIONS]
    args.append("--force" if fix else "--diff")
    args.append(base)
    done = subprocess.run(args, cwd=root, capture_output=True, text=True)
    out = done.stdout.strip()
    if done.returncode not in (0, 1) and not out:
        print(f"format-check: git clang-format failed: {done.stderr.strip()}")
        return 2
    unchanged = (not out or out.startswith("no modified files to format")
                 or out.startswith("clang-format did not modify any files"))
    if fix:
        if not quiet:
            print(out or "format-check: nothing to format")
        return 0
    if unchanged:
        print(f"format-check: the lines changed since {base[:12]} are as .clang-format writes them")
        return 0
    if not quiet:
        print(out)
    print(f"format-check: lines changed since {base[:12]} differ from .clang-format (scripts/format-check.py --fix)")
    return 1


def self_test():
    with tempfile.TemporaryDirectory() as tmp:
        def git(*args):
            subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@t", *args], cwd=tmp, check=True,
                           capture_output=True)
        git("init", "-q")
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".clang-format"), tmp)
        source = os.path.join(tmp, "a.cpp")
        with open(source, "w") as f:
            f.write("int one()\n{\n    return 1;\n}\n")
        git("add", ".")
        git("commit", "-q", "-m", "base")
        base = subprocess.run(["git", "rev-parse", "HEAD"], cwd=tmp, capture_output=True, text=True).stdout.strip()
        with open(source, "a") as f:
            f.write("int two() {   return 2; }\n")
        planted = run(tmp, base, quiet=True)
        run(tmp, base, fix=True, quiet=True)
        fixed = run(tmp, base, quiet=True)
    faults = []
    if planted != 1:
        faults.append("a badly formatted new line passed")
    if fixed != 0:
        faults.append("the line formatted by --fix still failed")
    for fault in faults:
        print(f"format-check self-test: {fault}")
    if not faults:
        print("format-check self-test: fails on a planted difference, passes once it is formatted")
    return 1 if faults else 0


if __name__ == "__main__":
    root = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    argv = sys.argv[1:]
    if argv == ["--self-test"]:
        sys.exit(self_test())
    fix = "--fix" in argv
    base = argv[argv.index("--base") + 1] if "--base" in argv else base_commit(root)
    known = subprocess.run(["git", "cat-file", "-e", base + "^{commit}"], cwd=root, capture_output=True)
    if known.returncode != 0:
        print(f"format-check: the base commit {base[:12]} is not in this clone (a shallow clone?): the check is SKIPPED")
        sys.exit(0)
    sys.exit(run(root, base, fix))
