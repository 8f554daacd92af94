#pragma once
// Typing into a grid control's cells as a user would: Enter opens the editor, Enter ends it.
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "views/grid/grid_ctrl.h"

namespace velda::guitest {

/// Opens the cell's editor with its whole text, replaces it and ends the edit with Enter.
inline void typeInto(GridCtrl& grid, int row, int column, const QString& text)
{
    QVERIFY(grid.setFocusCell(row, column));
    grid.tableView()->setFocus();
    QTest::keyClick(grid.tableView(), Qt::Key_Return);
    auto* editor = qobject_cast<QLineEdit*>(grid.editor());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!grid.isEditing());
}

/// As typeInto, for a text the table refuses: the editor is open again afterwards.
inline void typeIntoRefused(GridCtrl& grid, int row, int column, const QString& text)
{
    QVERIFY(grid.setFocusCell(row, column));
    grid.tableView()->setFocus();
    QTest::keyClick(grid.tableView(), Qt::Key_Return);
    auto* editor = qobject_cast<QLineEdit*>(grid.editor());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(grid.isEditing());
}

/// Opens a drop-list cell and picks `text` as a user would.
inline void chooseIn(GridCtrl& grid, int row, int column, const QString& text)
{
    QVERIFY(grid.setFocusCell(row, column));
    grid.tableView()->setFocus();
    QTest::keyClick(grid.tableView(), Qt::Key_Return);
    auto* combo = qobject_cast<QComboBox*>(grid.editor());
    QVERIFY(combo);
    const int i = combo->findText(text);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    QVERIFY(!grid.isEditing());
}

}  // namespace velda::guitest
