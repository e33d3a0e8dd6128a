#!/usr/bin/env python3
"""Keeps the folder READMEs true to the tree (run from the project root, or give the root as the argument).

A README names a file when it writes a path in backquotes that ends in a source or data extension (`TNode.h`,
`tools/TTablet.h`, `scripts/install-deps.sh`). Such a name is read first against the README's own folder, then
against the project root; a name found in neither is an error, and the exit status is 1. Headers that no README
names are listed as a warning only: a map may group small headers under a word, but a header nobody mentions is
where a newcomer gets lost. Tests, benchmarks, fuzz targets, test support and build trees are left out of both.

`--self-test` runs the check on two small trees in a temporary folder, one whose README names only files that
exist and one whose README names a file that does not, and fails unless the first passes and the second fails.
"""
import os
import re
import subprocess
import sys
import tempfile

NAMED = re.compile(r"`([A-Za-z0-9_.+/-]+\.(?:h|hpp|cpp|py|sh|md|txt|cmake|dtd))`")
SKIP_TOP = {".git", "build", "bench", "fuzz", "testsupport", "demo", "docs", "cmake", "scripts", ".ci"}
SKIP_ANYWHERE = {"tests", "build", ".git"}


def readmes(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames if d not in SKIP_ANYWHERE and not (rel == "." and d.startswith("build"))]
        if "README.md" in filenames:
            yield os.path.join(dirpath, "README.md")


def library_headers(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        if rel == ".":
            dirnames[:] = [d for d in dirnames if d not in SKIP_TOP and not d.startswith("build")]
            continue
        dirnames[:] = [d for d in dirnames if d not in SKIP_ANYWHERE]
        for name in filenames:
            if name.endswith((".h", ".hpp")):
                yield os.path.normpath(os.path.join(rel, name))


def check(root):
    """Returns (missing, unnamed): README names without a file, and headers no README names."""
    missing = []
    named = set()
    for readme in sorted(readmes(root)):
        folder = os.path.dirname(readme)
        text = open(readme, encoding="utf-8").read()
        for number, line in enumerate(text.splitlines(), 1):
            for name in NAMED.findall(line):
                found = None
                for base in (folder, root):
                    path = os.path.normpath(os.path.join(base, name))
                    if os.path.isfile(path):
                        found = path
                        break
                if found:
                    named.add(os.path.relpath(found, root))
                else:
                    missing.append(f"{os.path.relpath(readme, root)}:{number}: names `{name}`, which does not exist")
    unnamed = sorted(h for h in library_headers(root) if h not in named)
    return missing, unnamed


def report(root):
    missing, unnamed = check(root)
    by_folder = {}
    for header in unnamed:
        by_folder.setdefault(os.path.dirname(header), []).append(os.path.basename(header))
    for folder, names in sorted(by_folder.items()):
        print(f"warning: {folder}/: no README names {', '.join(names)}")
    for line in missing:
        print(f"error: {line}")
    if missing:
        print(f"readme-check: {len(missing)} README name(s) without a file")
        return 1
    print("readme-check: every file the READMEs name exists")
    return 0


def self_test():
    def tree(base, readme_text):
        os.makedirs(os.path.join(base, "lib"))
        open(os.path.join(base, "lib", "Thing.h"), "w").close()
        with open(os.path.join(base, "lib", "README.md"), "w", encoding="utf-8") as f:
            f.write(readme_text)
        return subprocess.run([sys.executable, os.path.abspath(__file__), base], capture_output=True, text=True)

    with tempfile.TemporaryDirectory() as tmp:
        good = tree(os.path.join(tmp, "good"), "| Thing | `Thing.h`, `lib/Thing.h` |\n")
        bad = tree(os.path.join(tmp, "bad"), "| Thing | `Thing.h`, `Gone.h` |\n")
    faults = []
    if good.returncode != 0:
        faults.append("a README naming only existing files failed:\n" + good.stdout)
    if bad.returncode == 0 or "Gone.h" not in bad.stdout:
        faults.append("a README naming a missing file passed:\n" + bad.stdout)
    for fault in faults:
        print(f"readme-check self-test: {fault}")
    if not faults:
        print("readme-check self-test: passes a true README, fails one naming a missing file")
    return 1 if faults else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    sys.exit(report(sys.argv[1] if len(sys.argv) > 1 else "."))
