// The colours table in the program, driven as a user drives it on the balcony example: editing
// by keys, refused input, Delete, read-only cells by rule, the dialogs of the swatch, pattern and
// material, copying and pasting a row, undo and redo of each edit, picking in the 3D view and the
// outline it draws, and a change of λ that goes through a calculation, a save and a reopening.
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QtTest>

#include "app/app_context.h"
#include "app/colour_commands.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/status_panes.h"
#include "app/velda_application.h"
#include "app_fixture.h"
#include "core/model/model_store.h"
#include "core/model/undo_history.h"
#include "gui_test_support.h"
#include "materials/material_database.h"
#include "views/scene/graph_view.h"
#include "views/tables/colour_view.h"
#include "views/tables_model/colour_table_model.h"

using namespace velda;

// Drives the colours table through key presses, mouse clicks and menu actions, and checks after an
// edit that the grid, the model store, the undo history and the status bar agree. Before each test
// init() opens a copy of the balcony example in a newly started application, so the tests depend
// on fixed table rows but not on each other. Edits run from a cell through the line editor into
// the store; set-up that is not under test is written straight to the store, followed by refill()
// where the table has to show it. Dialogs are replaced by functions that answer at once and note
// what they were offered.
class ColourTableTest : public QObject, private guitest::AppFixture {
    Q_OBJECT
private slots:
    // Runs once, before the first init(): the settings are isolated before an application starts,
    // and the directory has to exist because init() copies the example into it.
    void initTestCase()
    {
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        QVERIFY(startApp({1100, 800}));
        // The path is kept because lambdaChangeGoesThroughCalculationAndSave() saves the model and
        // opens it again; working on a copy leaves the shipped example as it is.
        m_path = guitest::copyInto(m_dir, QStringLiteral("examples/balcony.vdt"));
        QVERIFY(m_window->openPath(m_path));
        // grid() and most tests dereference view() without a check, so a table that is not open
        // has to stop the test here.
        QVERIFY(view());
        activateTable();
        // The balcony's colours: 1 Binnen, 2 Buiten, 10 beton, 11 baksteen, 12 minerale wol, 13 kalkzandsteen.
        QCOMPARE(grid().rowCount(), 7);
        // Rows follow the used colours in order of number, below header row 0: rows 1 to 6 are
        // colours 1, 2, 10, 11, 12 and 13. The tests give rows to the grid but colour numbers to
        // the store, so row 5 goes with colours[12].
        QCOMPARE(view()->colourOfRow(5), 12);
    }

    // Qt Test calls this after each test, also after a failed one, so the next init() does not
    // meet an application that is still running.
    void cleanup() { stopApp(); }

    void openingShowsTheTable()
    {
        QCOMPARE(m_window->frame(ViewKind::Colours)->windowTitle(), QStringLiteral("Kleuren"));
        // The table opens with its cursor in the first colour row, just below the header.
        QCOMPARE(grid().focusRow(), 1);
        QCOMPARE(grid().focusColumn(), 2);
        // Row 0 is the header, which the grid reads through the same text() call as the data rows.
        QCOMPARE(grid().text(0, ColourLambdaColumn), QStringLiteral("λ\n[W/(m.K)]"));
        QCOMPARE(grid().text(5, ColourLambdaColumn), QStringLiteral("0.035"));
        QCOMPARE(grid().text(5, ColourNameColumn), QStringLiteral("Minerale wol"));
        QVERIFY(grid().state(5, ColourPatternColumn) & GridPatternCell);
        QCOMPARE(grid().cell(1, ColourSwatchColumn).background, QColor(255, 160, 160));
        // The status bar says what the current cell means.
        grid().setFocusCell(5, ColourLambdaColumn);
        QCOMPARE(m_window->statusPane()->text(), QStringLiteral("Warmtegeleidingscoëfficiënt [W/(m.K)]"));
        grid().setFocusCell(2, ColourCoefficientColumn);
        QCOMPARE(m_window->statusPane()->text(), QStringLiteral("Warmteovergangscoëfficiënt [W/(m².K)]"));
        grid().setFocusCell(2, ColourNameColumn);
        QCOMPARE(m_window->statusPane()->text(), QString());
    }

    void lambdaEditIsOneUndoState()
    {
        ModelStore& s = store();
        // Checked before the edit, so that the asterisk found afterwards can only come from the
        // edit.
        QVERIFY(!m_window->windowTitle().endsWith(QStringLiteral(" *")));
        type(5, ColourLambdaColumn, QStringLiteral("1.23456"));
        QCOMPARE(s.colours[12].lamb, 1.23456f);
        // The cell rounds to three decimals while the store keeps the value as typed: 1.23456 is
        // shown as 1.235.
        QCOMPARE(grid().text(5, ColourLambdaColumn), QStringLiteral("1.235"));
        QVERIFY(m_window->windowTitle().endsWith(QStringLiteral(" *")));
        QVERIFY(!s.fieldPresent);
        const HistoryState* h = m_app->context().history.current();
        QCOMPARE(h->kind, int(HistoryColours));
        // The history records the colour number, 12, and not table row 5; undo has to translate it
        // back to a row to select the cell.
        QCOMPARE(h->row, 12);
        QCOMPARE(h->column, int(ColourLambdaColumn));
        // Editing again offers the exact value.
        grid().setFocusCell(5, ColourLambdaColumn);
        QTest::keyClick(grid().tableView(), Qt::Key_Return);
        QCOMPARE(editor()->text(), QStringLiteral("1.23456"));
        QTest::keyClick(editor(), Qt::Key_Escape);
        QCOMPARE(grid().text(5, ColourLambdaColumn), QStringLiteral("1.235"));
        QCOMPARE(m_app->context().history.size(), size_t(2));  // Escape recorded nothing
        // Undo restores the value and selects its cell, from elsewhere in the table.
        grid().setFocusCell(1, ColourNameColumn);
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(s.colours[12].lamb, 0.035f);
        QCOMPARE(grid().text(5, ColourLambdaColumn), QStringLiteral("0.035"));
        QCOMPARE(grid().focusRow(), 5);
        QCOMPARE(grid().focusColumn(), int(ColourLambdaColumn));
        m_window->action(CmdRedo)->trigger();
        QCOMPARE(s.colours[12].lamb, 1.23456f);
    }

    // Column names and types here must match the QFETCH lines of the test below. An empty "typed"
    // marks the case where the key filter drops a letter during typing, instead of Enter refusing
    // the whole text.
    void refusedInputSaysWhyAndKeepsTheTypedText_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");  // what the editor shows again
        QTest::addColumn<QString>("message");
        QTest::newRow("a negative conductivity")
            << 5 << int(ColourLambdaColumn) << "-5"
            << "-5" << QStringLiteral("λ mag niet negatief zijn: -5 is niet opgeslagen.");
        // Zero is refused for λ only; deleteAndZeroCoefficientAreStored() shows that a temperature
        // and a coefficient of 0 are accepted.
        QTest::newRow("zero conductivity") << 5 << int(ColourLambdaColumn) << "0"
                                           << "0" << QStringLiteral("λ moet groter dan 0 zijn: 0 is niet opgeslagen.");
        // A point, a minus and an e are characters the filter lets through, so these unfinished
        // numbers are refused only when Enter is pressed.
        QTest::newRow("only a point") << 5 << int(ColourLambdaColumn) << "."
                                      << "." << QStringLiteral("\".\" is geen getal: niet opgeslagen.");
        QTest::newRow("an unfinished exponent") << 5 << int(ColourLambdaColumn) << "1e"
                                                << "1e" << QStringLiteral("\"1e\" is geen getal: niet opgeslagen.");
        // 1e99 is a valid double, but a float ends near 3.4e38, and the store holds λ as a float.
        QTest::newRow("beyond a float") << 5 << int(ColourLambdaColumn) << "1e99"
                                        << "1e99"
                                        << QStringLiteral("1e99 is te groot voor het modelbestand: niet opgeslagen.");
        QTest::newRow("a negative coefficient")
            << 2 << int(ColourCoefficientColumn) << "-1"
            << "-1" << QStringLiteral("h mag niet negatief zijn: -1 is niet opgeslagen.");
        QTest::newRow("a lone minus") << 1 << int(ColourTemperatureColumn) << "-"
                                      << "-" << QStringLiteral("\"-\" is geen getal: niet opgeslagen.");
        QTest::newRow("a letter, dropped with a word")
            << 1 << int(ColourTemperatureColumn) << "1x"
            << "" << QStringLiteral("'x' past niet in een getal: alleen cijfers, een punt, een minteken en e.");
    }
    void refusedInputSaysWhyAndKeepsTheTypedText()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // A standard coefficient is read-only and its cell would not open for typing. The rule is
        // therefore cleared directly in the store, which adds no undo state, and refill() makes
        // the cell editable.
        if (column == ColourCoefficientColumn) {
            store().colours[size_t(view()->colourOfRow(row))].rule = 0;  // a coefficient of its own
            view()->refill();
        }
        activateTable();
        // The reference values are taken after the rule was changed above, so the comparisons
        // further down see only what the typed keys do.
        const auto colours = store().colours;
        const size_t states = m_app->context().history.size();
        const QString shown = grid().text(row, column);
        QVERIFY(grid().setFocusCell(row, column));
        // The first key goes to the table and opens the editor with that character; the others go
        // to the editor itself. For a single key such as "-" the rest is empty and nothing more is
        // typed.
        QTest::keyClick(grid().tableView(), keys[0].toLatin1());
        QVERIFY(editor());
        QTest::keyClicks(editor(), keys.mid(1));
        if (typed.isEmpty()) {
            // The filter dropped the letter and said so at once; the edit goes on with "1".
            QCOMPARE(m_window->statusPanes().pane0()->text(), message);
            QCOMPARE(editor()->text(), QStringLiteral("1"));
            QTest::keyClick(editor(), Qt::Key_Escape);
            QCOMPARE(grid().text(row, column), shown);
            return;
        }
        QTest::keyClick(editor(), Qt::Key_Return);
        // Nothing stored, no undo state; the editor is open again with the text as typed, and
        // the status bar says why.
        const int colour = view()->colourOfRow(row);
        // The three numeric fields are compared whichever column was edited, so a value that lands
        // in the wrong field is noticed too.
        QCOMPARE(store().colours[size_t(colour)].lamb, colours[size_t(colour)].lamb);
        QCOMPARE(store().colours[size_t(colour)].temp, colours[size_t(colour)].temp);
        QCOMPARE(store().colours[size_t(colour)].hglo, colours[size_t(colour)].hglo);
        QCOMPARE(m_app->context().history.size(), states);
        QVERIFY(grid().isEditing());
        QCOMPARE(editor()->text(), typed);
        QCOMPARE(m_window->statusPanes().pane0()->text(), message);
        QCOMPARE(grid().focusRow(), row);
        // Escape gives the stored value back, and the status bar its own text.
        QTest::keyClick(editor(), Qt::Key_Escape);
        QVERIFY(!grid().isEditing());
        QCOMPARE(grid().text(row, column), shown);
        // Only a difference is asked for, because the text that returns depends on the column of
        // the current cell.
        QVERIFY(m_window->statusPanes().pane0()->text() != message);
    }

    void deleteAndZeroCoefficientAreStored()
    {
        ModelStore& s = store();
        grid().setFocusCell(1, ColourTemperatureColumn);
        // Delete works on the selected cell without opening the editor, and stores 0 in a number
        // cell.
        QTest::keyClick(grid().tableView(), Qt::Key_Delete);
        QCOMPARE(s.colours[1].temp, 0.0f);
        QCOMPARE(grid().text(1, ColourTemperatureColumn), QStringLiteral("0.0"));
        s.colours[2].rule = 0;  // Buiten has a standard coefficient
        view()->refill();
        type(2, ColourCoefficientColumn, QStringLiteral("0"));
        QCOMPARE(s.colours[2].hglo, 0.0f);
        QCOMPARE(grid().text(2, ColourCoefficientColumn), QStringLiteral("0.00"));
        // Delete on a read-only cell does nothing.
        grid().setFocusCell(1, ColourLambdaColumn);
        QTest::keyClick(grid().tableView(), Qt::Key_Delete);
        // Three states: the opened model, the Delete on the temperature and the typed 0. The rule
        // written directly to the store and the Delete on the read-only cell add none.
        QCOMPARE(m_app->context().history.size(), size_t(3));
    }

    void rulesMakeCellsReadOnly()
    {
        ModelStore& s = store();
        // Two kinds of read-only cell are set up: the coefficient of a boundary with rule 1 (row
        // 1), and the λ of colour 13, turned into a cavity with rule 2 (row 6).
        s.colours[1].rule = 1;
        s.colours[13].type = ColourType::Cavity;
        s.colours[13].rule = 2;
        view()->refill();
        for (auto [row, column] : {std::pair{1, int(ColourCoefficientColumn)}, {6, int(ColourLambdaColumn)}}) {
            grid().setFocusCell(row, column);
            QTest::keyClick(grid().tableView(), Qt::Key_Return);
            QVERIFY(!grid().isEditing());
            // A read-only cell is recognised by the tooltip background of the palette, so the
            // expected colour is read from the palette and not written as a fixed value.
            QCOMPARE(grid().cell(row, column).background, QApplication::palette().color(QPalette::ToolTipBase));
        }
        // The rules apply after an edit: a rule-1 boundary shows 7.70.
        s.colours[1].hglo = 3;
        // The edit is to the name, not to the coefficient: it shows that storing any cell of the
        // row applies the rule again and replaces the 3 set above by 7.7.
        type(1, ColourNameColumn, QStringLiteral("Binnenlucht"));
        QCOMPARE(s.colours[1].hglo, 7.7f);
        QCOMPARE(grid().text(1, ColourCoefficientColumn), QStringLiteral("7.70"));
        QCOMPARE(QString::fromStdString(s.colours[1].name), QStringLiteral("Binnenlucht"));
        // A material's λ stays editable whatever its rule.
        s.colours[10].rule = 5;
        view()->refill();
        // Row 3 is colour 10, a material; with rule 5 its λ still opens for typing, unlike that of
        // the cavity above.
        type(3, ColourLambdaColumn, QStringLiteral("2.5"));
        QCOMPARE(s.colours[10].lamb, 2.5f);
    }

    void swatchAndPatternDialogs()
    {
        ModelStore& s = store();
        // The replacements below keep real dialogs from opening and waiting for a user. They refer
        // to local variables of this test, so they may be called only while it runs.
        ColourDialogs& d = m_window->colourCommands().dialogs();
        QColor offered;
        d.chooseColour = [&offered](const QColor& initial) -> std::optional<QColor> {
            offered = initial;
            return QColor(1, 2, 3);
        };
        int started = 0;
        d.choosePattern = [&started](int start) {
            started = start;
            return 7;
        };
        // A copy, not a reference: it has to keep the colour and pattern from before the edits for
        // the comparisons after undo.
        const ColourEntry old = s.colours[11];
        doubleClick(4, ColourSwatchColumn);
        QCOMPARE(offered, QColor(old.r, old.g, old.b));  // the colour's own
        QCOMPARE(s.colours[11].crgb, packRgb(1, 2, 3));
        QCOMPARE(grid().cell(4, ColourSwatchColumn).background, QColor(1, 2, 3));
        QVERIFY(!grid().isEditing());
        doubleClick(4, ColourPatternColumn);
        QCOMPARE(started, old.patt);
        QCOMPARE(s.colours[11].patt, 7);
        // A boundary has no pattern to choose; cancelling a dialog records nothing.
        started = -1;
        doubleClick(1, ColourPatternColumn);
        // -1 is no value the table passed, so finding it unchanged proves that the pattern dialog
        // was not asked for at all.
        QCOMPARE(started, -1);
        d.chooseColour = [](const QColor&) { return std::nullopt; };
        // Counted after the two successful edits, so the cancelled dialog and the repeated choice
        // below must both leave this number as it is.
        const size_t states = m_app->context().history.size();
        doubleClick(5, ColourSwatchColumn);
        QCOMPARE(m_app->context().history.size(), states);
        // Choosing what the colour has already changes nothing either.
        doubleClick(4, ColourPatternColumn);
        // The replacement dialog still answers 7, which colour 11 has had since the first choice,
        // so there is nothing to record.
        QCOMPARE(m_app->context().history.size(), states);
        // Undo of the pattern, then of the colour, each selecting its cell.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(s.colours[11].patt, old.patt);
        QCOMPARE(grid().focusColumn(), int(ColourPatternColumn));
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(s.colours[11].crgb, old.crgb);
        QCOMPARE(grid().focusRow(), 4);
        QCOMPARE(grid().focusColumn(), int(ColourSwatchColumn));
    }

    void copyAndPasteARow()
    {
        ModelStore& s = store();
        QString asked;
        // The first paste is answered with No and the second with Yes, through the same replaced
        // question.
        bool answer = false;
        m_window->colourCommands().dialogs().askYesNo = [&](const QString& q) {
            asked = q;
            return answer;
        };
        QAction* copy = m_window->action(CmdCopyRow);
        QAction* paste = m_window->action(CmdPasteRow);
        QVERIFY(copy->isEnabled());
        QVERIFY(!paste->isEnabled());  // nothing copied yet
        grid().setFocusCell(2, ColourNameColumn);
        copy->trigger();
        // Paste needs two things: a copied row, and a current row other than that one. Moving to
        // row 6 fulfils the second and enables the action.
        QVERIFY(!paste->isEnabled());  // the copied row is the current one
        grid().setFocusCell(6, ColourNameColumn);
        QVERIFY(paste->isEnabled());
        paste->trigger();
        QCOMPARE(asked, QStringLiteral("Overschrijf eigenschappen van kleur 13\nmet eigenschappen van kleur 2 ?"));
        QCOMPARE(s.colours[13].type, ColourType::Material);  // No: nothing changed
        answer = true;
        paste->trigger();
        const ColourEntry& c = s.colours[13];
        // Pasting takes over the type as well, so the material of row 6 becomes a boundary; its
        // number stays 13, because that belongs to the row and not to the copied properties.
        QCOMPARE(c.type, ColourType::Boundary);
        QCOMPARE(c.name, std::string("Buiten"));
        QCOMPARE(c.crgb, s.colours[2].crgb);
        QCOMPARE(c.hglo, 25.0f);
        QVERIFY(c.used);
        QCOMPARE(grid().text(6, ColourNumberColumn), QStringLiteral("13"));
        QCOMPARE(grid().text(6, ColourTemperatureColumn), QStringLiteral("0.0"));
        // The commands follow the new type at once, without the cursor leaving the row.
        QVERIFY(!m_window->action(CmdLoadMaterial)->isEnabled());  // now a boundary
        // Ctrl+C and Ctrl+V are the commands' keys.
        QCOMPARE(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(paste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
        m_window->action(CmdUndo)->trigger();
        // One undo takes back the whole pasted row, its type included, and selects the row again.
        QCOMPARE(s.colours[13].type, ColourType::Material);
        QCOMPARE(grid().focusRow(), 6);
    }

    void loadingAMaterial()
    {
        ModelStore& s = store();
        // The replaced dialog returns a pointer to this local record, so the record has to outlive
        // the load.
        MaterialRecord m;
        m.name = "Minerale wol";
        m.la = 0.04;
        m.pa = 5;
        int asked = 0;
        m_window->colourCommands().dialogs().chooseMaterial = [&]() -> const MaterialRecord* {
            ++asked;
            return &m;
        };
        QAction* load = m_window->action(CmdLoadMaterial);
        grid().setFocusCell(1, ColourNameColumn);
        QVERIFY(!load->isEnabled());  // a boundary row
        // Called directly, past the disabled action: the view itself must also refuse a boundary,
        // before it asks for a material. The count of 0 proves that it did not ask.
        view()->loadMaterial();
        QCOMPARE(asked, 0);
        grid().setFocusCell(6, ColourLambdaColumn);
        QVERIFY(load->isEnabled());
        load->trigger();
        QCOMPARE(asked, 1);
        QCOMPARE(s.colours[13].name, std::string("Minerale wol"));
        // The record's λ is a double and the store's a float, hence the comparison with 0.04f; the
        // cell shows it with three decimals as 0.040.
        QCOMPARE(s.colours[13].lamb, 0.04f);
        QCOMPARE(s.colours[13].patt, 5);
        QCOMPARE(grid().text(6, ColourLambdaColumn), QStringLiteral("0.040"));
        QCOMPARE(m_app->context().history.current()->kind, int(HistoryColours));
        // Name, λ and pattern were loaded as one edit, so a single undo restores the old name and
        // the old λ together.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(s.colours[13].name, std::string("Kalkzandsteen"));
        QCOMPARE(s.colours[13].lamb, 1.0f);
        QCOMPARE(grid().focusRow(), 6);
    }

    /// The name column widens for a longer name, typed or loaded, and keeps a width the user
    /// chose as long as the names fit it.
    void nameColumnFollowsLongerNames()
    {
        const int width = grid().columnWidth(ColourNameColumn);
        const QString typed = QStringLiteral("Metselwerk van gevelsteen in cementmortel");
        // Makes sure that the name really does not fit the present column; otherwise the check on
        // widening would pass without anything having happened.
        QVERIFY(fits(typed) > width);
        type(4, ColourNameColumn, typed);
        QCOMPARE(grid().text(4, ColourNameColumn), typed);
        // fits() leaves out the cell margins, so the needed width is a lower bound and the test
        // asks for at least that much.
        QVERIFY(grid().columnWidth(ColourNameColumn) >= fits(typed));
        MaterialRecord m;
        m.name = "Minerale wol, platen van 140 kg/m³ voor spouwmuren";
        m.la = 0.035;
        m_window->colourCommands().dialogs().chooseMaterial = [&m] { return &m; };
        grid().setFocusCell(5, ColourNameColumn);
        m_window->action(CmdLoadMaterial)->trigger();
        QVERIFY(grid().columnWidth(ColourNameColumn) >= fits(QString::fromStdString(m.name)));
        // Narrowed by the user: refilling with the same names leaves it so.
        grid().setColumnWidth(ColourNameColumn, width);
        // This takes back only the loaded material and refills the table. The long name typed in
        // row 4 is still there and wider than the column, yet the width set by the user must stay.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(grid().columnWidth(ColourNameColumn), width);
    }

    void undoOpensAClosedTable()
    {
        type(4, ColourNameColumn, QStringLiteral("Gevelsteen"));
        QCOMPARE(store().colours[11].name, std::string("Gevelsteen"));
        m_window->frame(ViewKind::Colours)->close();
        // The frame may disappear only once pending events have been handled, so the check is
        // repeated until it holds or times out.
        QTRY_VERIFY(!m_window->frame(ViewKind::Colours));
        // With no table open, undo has to open it first and then select the cell. From here on
        // view() and grid() give the new table, since they look it up at each call.
        m_window->action(CmdUndo)->trigger();
        QVERIFY(m_window->frame(ViewKind::Colours));
        QCOMPARE(store().colours[11].name, std::string("Baksteen"));
        QCOMPARE(grid().focusRow(), 4);
        QCOMPARE(grid().focusColumn(), int(ColourNameColumn));
        QCOMPARE(grid().text(4, ColourNameColumn), QStringLiteral("Baksteen"));
    }

    void pickingSelectsTheRowAndOutlinesTheColour()
    {
        GraphView* g = m_window->graphView();
        QVERIFY(g);
        // Without a table focus the view draws no outline, which gives the plain picture to
        // compare with.
        g->setTableFocus(TableFocus::None);
        g->update();
        // update() only asks for a repaint; the wait lets the event loop carry it out before the
        // picture is taken.
        QTest::qWait(50);
        const QImage plain = g->grabFramebuffer();
        // A right click on the middle of the object selects the colour under it.
        const QPoint centre(g->width() / 2, g->height() / 2);
        g->pickAt(centre);
        QCOMPARE(int(g->tableFocus()), int(TableFocus::Colours));
        const int picked = view()->currentColour();
        // The balcony's materials are numbered from 10, its two boundaries 1 and 2, so this says
        // that the click hit a solid part.
        QVERIFY(picked >= 10);
        QCOMPARE(grid().focusColumn(), int(ColourNameColumn));
        QCOMPARE(grid().focusRow(), store().usedColourRow(picked));
        // The outline of that colour: black and white lines that the plain picture does not have.
        g->update();
        QTest::qWait(50);
        const QImage outlined = g->grabFramebuffer();
        // The pictures are compared pixel by pixel at the same coordinates, which needs equal
        // sizes.
        QCOMPARE(outlined.size(), plain.size());
        int black = 0, changed = 0;
        for (int y = 0; y < outlined.height(); ++y)
            for (int x = 0; x < outlined.width(); ++x) {
                const QRgb a = plain.pixel(x, y), b = outlined.pixel(x, y);
                if (a != b) ++changed;
                // A pixel counts as black when its three channels are below 8, and only if it was
                // not so in the plain picture; black that was already there says nothing about the
                // outline.
                if (qRed(b) < 8 && qGreen(b) < 8 && qBlue(b) < 8 && !(qRed(a) < 8 && qGreen(a) < 8 && qBlue(a) < 8))
                    ++black;
            }
        QVERIFY2(black > 20, qPrintable(QString::number(black)));
        // A newly black pixel is also a changed one, so changed is at least equal to black. Being
        // larger means that other pixels changed to something not black, as the white lines do.
        QVERIFY(changed > black);
        // Another row moves the outline.
        const int other = picked == 10 ? 6 : 3;
        grid().setFocusCell(other, ColourNameColumn);
        g->update();
        QTest::qWait(50);
        QVERIFY(g->grabFramebuffer() != outlined);
    }

    void lambdaChangeGoesThroughCalculationAndSave()
    {
        ModelStore& s = store();
        m_window->action(CmdSolve)->trigger();
        QVERIFY(s.fieldPresent);
        // Kept as a value because the edit below sets the factor in the store back to 0.
        const float before = s.summary.tfac;
        QVERIFY(before > 0 && before < 1);
        // type() sends its keys to the table, so the table is made active and focused again,
        // whichever window the calculation left in front.
        activateTable();
        // A worse insulation: λ of Minerale wol from 0.035 to 0.35.
        type(5, ColourLambdaColumn, QStringLiteral("0.35"));
        QCOMPARE(s.colours[12].lamb, 0.35f);
        // A changed λ makes the calculated field invalid: the field and its temperature factor are
        // cleared, and the 3D view returns to showing materials.
        QVERIFY(!s.fieldPresent);
        QCOMPARE(s.summary.tfac, 0.0f);
        QCOMPARE(int(m_window->graphView()->displayMode()), int(DisplayMode::Materials));
        m_window->action(CmdSolve)->trigger();
        QVERIFY(s.fieldPresent);
        // Ten times the conductivity lets more heat through the insulation, which lowers the
        // temperature factor. The margin of 0.01 keeps a small numerical difference from counting
        // as a drop.
        QVERIFY2(s.summary.tfac < before - 0.01f, qPrintable(QStringLiteral("%1 %2").arg(before).arg(s.summary.tfac)));
        QVERIFY(m_window->fileSave());
        QVERIFY(m_window->openPath(m_path));
        // The reference taken at the start is still used here: opening a model refills the same
        // store. The value now comes from the saved file.
        QCOMPARE(s.colours[12].lamb, 0.35f);
        QVERIFY(view());
        QCOMPARE(grid().text(5, ColourLambdaColumn), QStringLiteral("0.350"));
    }

private:
    ModelStore& store() { return *m_app->context().store; }
    // Gives null while the table is closed, and a different view after it has been opened again,
    // so tests should call this anew and not keep the pointer.
    ColourView* view() { return m_window->colourCommands().colourView(); }
    GridCtrl& grid() { return view()->grid(); }
    // Null when no cell is being edited, which the tests use to check that a key opened the
    // editor.
    QLineEdit* editor() { return qobject_cast<QLineEdit*>(grid().editor()); }
    /// The width a name cell needs for `text`, margins aside.
    int fits(const QString& text) { return QFontMetrics(grid().font()).horizontalAdvance(text); }

    void activateTable()
    {
        // The window is activated before the grid gets the focus, and the events are handled
        // before returning, so that keys sent next arrive in the table.
        m_window->mdiArea()->setActiveSubWindow(m_window->frame(ViewKind::Colours));
        grid().setFocus();
        QApplication::processEvents();
    }

    /// Types `keys` into cell (row, column) and presses Enter, as a user does.
    void type(int row, int column, const QString& keys)
    {
        // A failing QVERIFY in this helper returns only from the helper; the failure is recorded,
        // but the calling test goes on with its next line.
        QVERIFY(grid().setFocusCell(row, column));
        QTest::keyClick(grid().tableView(), keys[0].toLatin1());
        QVERIFY(editor());
        QTest::keyClicks(editor(), keys.mid(1));
        QTest::keyClick(editor(), Qt::Key_Return);
        // An editor that is still open means that the input was refused, so this helper serves
        // only for values the table accepts.
        QVERIFY(!grid().isEditing());
    }

    void doubleClick(int row, int column)
    {
        grid().setFocusCell(row, column);
        QTableView* t = grid().tableView();
        // The grid counts its header row and number column, the Qt model does not, so both indices
        // go down by one: grid row 4 is model row 3.
        const QRect r = t->visualRect(t->model()->index(row - 1, column - 1));
        // A table view receives its mouse events on the viewport, and visualRect() is in viewport
        // coordinates, so the click is sent there.
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }

    QString m_path;
};

// The class with Q_OBJECT stands in a source file and not in a header, so the moc output has to be
// included after it.
QTEST_MAIN(ColourTableTest)
#include "colour_table_test.moc"
