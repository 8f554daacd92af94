#!/usr/bin/env python3
"""Fails when a folder includes or links a folder above it in the layers of docs/ARCHITECTURE.md,
or when a Qt-free folder includes or links Qt.

Usage: scripts/check-layers.py [SOURCE_DIR]
"""
import os
import re
import sys

# What each folder may include besides itself, from the bottom layer up. A folder not listed here
# (tests, benchmarks) is not checked.
CORE = ["core/model", "core/drawing", "materials", "core/solver", "core/validation", "core/document"]
ALLOWED = {
    "core/model": [],
    "core/drawing": ["core/model"],
    "materials": ["core/model"],
    "core/solver": ["core/model", "materials"],
    "core/validation": ["core/model", "materials", "core/solver"],
    "core/document": ["core/model", "materials", "core/solver"],
    "reports": CORE,
    "graphics": CORE,
    "reports_qt": CORE + ["reports"],
    "graphics_qt": CORE + ["graphics"],
    # What the views show, Qt-free: the scene's geometry, the tables' cells and edits, the section's
    # geometry.
    "views/scene_model": CORE + ["graphics"],
    "views/tables_model": CORE + ["reports", "graphics", "views/scene_model"],
    "views/section_model": CORE,
    # The values scripts and parameter studies change, through the tables' Qt-free edits.
    "study": CORE + ["reports", "graphics", "views/scene_model", "views/tables_model"],
    "cli": CORE + ["reports", "graphics", "reports_qt", "graphics_qt", "study"],
    # The Python module over the Qt-free core.
    "python": CORE + ["reports", "graphics", "study"],
    "views/grid": [],
    # The material dialogs are widgets over the grid control.
    "views/materials": CORE + ["views/grid"],
    "views/scene": CORE + ["graphics", "graphics_qt", "views/scene_model"],
    "views/tables": CORE + ["reports", "graphics", "reports_qt", "graphics_qt", "views/scene_model",
                            "views/tables_model", "views/grid", "views/scene", "views/materials"],
    "views/section": CORE + ["reports", "graphics", "reports_qt", "graphics_qt", "views/scene_model",
                             "views/tables_model", "views/section_model", "views/grid", "views/scene",
                             "views/tables", "views/materials"],
    "app": CORE + ["reports", "graphics", "reports_qt", "graphics_qt", "views/scene_model",
                   "views/tables_model", "views/section_model", "views/grid", "views/scene", "views/tables",
                   "views/section", "views/materials"],
    "fuzz": CORE,
}
# Folders that never include Qt: the core library and the pictures and reports without text.
QT_FREE = ["core/model", "core/drawing", "materials", "core/solver", "core/validation", "core/document", "reports", "graphics", "fuzz",
           "study", "python", "views/scene_model", "views/tables_model", "views/section_model"]

# The folder of each library the folders' CMake files define.
LIBRARIES = {
    "velda_model": "core/model",
    "velda_drawing": "core/drawing",
    "velda_materials": "materials",
    "velda_solver": "core/solver",
    "velda_validation": "core/validation",
    "velda_document": "core/document",
    "velda_reports": "reports",
    "velda_reports_qt": "reports_qt",
    "velda_graphics": "graphics",
    "velda_graphics_qt": "graphics_qt",
    "velda_grid": "views/grid",
    "velda_scene_model": "views/scene_model",
    "velda_scene": "views/scene",
    "velda_tables_model": "views/tables_model",
    "velda_tables": "views/tables",
    "velda_section_model": "views/section_model",
    "velda_section": "views/section",
    "velda_materials_dialogs": "views/materials",
    "velda_app": "app",
    "velda-cli": "cli",
    "velda_study": "study",
    "velda_python": "python",
    "velda": "app",
}


def folder_of(path):
    """The layer folder a file path (relative to the source tree) belongs to, or None."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    if parts[0] in ("core", "views"):
        return parts[0] + "/" + parts[1] if len(parts) > 2 else None
    return parts[0]


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z0-9]*$|^Qt[A-Za-z]+/|^q[a-z0-9_]+\.h$")


def check_includes(root, problems):
    unplaced = set()
    for top in ("core", "materials", "reports", "graphics", "reports_qt", "graphics_qt", "study", "cli", "python", "views", "app", "fuzz"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), root)
                src = folder_of(rel)
                if src not in ALLOWED:
                    # A new folder must be given its place in the layers before it is used.
                    if src is not None and src not in unplaced:
                        unplaced.add(src)
                        problems.append(f"{rel}: the folder {src} has no place in the layer table of this script")
                    continue
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        if kind == "<":
                            if src in QT_FREE and QT_HEADER.match(target):
                                problems.append(f"{rel}:{number}: Qt header <{target}> in the Qt-free {src}")
                            continue
                        dst = folder_of(target)
                        if dst is None or dst == src or dst not in ALLOWED:
                            continue
                        if dst not in ALLOWED[src]:
                            problems.append(f"{rel}:{number}: {src} includes {target} of {dst}, above it")


LINK = re.compile(r"target_link_libraries\s*\(\s*([\w-]+)([^)]*)\)", re.S)
# A test executable links the library it tests and what that library may use.
TEST = re.compile(r"velda_add_(?:tests|widget_test)\s*\(\s*[\w-]+[^)]*?\bLIBS\b([^)]*)\)", re.S)


def check_links(root, problems):
    for dirpath, _, files in os.walk(root):
        if "CMakeLists.txt" not in files or os.path.relpath(dirpath, root).startswith(("build", ".")):
            continue
        rel = os.path.relpath(os.path.join(dirpath, "CMakeLists.txt"), root)
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = f.read()
        here = folder_of(os.path.join(os.path.relpath(dirpath, root), "CMakeLists.txt"))
        for m in TEST.finditer(text) if here in ALLOWED else ():
            folders = {LIBRARIES[a] for a in m.group(1).split() if a in LIBRARIES}
            # Some library of the folder (or of a folder it may use) must be allowed all the others.
            tops = [t for t in folders if t == here or t.startswith(here + "/") or t in ALLOWED[here]]
            if folders and not any(all(f == t or f in ALLOWED[t] for f in folders) for t in tops):
                problems.append(f"{rel}: a test of {here} links {', '.join(sorted(folders))}, above it")
        for m in LINK.finditer(text):
            target, args = m.group(1), m.group(2).split()
            src = LIBRARIES.get(target)
            if src is None:
                continue
            for lib in args:
                dst = LIBRARIES.get(lib)
                if lib.startswith("Qt6::") and src in QT_FREE:
                    problems.append(f"{rel}: the Qt-free {target} links {lib}")
                elif dst is not None and dst != src and dst not in ALLOWED[src]:
                    problems.append(f"{rel}: {target} ({src}) links {lib} of {dst}, above it")


# The benchmarks' third-party code: nothing outside bench/ may include it or name its folder.
BENCH_ONLY = re.compile(r'^\s*#\s*include\s*[<"](?:amgcl/|bench/third_party/)')


def check_bench_only(root, problems):
    for dirpath, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == ".":
            dirs[:] = [d for d in dirs if d != "bench" and not d.startswith(("build", "."))]
        for name in sorted(files):
            rel = os.path.normpath(os.path.join(rel_dir, name))
            if name == "CMakeLists.txt":
                with open(os.path.join(root, rel), encoding="utf-8") as f:
                    if "third_party" in f.read():
                        problems.append(f"{rel}: names the benchmarks' third-party code")
            elif name.endswith((".h", ".cpp", ".hpp")):
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if BENCH_ONLY.match(line):
                            problems.append(f"{rel}:{number}: includes the benchmarks' third-party code")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = []
    check_includes(root, problems)
    check_links(root, problems)
    check_bench_only(root, problems)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layer problem(s); the layers are described in docs/ARCHITECTURE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
