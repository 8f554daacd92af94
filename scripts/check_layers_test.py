#!/usr/bin/env python3
"""Tests of check-layers.py: a small source tree, clean and with one fault planted at a time, and
the repository's own tree.

Usage: scripts/check_layers_test.py [SOURCE_DIR]
"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers.py")
SOURCE_DIR = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(SCRIPT), ".."))

# A tree with a Qt-free core, a Qt-free table model and the Qt widgets over them.
CLEAN_TREE = {
    "core/model/store.h": "#pragma once\n#include <vector>\n",
    "core/model/CMakeLists.txt": "add_library(velda_model STATIC store.cpp)\n",
    "materials/reader.h": '#include "core/model/store.h"\n',
    "graphics/picture.h": '#include "core/model/store.h"\n',
    "graphics/CMakeLists.txt": "# Qt-free; text through Qt is drawn elsewhere.\n"
                               "add_library(velda_graphics STATIC picture.cpp)\n"
                               "target_link_libraries(velda_graphics PUBLIC velda_model)\n",
    "views/grid/grid_ctrl.h": "#include <QWidget>\n",
    "views/grid/CMakeLists.txt": "find_package(Qt6 REQUIRED COMPONENTS Widgets)\n"
                                 "add_library(velda_grid STATIC grid_ctrl.cpp)\n"
                                 "set_target_properties(velda_grid PROPERTIES AUTOMOC ON)\n"
                                 "target_link_libraries(velda_grid PUBLIC Qt6::Widgets)\n",
    "views/materials/pattern_chooser.cpp": '#include "views/grid/grid_ctrl.h"\n#include <QDialog>\n'
                                           '#include "materials/reader.h"\n',
    "views/tables_model/sheet.h": '#pragma once\n#include <string>\n#include "graphics/picture.h"\n',
    "views/tables_model/sheet.cpp": '#include "views/tables_model/sheet.h"\n',
    "views/tables_model/CMakeLists.txt": "add_library(velda_tables_model STATIC sheet.cpp)\n"
                                         "target_link_libraries(velda_tables_model PUBLIC velda_graphics)\n",
    "views/tables/table_view.h": '#include <QtWidgets/QTableView>\n#include "views/tables_model/sheet.h"\n',
    "views/tables/CMakeLists.txt": "add_library(velda_tables STATIC table_view.cpp)\n"
                                   "target_link_libraries(velda_tables PUBLIC velda_tables_model velda_grid)\n",
    "docs/notes.h": "#include <QString>\n",
}

# (name, file, line added to it, what the check must say; None: the tree stays clean)
CASES = [
    ("QtClassHeaderInTableModel", "views/tables_model/sheet.h", "#include <QString>",
     "views/tables_model/sheet.h:4: Qt header <QString> in the Qt-free views/tables_model"),
    ("QtModulePathInCore", "core/model/store.h", "#include <QtCore/QHash>",
     "Qt header <QtCore/QHash> in the Qt-free core/model"),
    ("QtModuleHeaderInGraphics", "graphics/picture.h", "#  include <QtGui>", "Qt header <QtGui> in the Qt-free graphics"),
    ("LowerCaseQtHeader", "graphics/picture.h", "#include <qstring.h>", "Qt header <qstring.h> in the Qt-free graphics"),
    ("QuotedQtHeader", "materials/reader.h", '#include "QString"', 'Qt header "QString" in the Qt-free materials'),
    ("MocOutputInTableModel", "views/tables_model/sheet.cpp", '#include "sheet.moc"',
     'Qt header "sheet.moc" in the Qt-free views/tables_model'),
    ("QtHeaderInWidgets", "views/tables/table_view.h", "#include <QHeaderView>", None),
    ("QtHeaderOutsideTheLayers", "docs/notes.h", "#include <QWidget>", None),
    ("GridControlFromMaterials", "materials/reader.h", '#include "views/grid/grid_ctrl.h"',
     "materials includes views/grid/grid_ctrl.h of views/grid, a Qt folder"),
    ("WidgetFromTableModel", "views/tables_model/sheet.h", '#include "views/tables/table_view.h"',
     "views/tables_model includes views/tables/table_view.h of views/tables, a Qt folder"),
    ("UpTheLayers", "core/model/store.h", '#include "graphics/picture.h"',
     "core/model includes graphics/picture.h of graphics, above it"),
    ("QtPackageInQtFreeCMake", "views/tables_model/CMakeLists.txt", "find_package(Qt6 REQUIRED COMPONENTS Core)",
     "views/tables_model/CMakeLists.txt:3: the Qt-free views/tables_model builds with Qt"),
    ("MocInQtFreeCMake", "graphics/CMakeLists.txt", "set_target_properties(velda_graphics PROPERTIES AUTOMOC ON)",
     "graphics/CMakeLists.txt:4: the Qt-free graphics builds with Qt"),
    ("QtTargetLinkedByQtFreeLibrary", "views/tables_model/CMakeLists.txt",
     "target_link_libraries(velda_tables_model PRIVATE Qt6::Core)",
     "views/tables_model/CMakeLists.txt:3: the Qt-free views/tables_model builds with Qt"),
    ("QtTargetLinkedToQtFreeLibraryFromElsewhere", "views/tables/CMakeLists.txt",
     "target_link_libraries(velda_tables_model PRIVATE Qt6::Core)", "the Qt-free velda_tables_model links Qt6::Core"),
    ("QtLibraryLinkedByQtFreeLibrary", "views/tables_model/CMakeLists.txt",
     "target_link_libraries(velda_tables_model PUBLIC velda_grid)",
     "the Qt-free velda_tables_model (views/tables_model) links velda_grid of the Qt folder views/grid"),
    ("QtLibraryLinkedByQtFreeTest", "views/tables_model/CMakeLists.txt",
     "velda_add_tests(sheet_tests SOURCES sheet_test.cpp LIBS velda_tables_model velda_grid)",
     "a test of the Qt-free views/tables_model links the Qt views/grid"),
    ("NewTopFolder", "widgets/button.h", "#include <QPushButton>", "the folder widgets has no place in the layer table"),
    ("NewViewsFolder", "views/plots/plot.h", "#pragma once", "the folder views/plots has no place in the layer table"),
    ("FileBesideTheViewsFolders", "views/stray.h", "#pragma once", "the folder views has no place in the layer table"),
]


def run_check(root):
    done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout + done.stderr


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN_TREE)
            code, out = run_check(root)
            self.assertEqual((code, out), (0, ""))

    def test_each_planted_fault(self):
        for name, rel, line, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                files = dict(CLEAN_TREE)
                files[rel] = files.get(rel, "") + line + "\n"
                write_tree(root, files)
                code, out = run_check(root)
                if expected is None:
                    self.assertEqual((code, out), (0, ""))
                else:
                    self.assertEqual(code, 1, out)
                    self.assertIn(expected, out)
                    # The fault alone is reported, with the count.
                    self.assertIn("1 layer problem(s)", out)

    def test_repository_passes(self):
        code, out = run_check(SOURCE_DIR)
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
