// The grid control as its owners use it: cells and attributes, the begin-edit and end-edit
// notices with the keys that start and end an edit, the filter while typing, Tab and the focus.
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

#include "views/grid/grid_ctrl.h"
#include "views/grid/grid_delegate.h"

using namespace velda;

namespace {

struct EndEdit {
    int row, column;
    QString text;
    int key;
};

}  // namespace

// Each test gets a new grid from init(), shown and active, and works it with key and mouse events
// as a user would. The slots connected in init() record the three notices in m_begins, m_ends and
// m_focus, and the tests compare those records with the grid's state. A function whose name ends
// in _data gives the rows for the test of that name.
class GridCtrlTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // One header row, one header column, three data rows and three data columns:
        // column 1 text, column 2 a signed real, column 3 read-only.
        m_grid = std::make_unique<GridCtrl>(4711);
        GridCtrl& g = *m_grid;
        g.setColumnCount(4);
        g.setFixedRowCount(1);
        g.setFixedColumnCount(1);
        g.setRowCount(4);
        for (int r = 1; r < 4; ++r) {
            g.setText(r, 0, QString::number(r));
            g.setState(r, 1, 0, GridInputKind::Text);
            g.setState(r, 2, 0, GridInputKind::SignedReal);
            g.setText(r, 2, QStringLiteral("12.5"));
            g.setState(r, 3, GridReadOnly, GridInputKind::NonNegativeReal);
            g.setText(r, 3, QStringLiteral("ro"));
        }
        g.setText(0, 1, QStringLiteral("Naam"));
        // The line break makes the header row two lines high, which fitsColumnsAndRowsToTheirTexts
        // counts on.
        g.setText(0, 2, QStringLiteral("λ\n[W/(m.K)]"));
        g.resize(400, 200);
        g.show();
        // A widget has the keyboard focus just while its window is active, so without these waits
        // the focus checks below and in the tests could fail.
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g));
        g.setFocus();
        QTRY_VERIFY(g.tableView()->hasFocus());
        // One test object serves all the functions, so the records of the previous test are still
        // here. The slots are connected after the set-up, which keeps its notices out.
        m_begins.clear();
        m_ends.clear();
        m_focus.clear();
        connect(&g, &GridCtrl::beginEditRequest, this, [this](int id, int r, int c, int action) {
            QCOMPARE(id, 4711);
            m_begins.push_back({r, c, action});
            // Runs inside the signal, before the grid looks at the cell again, so a test can act
            // as an owner that changes the cell.
            if (onBegin) onBegin(r, c);
        });
        connect(&g, &GridCtrl::endEditNotice, this, [this](int, int r, int c, const QString& t, int key) {
            m_ends.push_back({r, c, t, key});
        });
        connect(&g, &GridCtrl::focusNotice, this, [this](int, int r, int c) { m_focus.push_back({r, c}); });
    }
    void cleanup()
    {
        // A test's function may hold a reference to the grid, so it goes before the grid does.
        onBegin = nullptr;
        m_grid.reset();
    }

    void cellsOutsideTheGridAreRefused()
    {
        GridCtrl& g = *m_grid;
        QVERIFY(!g.setText(9, 1, QStringLiteral("x")));
        QVERIFY(!g.setText(1, -1, QStringLiteral("x")));
        QCOMPARE(g.text(9, 1), QString());
        QCOMPARE(g.value(9, 1), 0.0);
        QCOMPARE(g.state(9, 1), 0u);
        // The value is the owner's; it has nothing to do with the text.
        QVERIFY(g.setValue(1, 2, 1.23456));
        QCOMPARE(g.value(1, 2), 1.23456);
        QCOMPARE(g.text(1, 2), QStringLiteral("12.5"));
        // Fixed cells never take the focus.
        QVERIFY(!g.setFocusCell(0, 1));
        QVERIFY(!g.setFocusCell(1, 0));
        QVERIFY(g.setFocusCell(2, 2));
        // The two refused calls sent no notice, so (2, 2) is the first one.
        QCOMPARE(m_focus.size(), 1u);
        QCOMPARE(g.cell(2, 2).flags & GridFocused, unsigned(GridFocused));
        // Writing the state keeps the focus.
        g.setState(2, 2, GridReadOnly, GridInputKind::Text);
        QCOMPARE(g.focusRow(), 2);
        QVERIFY(g.cell(2, 2).flags & GridFocused);
    }

    // Cell (1, 2) holds 12.5 and takes a signed real in each row. The first key goes to the grid
    // and opens the editor, and the rest go to the editor; caret is the position after the last
    // key.
    void typingStartsAnEditorWithTheCharacter_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<int>("caret");
        QTest::newRow("a character replaces the text") << "7"
                                                       << "7" << 1;
        QTest::newRow("Enter offers the whole text") << "\r"
                                                     << "12.5" << 4;
        QTest::newRow("Backspace drops the last character") << "\b"
                                                            << "12." << 3;
        // The editor is cleared before the filter sees x, so the old 12.5 does not stay either.
        QTest::newRow("a refused first character leaves it empty") << "x"
                                                                   << "" << 0;
        // A minus is taken at the start and again right after e, so both signs survive.
        QTest::newRow("the filter keeps a real number") << "-1.5e-3"
                                                        << "-1.5e-3" << 7;
        // At the second point the text is 1.2 and at the second e it is 1.23e4; both are dropped,
        // which leaves six characters.
        QTest::newRow("a second point and a second e are dropped") << "1.2.3e4e"
                                                                   << "1.23e4" << 6;
        QTest::newRow("a minus after a digit is dropped") << "1-"
                                                          << "1" << 1;
    }
    void typingStartsAnEditorWithTheCharacter()
    {
        QFETCH(QString, keys);
        QFETCH(QString, editorText);
        QFETCH(int, caret);
        GridCtrl& g = *m_grid;
        g.setFocusCell(1, 2);
        typeKeys(keys);
        auto* editor = qobject_cast<QLineEdit*>(g.editor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), editorText);
        QCOMPARE(editor->cursorPosition(), caret);
        QCOMPARE(m_begins.size(), 1u);
        // The action is the first key's character code, 55 for 7 and 13 for Enter, also when the
        // filter refuses that character.
        QCOMPARE(m_begins[0][2], int(keys[0].unicode()));
        QVERIFY(m_ends.empty());
    }

    void nonNegativeRealKeepsTheSignAndSaysWhatItDrops()
    {
        // A dropped sign would store another number: it goes to the owner's check. Letters are
        // dropped, and the owner hears of each.
        GridCtrl& g = *m_grid;
        QString refused;
        connect(&g, &GridCtrl::characterRefused, this, [&](int id, int r, int c, QChar ch) {
            QCOMPARE(id, 4711);
            QCOMPARE(r, 1);
            QCOMPARE(c, 2);
            refused += ch;
        });
        g.setState(1, 2, 0, GridInputKind::NonNegativeReal);
        g.setFocusCell(1, 2);
        // The minus opens the editor, 2 follows, x is dropped, then e, - and 5 are taken and Enter
        // ends the edit with -2e-5.
        typeKeys(QStringLiteral("-2xe-5\r"));
        QCOMPARE(m_ends.size(), 1u);
        QCOMPARE(m_ends[0].text, QStringLiteral("-2e-5"));
        QCOMPARE(m_ends[0].key, int(Qt::Key_Return));
        QCOMPARE(refused, QStringLiteral("x"));
        QVERIFY(g.isModified());
    }

    void aRefusedEditOpensAgainWithTheTypedText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("editsAgain");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("Tab stays") << int(Qt::Key_Tab) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }

    void aRefusedEditOpensAgainWithTheTypedText()
    {
        QFETCH(int, key);
        QFETCH(bool, editsAgain);
        GridCtrl& g = *m_grid;
        bool refuse = true;
        connect(&g, &GridCtrl::endEditNotice, this, [&](int, int r, int c, const QString&, int) {
            g.setText(r, c, QStringLiteral("12.5"));  // the stored value, as an owner writes it back
            // Asked for once, so the reopened edit can be ended normally later in the test.
            if (refuse) g.keepEditing();
            refuse = false;
        });
        g.setFocusCell(1, 2);
        // 1e is an unfinished number whose characters each pass the filter, so it takes the owner
        // to refuse it.
        typeKeys(QStringLiteral("1e"));
        QTest::keyClick(g.editor(), Qt::Key(key));
        QCOMPARE(m_ends.size(), 1u);
        QCOMPARE(g.focusRow(), 1);
        QCOMPARE(g.focusColumn(), 2);
        QCOMPARE(g.isEditing(), editsAgain);
        if (!editsAgain) return;
        auto* line = qobject_cast<QLineEdit*>(g.editor());
        QVERIFY(line);
        // The slot wrote 12.5 into the cell, so 1e shows that the typed text was put back over it.
        QCOMPARE(line->text(), QStringLiteral("1e"));
        QCOMPARE(m_begins.size(), 2u);  // the owner was asked again
        // Corrected, it is taken; Escape instead would give back the stored value.
        QTest::keyClicks(line, QStringLiteral("3"));
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(m_ends.size(), 2u);
        // The caret was left after 1e, so the typed 3 makes 1e3.
        QCOMPARE(m_ends[1].text, QStringLiteral("1e3"));
        QVERIFY(!g.isEditing());
    }

    void escapeRestoresTheTextAndLeavesTheFlag()
    {
        GridCtrl& g = *m_grid;
        g.setFocusCell(1, 1);
        typeKeys(QStringLiteral("abc"));
        QTest::keyClick(g.editor(), Qt::Key_Escape);
        QVERIFY(!g.isEditing());
        QCOMPARE(m_ends.size(), 1u);
        QCOMPARE(m_ends[0].key, int(Qt::Key_Escape));
        // Cell (1, 1) was empty, and the notice carries that restored text and not abc.
        QCOMPARE(m_ends[0].text, QString());
        QCOMPARE(g.text(1, 1), QString());
        QVERIFY(!g.isModified());
        // Closing the editor gave the focus back to the view, so the next key starts an edit
        // again.
        QVERIFY(g.tableView()->hasFocus());
        // Enter without a change does not set it either.
        QTest::keyClick(g.tableView(), Qt::Key_Return);
        QTest::keyClick(g.editor(), Qt::Key_Return);
        QCOMPARE(m_ends.size(), 2u);
        QVERIFY(!g.isModified());
    }

    void ownerMayRewriteTheCellBeforeTheEditorOpens()
    {
        GridCtrl& g = *m_grid;
        // The cell holds 12.5 when Enter is pressed. The editor takes its text after the request,
        // so it must show the rewritten one.
        onBegin = [&g](int r, int c) { g.setText(r, c, QStringLiteral("1.23456")); };
        g.setFocusCell(1, 2);
        QTest::keyClick(g.tableView(), Qt::Key_Return);
        QCOMPARE(qobject_cast<QLineEdit*>(g.editor())->text(), QStringLiteral("1.23456"));
    }

    void readOnlyCellsAskButDoNotEdit()
    {
        GridCtrl& g = *m_grid;
        g.setFocusCell(2, 3);
        const QRect r = g.tableView()->visualRect(g.tableView()->currentIndex());
        QTest::mouseDClick(g.tableView()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(m_begins.size(), 1u);
        // The request names the cell with its fixed row and column counted, though the click was
        // on view index (1, 2).
        QCOMPARE(m_begins[0], (std::array<int, 3>{2, 3, GridCtrl::kMouseAction}));
        QVERIFY(!g.isEditing());
        QTest::keyClick(g.tableView(), Qt::Key_5);
        QCOMPARE(m_begins.size(), 2u);
        QVERIFY(!g.isEditing());
        // Delete does nothing on a read-only cell.
        QTest::keyClick(g.tableView(), Qt::Key_Delete);
        QCOMPARE(g.text(2, 3), QStringLiteral("ro"));
        QVERIFY(m_ends.empty());
        QVERIFY(!g.isModified());
    }

    void doubleClickEditsWithTheWholeText()
    {
        GridCtrl& g = *m_grid;
        // The focus starts on the neighbour, so the double-click has to move it as well.
        g.setFocusCell(3, 1);
        const QModelIndex i = g.tableView()->model()->index(2, 1);  // cell (3, 2)
        QTest::mouseDClick(g.tableView()->viewport(), Qt::LeftButton, {}, g.tableView()->visualRect(i).center());
        QCOMPARE(g.focusRow(), 3);
        QCOMPARE(g.focusColumn(), 2);
        auto* editor = qobject_cast<QLineEdit*>(g.editor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("12.5"));
        QCOMPARE(editor->cursorPosition(), 4);
    }

    void deleteEmptiesAnEditableCell()
    {
        GridCtrl& g = *m_grid;
        g.setFocusCell(2, 2);
        QTest::keyClick(g.tableView(), Qt::Key_Delete);
        QCOMPARE(g.text(2, 2), QString());
        QVERIFY(g.isModified());
        QCOMPARE(m_ends.size(), 1u);
        QCOMPARE(m_ends[0].key, int(Qt::Key_Delete));
        QVERIFY(m_begins.empty());
    }

    void tabMovesInItsDirection_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QList<QPoint>>("path");  // x: row, y: column
        using D = GridCtrl::TabDirection;
        // From (3, 1). Forwards the third Tab would need row 4, which does not exist, so it stays
        // on (3, 3).
        QTest::newRow("across") << int(D::AcrossColumns) << false << QList<QPoint>{{3, 2}, {3, 3}, {3, 3}};
        // Stepping back from (3, 1) reaches the fixed column, so it wraps to the end of row 2.
        QTest::newRow("across backwards") << int(D::AcrossColumns) << true << QList<QPoint>{{2, 3}, {2, 2}, {2, 1}};
        // Row 3 is the last, so the first Tab wraps to the top of column 2.
        QTest::newRow("down") << int(D::DownRows) << false << QList<QPoint>{{1, 2}, {2, 2}, {3, 2}};
        // From (1, 1) the step back would wrap into fixed column 0, so the third Tab stays.
        QTest::newRow("down backwards") << int(D::DownRows) << true << QList<QPoint>{{2, 1}, {1, 1}, {1, 1}};
    }
    void tabMovesInItsDirection()
    {
        QFETCH(int, direction);
        QFETCH(bool, backwards);
        QFETCH(QList<QPoint>, path);
        GridCtrl& g = *m_grid;
        g.setTabDirection(GridCtrl::TabDirection(direction));
        g.setFocusCell(3, 1);
        for (const QPoint& p : path) {
            // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, and the test sends it
            // in that form.
            QTest::keyClick(g.tableView(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(QPoint(g.focusRow(), g.focusColumn()), p);
        }
        // Every move that reached another cell told the owner; the last step of a blocked Tab did not.
        QVERIFY(m_focus.size() >= 2);
    }

    void tabInTheEditorEndsTheEditAndMoves()
    {
        GridCtrl& g = *m_grid;
        g.setFocusCell(1, 1);
        typeKeys(QStringLiteral("Steen"));
        QTest::keyClick(g.editor(), Qt::Key_Tab);
        QCOMPARE(m_ends.size(), 1u);
        QCOMPARE(m_ends[0].text, QStringLiteral("Steen"));
        QCOMPARE(m_ends[0].key, int(Qt::Key_Tab));
        QCOMPARE(g.focusColumn(), 2);
        QVERIFY(!g.isEditing());
    }

    void ctrlArrowEditsTheNextCell()
    {
        GridCtrl& g = *m_grid;
        g.setFocusCell(1, 2);
        typeKeys(QStringLiteral("3"));
        QTest::keyClick(g.editor(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(m_ends.size(), 1u);
        QCOMPARE(g.text(1, 2), QStringLiteral("3"));
        QCOMPARE(g.focusRow(), 2);
        auto* editor = qobject_cast<QLineEdit*>(g.editor());
        QVERIFY(editor);
        QCOMPARE(editor->selectedText(), QStringLiteral("12.5"));
        // With all selected, a minus replaces the text.
        QTest::keyClicks(editor, QStringLiteral("-4"));
        // The minus was accepted because the whole text was selected; after 12.5 with no selection
        // it would be dropped.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(g.text(2, 2), QStringLiteral("-4"));
        // Arrows without Ctrl only move the caret.
        QTest::keyClick(g.tableView(), Qt::Key_Return);
        QTest::keyClick(g.editor(), Qt::Key_Up);
        QVERIFY(g.isEditing());
        QCOMPARE(g.focusRow(), 2);
    }

    void losingTheFocusEndsTheEdit()
    {
        GridCtrl& g = *m_grid;
        // A child of the grid on the stack: it is destroyed at the end of the test, before
        // cleanup() deletes the grid, so the grid does not delete it again.
        QLineEdit other(g.window());
        other.show();
        g.setFocusCell(1, 1);
        typeKeys(QStringLiteral("x"));
        other.setFocus();
        // The focus change may need the event loop to run, hence the retry.
        QTRY_VERIFY(!g.isEditing());
        QCOMPARE(m_ends.size(), 1u);
        QCOMPARE(m_ends[0].key, 0);
        QCOMPARE(g.text(1, 1), QStringLiteral("x"));
    }

    void arrowsMoveTheFocusAndTellTheOwner()
    {
        GridCtrl& g = *m_grid;
        g.setFocusCell(1, 1);
        // Drops the notice of setFocusCell above, so the count below is of key moves.
        m_focus.clear();
        QTest::keyClick(g.tableView(), Qt::Key_Down);
        QTest::keyClick(g.tableView(), Qt::Key_Right);
        QTest::keyClick(g.tableView(), Qt::Key_Up);
        QTest::keyClick(g.tableView(), Qt::Key_Up);  // at the top: no move
        // The moves are (2, 1), (2, 2) and (1, 2); the second Up has no row to go to and sends
        // nothing.
        QCOMPARE(m_focus.size(), 3u);
        QCOMPARE(m_focus.back(), (std::array<int, 2>{1, 2}));
        QTest::keyClick(g.tableView(), Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End reaches the last cell although it is read-only: such a cell takes the focus.
        QCOMPARE(QPoint(g.focusRow(), g.focusColumn()), QPoint(3, 3));
    }

    void reshapingKeepsAnExistingFocusCell()
    {
        GridCtrl& g = *m_grid;
        g.setFocusCell(2, 2);
        g.setRowCount(6);
        QCOMPARE(g.focusRow(), 2);
        QCOMPARE(g.text(2, 2), QStringLiteral("12.5"));
        QCOMPARE(g.text(5, 2), QString());
        // Rows 0 and 1 remain, so the focus cell (2, 2) is gone and the focus is cleared, not
        // moved.
        g.setRowCount(2);
        QCOMPARE(g.focusRow(), -1);
        QCOMPARE(g.rowCount(), 2);
        // An open editor goes quietly when the grid is reshaped under it.
        g.setFocusCell(1, 1);
        typeKeys(QStringLiteral("a"));
        g.setRowCount(3);
        QVERIFY(!g.isEditing());
        QVERIFY(m_ends.empty());
    }

    void fitsColumnsAndRowsToTheirTexts()
    {
        GridCtrl& g = *m_grid;
        g.setText(2, 1, QStringLiteral("Beton gewapend, 2400 kg/m3"));
        g.fitToContents();
        QVERIFY(g.columnWidth(1) > g.columnWidth(3));
        QVERIFY(g.columnWidth(1) >= QFontMetrics(g.font()).horizontalAdvance(g.text(2, 1)));
        QVERIFY(g.rowHeight(0) > g.rowHeight(1));  // the two-line header
        QVERIFY(g.columnWidth(0) > 0);
        QCOMPARE(g.tableView()->verticalHeader()->width(), g.columnWidth(0));
    }

    void aFollowingColumnWidensForNewTextsOnly()
    {
        GridCtrl& g = *m_grid;
        g.fitToContents();
        g.setColumnFollowsContents(1);
        const QString name = QStringLiteral("Beton gewapend, 2400 kg/m3");
        const int needed = QFontMetrics(g.font()).horizontalAdvance(name);
        const int other = g.columnWidth(2);
        g.setRowCount(g.rowCount() + 1);  // a new row, then its text
        g.setText(g.rowCount() - 1, 1, name);
        g.setText(g.rowCount() - 1, 2, name);
        QVERIFY(g.columnWidth(1) >= needed);
        QCOMPARE(g.columnWidth(2), other);  // columns that do not follow keep their width
        // Narrowed: the same text written again leaves it; a shorter one too; a longer one widens.
        g.setColumnWidth(1, 20);
        g.setText(g.rowCount() - 1, 1, name);
        g.setText(1, 1, QStringLiteral("x"));
        // Both writes must leave the 20 pixels: the first changes no text, and x with its margins
        // needs less.
        QCOMPARE(g.columnWidth(1), 20);
        g.setText(1, 1, name + QStringLiteral(" C30/37"));
        QVERIFY(g.columnWidth(1) > needed);
    }

    void everyColumnFollowsWhenAsked()
    {
        GridCtrl& g = *m_grid;
        g.fitToContents();
        g.setColumnsFollowContents();
        const QString number = QStringLiteral("-12345.678");
        g.setText(2, 2, number);
        // Cell (3, 3) is read-only, which stops the user's edits but not the owner's writes.
        g.setText(3, 3, number);
        QVERIFY(g.columnWidth(2) >= QFontMetrics(g.font()).horizontalAdvance(number));
        QVERIFY(g.columnWidth(3) >= QFontMetrics(g.font()).horizontalAdvance(number));
        // Columns added later follow too.
        g.setColumnCount(5);
        g.setText(1, 4, number);
        QVERIFY(g.columnWidth(4) >= QFontMetrics(g.font()).horizontalAdvance(number));
    }

    void aTextTooWideForItsCellIsMarkedNotCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");  // "#" all hashes, "…" elided, else the text itself
        // Numbers turn to hashes because a cut number reads as another one: 18.179 cut to 18.1
        // would look like a result.
        QTest::newRow("number in a number cell")
            << QStringLiteral("-12.5") << int(GridInputKind::SignedReal) << QStringLiteral("#");
        QTest::newRow("result in a text cell")
            << QStringLiteral("18.179") << int(GridInputKind::Text) << QStringLiteral("#");
        QTest::newRow("value with its unit")
            << QStringLiteral("52.384 W") << int(GridInputKind::Text) << QStringLiteral("#");
        QTest::newRow("a name") << QStringLiteral("Kalkzandsteen metselwerk") << int(GridInputKind::Text)
                                << QStringLiteral("…");
        QTest::newRow("a name with a number")
            << QStringLiteral("Beton 2400 kg/m3") << int(GridInputKind::Text) << QStringLiteral("…");
        QTest::newRow("a header of two lines")
            << QStringLiteral("λ\n[W/(m.K)]") << int(GridInputKind::Text) << QStringLiteral("λ\n[W/(m.K)]");
    }

    void aTextTooWideForItsCellIsMarkedNotCut()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        const QFontMetrics fm(m_grid->font());
        const int width = fm.horizontalAdvance(text.left(3));
        const QString out = fittedCellText(text, GridInputKind(kind), fm, width);
        if (shown == QStringLiteral("#")) {
            QVERIFY(!out.isEmpty());
            QCOMPARE(out, QString(out.size(), u'#'));
        } else if (shown == QStringLiteral("…")) {
            QVERIFY2(out.endsWith(u'…'), qPrintable(out));
            QVERIFY(text.startsWith(out.chopped(1)));
        } else {
            QCOMPARE(out, shown);
        }
        // With room enough every text shows as it is.
        QCOMPARE(fittedCellText(text, GridInputKind(kind), fm, fm.horizontalAdvance(text)), text);
    }

    void patternCellsShowTheirPattern()
    {
        GridCtrl& g = *m_grid;
        GridCell c;
        c.flags = GridPatternCell | GridReadOnly;
        // 0xF0 is 11110000 in binary: four pixels in the text colour, then four in the background,
        // in each of the eight rows.
        c.pattern = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};  // left half set
        c.textColour = QColor(255, 0, 0);
        c.background = QColor(0, 0, 255);
        g.setCell(1, 1, c);
        g.setColumnWidth(1, 48);
        g.setRowHeight(1, 24);
        // Takes the focus elsewhere, so its drawing stays out of the sampled cell.
        g.setFocusCell(3, 3);
        const QRect r = g.tableView()->visualRect(g.tableView()->model()->index(0, 0));
        const QImage shot = g.tableView()->viewport()->grab().toImage();
        int red = 0, blue = 0;
        // Sixteen pixels span two whole repeats of the eight-pixel pattern, so 2 * 4 = 8 of each
        // colour come out wherever in the pattern the count starts.
        for (int x = r.left() + 3; x < r.left() + 3 + 16; ++x) {
            const QColor px = shot.pixelColor(x, r.center().y());
            red += px == QColor(255, 0, 0);
            blue += px == QColor(0, 0, 255);
        }
        QCOMPARE(red, 8);
        QCOMPARE(blue, 8);
    }

    void aTooNarrowCellShowsItsWholeText()
    {
        GridCtrl& g = *m_grid;
        const QString text = QStringLiteral("Kalkzandsteen metselwerk 1900 kg/m3");
        g.setText(1, 1, text);
        g.setColumnWidth(1, 30);
        QWidget* port = g.tableView()->viewport();
        const QPoint at = g.tableView()->visualRect(g.tableView()->model()->index(0, 0)).center();
        // Sent directly, so the test need not wait for the mouse to rest.
        QHelpEvent e(QEvent::ToolTip, at, port->mapToGlobal(at));
        QApplication::sendEvent(port, &e);
        QTRY_COMPARE(QToolTip::text(), text);
    }

private:
    // Sends the first key to the table view, where it may open an editor, and looks up the target
    // again for each later key, since a key can open or end an edit. keys must not be empty and
    // must stay within Latin-1. A later carriage return goes out as Key_Return, the key that the
    // end-edit notice then carries.
    void typeKeys(const QString& keys)
    {
        QTest::keyClick(m_grid->tableView(), keys[0].toLatin1());
        for (qsizetype i = 1; i < keys.size(); ++i) {
            QWidget* to = m_grid->editor() ? m_grid->editor() : m_grid->tableView();
            if (keys[i] == u'\r')
                QTest::keyClick(to, Qt::Key_Return);
            else
                QTest::keyClick(to, keys[i].toLatin1());
        }
    }

    std::unique_ptr<GridCtrl> m_grid;
    std::vector<std::array<int, 3>> m_begins;
    std::vector<EndEdit> m_ends;
    std::vector<std::array<int, 2>> m_focus;
    // Empty unless a test sets it; cleanup() empties it again.
    std::function<void(int, int)> onBegin;
};

// Makes the application object and runs the slots; the moc output is included below because the
// Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(GridCtrlTest)
#include "grid_ctrl_test.moc"
