#!/usr/bin/env python3
"""Counts the plan's attribute names still written as string literals outside the table of the plan's attributes.

The names are every identifier-like literal of `forest/model/PlanAttributes.cpp` (properties, column and attribute
names of the formats). The count runs over the library sources (tests, test support, benchmarks, fuzz targets and
build trees left out) and is split into the codecs (the readers and writers of the formats and their layouts) and
the rest. Run from the project root; `--names` also lists each name with its count.
"""
import os
import re
import sys
from collections import Counter

ROOT = sys.argv[1] if len(sys.argv) > 1 and not sys.argv[1].startswith("-") else "."
TABLE = "forest/model/PlanAttributes.cpp"
LITERAL = re.compile(r'"([A-Za-z_][A-Za-z0-9_]*)"')
SKIP = {"tests", "build", ".git", "testsupport", "bench", "fuzz", "docs", "demo", "scripts"}
# The readers and writers of the formats the table names, with the layouts they read by.
CODECS = (
    "forest/sources/Rur98", "forest/sources/Rur97", "forest/sources/Lhp160", "forest/sources/TUnivStareLHP",
    "forest/sources/Server", "forest/sources/TableSet", "forest/sources/CompartmentSave",
    "forest/model/StandardFileSource", "forest/model/StandardCodeSets", "forest/model/OldPlanSource",
    "exchange/forestplan/Fst", "exchange/forestplan/TImportStandardPP_FST", "exchange/forestplan/TExportLHCtoXML",
    "exchange/forestplan/TLHC_XMLLoader", "exchange/forestplan/LesniCelekZXML", "exchange/forestplan/ForestPlan",
    "exchange/forestplan/TInsertTrumoToXML",
)

def table_names():
    text = open(os.path.join(ROOT, TABLE), encoding="utf-8").read()
    names = set(LITERAL.findall(text))
    # Words of the table's own make-up that are no attribute names.
    return {n for n in names if len(n) > 1} - {"Unit", "Stand", "Species", "Storey"}

def main():
    names = table_names()
    counts = {"codecs": Counter(), "rest": Counter()}
    files = {"codecs": set(), "rest": set()}
    for dirpath, dirnames, filenames in os.walk(ROOT):
        rel = os.path.relpath(dirpath, ROOT)
        dirnames[:] = [d for d in dirnames if d not in SKIP and not d.startswith("build")]
        for name in filenames:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.normpath(os.path.join(rel, name))
            if path.startswith("forest/model/PlanAttributes."):
                continue
            text = open(os.path.join(ROOT, path), encoding="utf-8", errors="replace").read()
            found = [n for n in LITERAL.findall(text) if n in names]
            if not found:
                continue
            part = "codecs" if path.startswith(CODECS) else "rest"
            counts[part].update(found)
            files[part].add(path)
    for part in ("codecs", "rest"):
        print(f"{part}: {sum(counts[part].values())} literals of {len(counts[part])} names in {len(files[part])} files")
    if "--names" in sys.argv:
        for part in ("codecs", "rest"):
            print(f"--- {part}")
            for name, count in counts[part].most_common():
                print(f"{count:5} {name}")

if __name__ == "__main__":
    main()
