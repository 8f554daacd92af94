#!/usr/bin/env python3
"""Checks the user guide: every picture a chapter names exists and is a PNG under 200 KB, and
every link inside the built page leads to a heading of it.
Usage: check-guide.py SOURCE_DIR BUILT_INDEX_HTML"""
import os
import re
import sys

source, built = sys.argv[1], sys.argv[2]
faults = []
for name in sorted(os.listdir(source)):
    if not re.match(r"\d\d-.*\.md$", name):
        continue
    text = open(os.path.join(source, name), encoding="utf-8").read()
    for picture in re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)", text):
        path = os.path.join(source, picture)
        if not os.path.isfile(path):
            faults.append(f"{name}: no picture {picture}")
        elif not picture.endswith(".png") or os.path.getsize(path) >= 200 * 1024:
            faults.append(f"{name}: {picture} is no PNG under 200 KB")
page = open(built, encoding="utf-8").read()
ids = set(re.findall(r'id="([^"]+)"', page))
for target in sorted(set(re.findall(r'href="#([^"]+)"', page))):
    if target not in ids:
        faults.append(f"link to #{target} leads nowhere")
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
