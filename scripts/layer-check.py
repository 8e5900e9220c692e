#!/usr/bin/env python3
"""Fails when a folder of src/ includes a header of a folder above it.

Usage: layer-check.py <src folder>     check the tree, print each offence
       layer-check.py --self-test      check that the checker finds a back-arrow

The order is docs/architecture.md's, from the base up; folders on one level
may not include each other. A quoted include is resolved like the compiler
does: the including file's folder first, then src/, src/kernel and src/misc.
The table of that order in docs/architecture.md (beside src/) must list the
same levels as LEVELS below, so that neither changes without the other.
"""
import os
import re
import sys
import tempfile

LEVELS = [
    ["kernel"],
    ["misc"],
    ["cryptography"],
    ["events"],
    ["IniFile"],
    ["db"],
    ["fs"],
    ["core"],
    ["system"],
    ["sync"],
    ["snapshots", "transfer"],
    ["RegServerCom"],
    ["services"],
    ["api"],
    ["models"],
    ["app"],
    ["gui"],
]
RANK = {folder: level for level, folders in enumerate(LEVELS) for folder in folders}
# Folders outside the order: each includes only the folders listed with it,
# and no other folder includes it unless it lists it in turn. The file-manager
# extension's libraries go into other programs' processes.
APART = {
    "cslib": [],
    "shellExt": ["cslib"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# A row of the order's table: "| <level> | <folder>[, <folder>…] | <job> |".
TABLE_ROW = re.compile(r'^\|\s*(\d+)\s*\|\s*([^|]+?)\s*\|', re.M)


def documented_levels(doc_path):
    """The levels of the order's table in the architecture document, bottom up."""
    with open(doc_path, encoding="utf-8") as handle:
        text = handle.read()
    start = text.find("## The order, bottom up")
    if start < 0:
        return None
    end = text.find("\n## ", start + 1)
    rows = TABLE_ROW.findall(text[start:end if end >= 0 else len(text)])
    levels = []
    for number, folders in rows:
        if int(number) != len(levels) + 1:
            return None
        levels.append([folder.strip() for folder in folders.split(",")])
    return levels


def check_document(src):
    """Where the documented order differs from LEVELS (none when there is no document)."""
    doc_path = os.path.join(os.path.dirname(os.path.abspath(src)), "docs", "architecture.md")
    if not os.path.isfile(doc_path):
        return []
    levels = documented_levels(doc_path)
    if levels is None:
        return [f"{doc_path}: the order's table is missing or its levels are not numbered 1, 2, 3 …"]
    if levels != LEVELS:
        return [f"{doc_path}: the order's table lists {levels}, scripts/layer-check.py {LEVELS}"]
    return []


def owner(src, including_dir, include):
    """The src/ folder whose file the include names, or None (not ours)."""
    candidates = [os.path.join(including_dir, include), os.path.join(src, include),
                  os.path.join(src, "kernel", include), os.path.join(src, "misc", include)]
    for path in candidates:
        if os.path.isfile(path):
            rel = os.path.relpath(os.path.realpath(path), os.path.realpath(src))
            top = rel.split(os.sep)[0]
            return top if os.path.isdir(os.path.join(src, top)) else None
    return None


def check(src):
    problems = check_document(src)
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for folder in folders:
        if folder not in RANK and folder not in APART:
            problems.append(f"{os.path.join(src, folder)}: folder has no place in the layer order "
                            "(add it to docs/architecture.md and scripts/layer-check.py)")
            continue
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".c")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as handle:
                    text = handle.read()
                for include in INCLUDE.findall(text):
                    target = owner(src, root, include)
                    if target is None or target == folder:
                        continue
                    if folder in APART or target in APART:
                        if target not in APART.get(folder, []):
                            problems.append(f'{path}: #include "{include}" crosses from {folder} to {target}, '
                                            'which stands apart')
                        continue
                    if target not in RANK or RANK[target] >= RANK[folder]:
                        problems.append(f'{path}: #include "{include}" reaches from {folder} up to {target}')
    return problems


def self_test():
    with tempfile.TemporaryDirectory() as top:
        src = os.path.join(top, "src")
        for folder in ("kernel", "core", "app", "cslib"):
            os.makedirs(os.path.join(src, folder))

        def write(files):
            for rel, text in files.items():
                with open(os.path.join(src, rel), "w") as handle:
                    handle.write(text)

        def expect(count, words, what):
            found = check(src)
            if len(found) != count or not all(words in line for line in found):
                print(f"self-test: {what}:", found)
                return False
            return True

        write({
            "kernel/CLow.h": "",
            "core/CMiddle.h": '#include "CLow.h"\n',
            "app/CTop.cpp": '#include "core/CMiddle.h"\n#include "CLow.h"\n',
            "cslib/CSApart.h": '#include <string>\n',
        })
        if not expect(0, "", "a clean tree was refused"):
            return 1
        write({
            "kernel/CLow.cpp": '#include "CLow.h"\n#include "app/CTop.h"\n#include "core/CMiddle.h"\n',
            "app/CTop.h": "",
        })
        if not expect(2, "reaches from kernel up to", "back-arrows not found"):
            return 1
        os.remove(os.path.join(src, "kernel", "CLow.cpp"))
        write({
            "app/CUsesApart.cpp": '#include "cslib/CSApart.h"\n',
            "cslib/CSApart.cpp": '#include "CSApart.h"\n#include "kernel/CLow.h"\n',
        })
        if not expect(2, "which stands apart", "crossings of a folder apart not found"):
            return 1
        for rel in ("app/CUsesApart.cpp", "cslib/CSApart.cpp"):
            os.remove(os.path.join(src, rel))
        os.makedirs(os.path.join(top, "docs"))
        table = "## The order, bottom up\n\n| Level | Folder | Job |\n|---|---|---|\n"
        good = "".join(f"| {n} | {', '.join(folders)} | job |\n" for n, folders in enumerate(LEVELS, 1))
        swapped = good.replace("| 1 | kernel |", "| 1 | misc |").replace("| 2 | misc |", "| 2 | kernel |")
        for text, count, what in ((table + good + "\n## Next\n", 0, "the documented order was refused"),
                                  (table + swapped, 1, "a documented order that differs was not found"),
                                  ("no table\n", 1, "a missing table was not found")):
            with open(os.path.join(top, "docs", "architecture.md"), "w") as handle:
                handle.write(text)
            if not expect(count, "architecture.md", what):
                return 1
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print(__doc__)
        return 2
    problems = check(argv[1])
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
