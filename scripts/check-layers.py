#!/usr/bin/env python3
"""Fails when a folder includes or links a folder above it in the layers of docs/ARCHITECTURE.md,
when a Qt-free folder includes a Qt header, builds with Qt or uses a Qt folder, or when sources
sit in a folder that has no place in the layers.

Usage: scripts/check-layers.py [SOURCE_DIR]
"""
import os
import re
import sys

# Each folder of sources: whether it is Qt-free or uses Qt, and what it may include and link
# besides itself, from the bottom layer up. Every folder that holds sources must be listed; a
# Qt-free folder may use only Qt-free folders. The tests and benchmarks of bench/ are not checked.
FREE, QT = "Qt-free", "Qt"
CORE = ["core/model", "core/drawing", "materials", "core/solver", "core/validation", "core/document"]
LAYERS = {
    "core/model": (FREE, []),
    "core/drawing": (FREE, ["core/model"]),
    "materials": (FREE, ["core/model"]),
    "core/solver": (FREE, ["core/model", "materials"]),
    "core/validation": (FREE, ["core/model", "materials", "core/solver"]),
    "core/document": (FREE, ["core/model", "materials", "core/solver"]),
    "reports": (FREE, CORE),
    "graphics": (FREE, CORE),
    # The Qt sides of the reports and pictures (QtGui only): for the windows and velda-cli.
    "reports_qt": (QT, CORE + ["reports"]),
    "graphics_qt": (QT, CORE + ["graphics"]),
    # What the views show: the scene's geometry, the tables' cells and edits, the section's
    # geometry.
    "views/scene_model": (FREE, CORE + ["graphics"]),
    "views/tables_model": (FREE, CORE + ["reports", "graphics", "views/scene_model"]),
    "views/section_model": (FREE, CORE),
    # The values scripts and parameter studies change, through the tables' Qt-free edits.
    "study": (FREE, CORE + ["reports", "graphics", "views/scene_model", "views/tables_model"]),
    # velda-cli takes legend text and PDF output from the Qt sides when they are built.
    "cli": (QT, CORE + ["reports", "graphics", "reports_qt", "graphics_qt", "study"]),
    # The Python module over the core; as velda-cli, it takes legend text and PDF pages from the Qt
    # side of the pictures when it is built (through its Qt-free headers), so that their picture
    # files are the same.
    "python": (QT, CORE + ["reports", "graphics", "graphics_qt", "study"]),
    "views/grid": (QT, []),
    # The material dialogs are widgets over the grid control.
    "views/materials": (QT, CORE + ["views/grid"]),
    "views/scene": (QT, CORE + ["graphics", "graphics_qt", "views/scene_model"]),
    "views/tables": (QT, CORE + ["reports", "graphics", "reports_qt", "graphics_qt", "views/scene_model",
                                 "views/tables_model", "views/grid", "views/scene", "views/materials"]),
    "views/section": (QT, CORE + ["reports", "graphics", "reports_qt", "graphics_qt", "views/scene_model",
                                  "views/tables_model", "views/section_model", "views/grid", "views/scene",
                                  "views/tables", "views/materials"]),
    "app": (QT, CORE + ["reports", "graphics", "reports_qt", "graphics_qt", "views/scene_model",
                        "views/tables_model", "views/section_model", "views/grid", "views/scene",
                        "views/tables", "views/section", "views/materials"]),
    "fuzz": (FREE, CORE),
}
ALLOWED = {folder: allowed for folder, (_, allowed) in LAYERS.items()}
QT_FREE = {folder for folder, (kind, _) in LAYERS.items() if kind == FREE}
# Top folders without sources of the layers: their files are not checked.
NOT_LAYERED = {"bench", "cmake", "data", "docs", "examples", "packaging", "scripts"}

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
# Qt's headers: <QString>, <QtCore/QString>, <QtCore>, <qstring.h>; moc's output, in quotes too.
QT_HEADER = re.compile(r"^Q[A-Za-z0-9]*$|^Qt[A-Za-z]*/|^q[a-z0-9_]+\.h$")
QT_QUOTED = re.compile(r"^Q[A-Za-z0-9]*$|^Qt[A-Za-z]*/|\.moc$|(^|/)moc_[^/]*$")
# Qt in a CMake file, outside its comments: the package, its targets and variables, moc and uic.
QT_CMAKE = re.compile(r"\bQt|\bAUTO(?:MOC|UIC|RCC)\b")


def check_table(problems):
    """The table itself: a Qt-free folder may use only Qt-free folders, and only listed ones."""
    for folder, (kind, allowed) in LAYERS.items():
        for used in allowed:
            if used not in LAYERS:
                problems.append(f"{__file__}: {folder} may use {used}, which has no place in the table")
            elif kind == FREE and used not in QT_FREE:
                problems.append(f"{__file__}: the Qt-free {folder} may use the Qt folder {used}")


def source_tops(root):
    """The top folders that hold the layers' sources: all but the build trees, hidden folders and
    the folders of data, documents, scripts and benchmarks."""
    return sorted(d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d)) and d not in NOT_LAYERED
                  and not d.startswith(("build", ".")))


def check_includes(root, problems):
    unplaced = set()
    for top in source_tops(root):
        for dirpath, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                src = folder_of(rel)
                if src not in LAYERS:
                    # A new folder must be given its place in the layers before it is used.
                    key = src or os.path.dirname(rel)
                    if key not in unplaced:
                        unplaced.add(key)
                        problems.append(f"{rel}: the folder {key} has no place in the layer table of this script")
                    continue
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        if src in QT_FREE and (QT_HEADER if kind == "<" else QT_QUOTED).search(target):
                            shown = f"<{target}>" if kind == "<" else f'"{target}"'
                            problems.append(f"{rel}:{number}: Qt header {shown} in the Qt-free {src}")
                            continue
                        if kind == "<":
                            continue
                        dst = folder_of(target)
                        if dst is None or dst == src or dst not in LAYERS:
                            continue
                        if dst not in ALLOWED[src]:
                            where = "a Qt folder" if src in QT_FREE and dst not in QT_FREE else "above it"
                            problems.append(f"{rel}:{number}: {src} includes {target} of {dst}, {where}")


LINK = re.compile(r"target_link_libraries\s*\(\s*([\w-]+)([^)]*)\)", re.S)
# A test executable links the library it tests and what that library may use.
TEST = re.compile(r"velda_add_(?:tests|widget_test)\s*\(\s*[\w-]+[^)]*?\bLIBS\b([^)]*)\)", re.S)


def check_links(root, problems):
    for dirpath, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        if rel_dir == ".":
            dirs[:] = [d for d in dirs if not d.startswith(("build", "."))]
        if "CMakeLists.txt" not in files:
            continue
        rel = "CMakeLists.txt" if rel_dir == "." else rel_dir + "/CMakeLists.txt"
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = f.read()
        code = "\n".join(line.split("#", 1)[0] for line in text.splitlines())
        here = folder_of(rel)
        if here in QT_FREE:
            for number, line in enumerate(code.splitlines(), 1):
                if QT_CMAKE.search(line):
                    problems.append(f"{rel}:{number}: the Qt-free {here} builds with Qt: {line.strip()}")
        for m in TEST.finditer(code) if here in LAYERS else ():
            folders = {LIBRARIES[a] for a in m.group(1).split() if a in LIBRARIES}
            if here in QT_FREE and any(f not in QT_FREE for f in folders):
                problems.append(f"{rel}: a test of the Qt-free {here} links the Qt "
                                f"{', '.join(sorted(f for f in folders if f not in QT_FREE))}")
                continue
            # Some library of the folder (or of a folder it may use) must be allowed all the others.
            tops = [t for t in folders if t == here or t.startswith(here + "/") or t in ALLOWED[here]]
            if folders and not any(all(f == t or f in ALLOWED[t] for f in folders) for t in tops):
                problems.append(f"{rel}: a test of {here} links {', '.join(sorted(folders))}, above it")
        for m in LINK.finditer(code):
            target, args = m.group(1), m.group(2).split()
            src = LIBRARIES.get(target)
            if src is None:
                continue
            for lib in args:
                dst = LIBRARIES.get(lib)
                if lib.startswith("Qt6::") and src in QT_FREE:
                    # In a Qt-free folder's own file the line is reported above.
                    if here not in QT_FREE:
                        problems.append(f"{rel}: the Qt-free {target} links {lib}")
                elif dst is not None and src in QT_FREE and dst not in QT_FREE:
                    problems.append(f"{rel}: the Qt-free {target} ({src}) links {lib} of the Qt folder {dst}")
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
    check_table(problems)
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
