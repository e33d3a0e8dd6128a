#!/usr/bin/env python3
"""Keeps the folder READMEs true to the tree (run from the project root, or give the root as the argument).

A README names a file when it writes a path in backquotes that ends in a source or data extension (`TNode.h`,
`tools/TTablet.h`, `scripts/install-deps.sh`). Such a name is read first against the README's own folder, then
against the project root; a name found in neither is an error, and the exit status is 1. Headers that no README
names are listed as a warning only: a map may group small headers under a word, but a header nobody mentions is
where a newcomer gets lost. Tests, benchmarks, fuzz targets, test support and build trees are left out of both.

A README that places a library folder in the layering ("`shell/` stands after `mapdoc/sheets/`, ... and includes
`platform/`, `kernel/` and `space/`.") must list exactly the folders that folder's sources include today (tests
left out); a list that differs is an error. "includes nothing of the project" says it includes none.

`--self-test` runs the check on small trees in a temporary folder, one whose README names only files that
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


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
PLACED = re.compile(r"`([A-Za-z0-9_/]+/)` stands (?:first|after)(.*?)\.(?:\s|$)", re.S)
FOLDER_NAME = re.compile(r"`([A-Za-z0-9_/]+)/`")


def library_folders(root):
    """The library folders of the root CMakeLists.txt (QUORDA_FOLDERS), test support left out."""
    try:
        text = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
    except OSError:
        return []
    m = re.search(r"set\(QUORDA_FOLDERS(.*?)\)", text, re.S)
    if not m:
        return []
    return [w for w in re.sub(r"#[^\n]*", "", m.group(1)).split() if not w.startswith("testsupport")]


def owning_folder(path, folders):
    """The deepest library folder holding `path` (a path relative to the root), or None."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def included_folders(root, folders):
    """For each library folder, the other library folders its sources include (tests left out)."""
    uses = {folder: set() for folder in folders}
    for folder in folders:
        top = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = [d for d in dirnames if d not in SKIP_ANYWHERE]
            for name in filenames:
                if not name.endswith((".h", ".hpp", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                if owning_folder(os.path.relpath(path, root), folders) != folder:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m:
                            target = owning_folder(m.group(1), folders)
                            if target and target != folder:
                                uses[folder].add(target)
    return uses


def placement_errors(root):
    """README sentences placing a folder whose list of included folders differs from the sources."""
    folders = library_folders(root)
    if not folders:
        return []
    uses = included_folders(root, folders)
    errors = []
    for readme in sorted(readmes(root)):
        text = open(readme, encoding="utf-8").read()
        for m in PLACED.finditer(text):
            folder = m.group(1).rstrip("/")
            if folder not in uses:
                continue
            said = m.group(2).split("includes", 1)
            if len(said) < 2:
                continue
            listed = set(FOLDER_NAME.findall(said[1]))
            actual = uses[folder]
            if listed != actual:
                number = text.count("\n", 0, m.start()) + 1
                parts = []
                if actual - listed:
                    parts.append("omits " + ", ".join(f"`{f}/`" for f in sorted(actual - listed)))
                if listed - actual:
                    parts.append("names " + ", ".join(f"`{f}/`" for f in sorted(listed - actual))
                                 + ", which it does not include")
                errors.append(f"{os.path.relpath(readme, root)}:{number}: the list of what `{folder}/` includes "
                              + " and ".join(parts))
    return errors


def report(root):
    missing, unnamed = check(root)
    missing += placement_errors(root)
    by_folder = {}
    for header in unnamed:
        by_folder.setdefault(os.path.dirname(header), []).append(os.path.basename(header))
    for folder, names in sorted(by_folder.items()):
        print(f"warning: {folder}/: no README names {', '.join(names)}")
    for line in missing:
        print(f"error: {line}")
    if missing:
        print(f"readme-check: {len(missing)} README fault(s)")
        return 1
    print("readme-check: every file the READMEs name exists, every folder's list of includes is today's")
    return 0


def self_test():
    def tree(base, readme_text, includes=""):
        os.makedirs(os.path.join(base, "lib"))
        os.makedirs(os.path.join(base, "base"))
        open(os.path.join(base, "base", "Base.h"), "w").close()
        with open(os.path.join(base, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write("set(QUORDA_FOLDERS\n    base lib)\n")
        with open(os.path.join(base, "lib", "Thing.h"), "w", encoding="utf-8") as f:
            f.write(includes)
        with open(os.path.join(base, "base", "README.md"), "w", encoding="utf-8") as f:
            f.write("| Base | `Base.h` |\n")
        with open(os.path.join(base, "lib", "README.md"), "w", encoding="utf-8") as f:
            f.write(readme_text)
        return subprocess.run([sys.executable, os.path.abspath(__file__), base], capture_output=True, text=True)

    placed = "`lib/` stands after `base/`; it may include only the folders listed before it, and includes {}.\n"
    with tempfile.TemporaryDirectory() as tmp:
        good = tree(os.path.join(tmp, "good"), "| Thing | `Thing.h`, `lib/Thing.h` |\n" + placed.format("`base/`"),
                    '#include "base/Base.h"\n')
        bad = tree(os.path.join(tmp, "bad"), "| Thing | `Thing.h`, `Gone.h` |\n")
        stale = tree(os.path.join(tmp, "stale"), "| Thing | `Thing.h` |\n" + placed.format("nothing of the project"),
                     '#include "base/Base.h"\n')
    faults = []
    if good.returncode != 0:
        faults.append("a true README failed:\n" + good.stdout)
    if bad.returncode == 0 or "Gone.h" not in bad.stdout:
        faults.append("a README naming a missing file passed:\n" + bad.stdout)
    if stale.returncode == 0 or "omits `base/`" not in stale.stdout:
        faults.append("a README omitting a folder its folder includes passed:\n" + stale.stdout)
    for fault in faults:
        print(f"readme-check self-test: {fault}")
    if not faults:
        print("readme-check self-test: passes a true README, fails one naming a missing file and one whose list of"
              " included folders is stale")
    return 1 if faults else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    sys.exit(report(sys.argv[1] if len(sys.argv) > 1 else "."))
