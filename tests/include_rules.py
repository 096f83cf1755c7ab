#!/usr/bin/env python3
"""Checks every #include under src/ against the layer table of the README's Layout.

Usage: include_rules.py SOURCE_DIR. A folder may include its own headers and those of the folders
its row names; an outside library's header only where the row's last column names it. Prints each
include that breaks a rule, and each folder under src/ without a row, and exits 1 when there is any.
"""
import os
import re
import sys

ROW = re.compile(r"^\| `src/([^`]*?)/?` \|([^|]*)\|([^|]*)\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_table(readme):
    rules = {}
    for line in open(readme, encoding="utf-8"):
        match = ROW.match(line)
        if match:
            folder, below, outside = match.groups()
            rules[folder] = (
                {name.strip() for name in below.split(",") if name.strip()},
                [name.strip() for name in outside.split(",") if name.strip()],
            )
    return rules


def broken_includes(source_dir):
    rules = layer_table(os.path.join(source_dir, "README.md"))
    if not rules:
        return ["README.md: no layer table under Layout"]
    outside_anywhere = [header for _, outside in rules.values() for header in outside]
    faults = []
    src = os.path.join(source_dir, "src")
    for root, _, files in sorted(os.walk(src)):
        sources = sorted(f for f in files if f.endswith((".cpp", ".h")))
        if not sources:
            continue
        folder = os.path.relpath(root, src)
        if folder not in rules:
            faults.append(f"src/{folder}/ has no row in the README's layer table")
            continue
        below, outside = rules[folder]
        for name in sources:
            path = os.path.join(root, name)
            for number, line in enumerate(open(path, encoding="utf-8"), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, header = match.groups()
                where = f"src/{folder}/{name}:{number}"
                if kind == '"':
                    target = os.path.dirname(header)
                    if target and target != folder and target not in below:
                        faults.append(f"{where}: src/{folder}/ may not include {header}")
                elif any(header.startswith(h) for h in outside_anywhere):
                    if not any(header.startswith(h) for h in outside):
                        faults.append(f"{where}: src/{folder}/ may not include <{header}>")
    return faults


def main(source_dir):
    faults = broken_includes(source_dir)
    for fault in faults:
        print(fault)
    print(f"include rules: {len(faults)} broken")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
