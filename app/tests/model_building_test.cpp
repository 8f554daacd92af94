// Building a model in the program: "Nieuw", grid-plane edits with their refusals, undo and redo,
// and saving the untitled model under a name.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <map>

#include "app/app_context.h"
#include "app/colour_commands.h"
#include "app/grid_planes_dialog.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/model_build_commands.h"
#include "app/new_model_dialog.h"
#include "app/status_panes.h"
#include "app/velda_application.h"
#include "core/model/block_edits.h"
#include "core/model/cell_grid.h"
#include "core/model/test_support.h"
#include "grid_typing.h"
#include "gui_test_support.h"
#include "materials/material_database.h"
#include "views/grid/grid_ctrl.h"
#include "views/tables/blocks_table_view.h"
#include "views/tables/colour_view.h"
#include "views/tables_model/blocks_table_model.h"
#include "views/tables_model/colour_table_model.h"

using namespace velda;
using guitest::chooseIn;
using guitest::typeInto;

// Drives a running VeldaApplication through its actions, dialogs and tables, and checks the model
// store behind them after each step. Before each test, init builds a new application and puts
// lambdas in place of the questions a user would answer; a test swaps in its own answers where it
// needs them. An edit then goes through an action, a command or a typed cell, and its result is
// read from the store, the window title, the undo and redo actions and the messages gathered by
// the sink. Those messages pile up during a test, so a check for an empty list covers every step
// before it.
class ModelBuildingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt Test calls this once, before the first init, so the settings are isolated before an
        // application is built.
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // Each test function, and each data row of one, gets its own application, so no model or
        // undo history passes from one to the next.
        m_app = std::make_unique<VeldaApplication>(guitest::programFolder());
        QVERIFY(m_app->ready());
        // The sink now keeps its messages in recorded, which the tests compare with the expected
        // texts.
        m_app->sink().setRecording(true);
        m_window = &m_app->window();
        m_window->resize(900, 650);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->hooks().saveChanges = [](const QString&) { return DocumentUi::SaveChoice::Discard; };
        // The first number is the grid unit in metres, the others are lengths in that unit: 1000 x
        // 0.001 is 1 m on X, 0.5 m on Y and 0.1 m on Z.
        m_window->modelBuildCommands().askNewModel = [] { return NewModelSize{0.001f, {1000, 500, 100}}; };
    }

    void cleanup()
    {
        // The window belongs to the application, so the pointer is cleared before its owner goes.
        // Qt Test also calls cleanup after a test that stopped early at a failed check.
        m_window = nullptr;
        m_app.reset();
    }

    void newModelDialogRefusesASizeOfZeroWithAWord()
    {
        // Typed as a user types: the whole field replaced by "0", then OK with Enter.
        test::RecordingSink sink;
        NewModelDialog d(0.001f, sink);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The field number runs one ahead of the index in length: field 2 is read back as
        // length[1].
        QDoubleSpinBox* y = d.field(2);
        y->setFocus();
        y->selectAll();
        QTest::keyClicks(y, QStringLiteral("0"));
        QTest::keyClick(y, Qt::Key_Return);
        QVERIFY(d.isVisible());
        // A dialog that is still open also has the result 0, which is Rejected. Only the
        // visibility check above tells a refused OK from a closed dialog.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(sink.ids, std::vector<int>{MsgNewModelBadSize});
        QCOMPARE(sink.messages.front(), std::string("De afmeting in Y moet een getal groter dan 0 zijn."));
        // The focus may be reported on the spin box or on the line edit inside it, and both count
        // as the Y field.
        QVERIFY(d.focusWidget() == y || y->isAncestorOf(d.focusWidget()));
        QCOMPARE(d.size().length[1], 0.0f);  // kept for correction, not put back
        // Corrected, it is taken.
        y->selectAll();
        QTest::keyClicks(y, QStringLiteral("250"));
        QTest::keyClick(y, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.size().length[1], 250.0f);
        // Still the one message of the refusal: the accepted value added none.
        QCOMPARE(sink.ids.size(), size_t(1));
    }

    void gridPlanesDialogStartsAtItsFirstField()
    {
        // Opened while a table's cell editor had the focus, it still starts at "Bewerking".
        m_window->modelBuildCommands().newModel();
        QLineEdit elsewhere;
        elsewhere.show();
        elsewhere.setFocus();
        GridPlanesDialog d(*m_app->context().store);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The fields are found by object name. A renamed one gives null here, and the comparison
        // with the focus widget then fails.
        auto* operation = d.findChild<QComboBox*>(QStringLiteral("operation"));
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(operation));
        QTest::keyClick(operation, Qt::Key_Tab);
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.findChild<QComboBox*>(QStringLiteral("axis"))));
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        auto* coordinate = d.findChild<QDoubleSpinBox*>(QStringLiteral("coordinate"));
        QVERIFY(d.focusWidget() == coordinate || coordinate->isAncestorOf(d.focusWidget()));
        // Past the fields (the disabled ones are skipped) come the buttons.
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        QVERIFY(qobject_cast<QPushButton*>(d.focusWidget()));
    }

    void newModelIsUntitledWithOneCellPerAxis()
    {
        // Without an open model there is no grid to edit; the same action is checked again once
        // the model exists.
        QVERIFY(!m_window->action(CmdGridPlanes)->isEnabled());
        QCOMPARE(m_window->action(CmdNew)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        m_window->action(CmdNew)->trigger();
        const ModelStore& s = *m_app->context().store;
        QVERIFY(m_window->document().isOpen());
        // nx counts cells, not planes: one cell lies between plane 0 and plane 1.
        QCOMPARE(int(s.nx()), 1);
        QCOMPARE(s.extents.Y, 500.0f);
        QCOMPARE(int(s.blockCount), 0);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - Naamloos"));
        QVERIFY(m_window->graphView() != nullptr);
        QVERIFY(m_window->action(CmdGridPlanes)->isEnabled());
        QVERIFY(!m_window->action(CmdOpenNext)->isEnabled());
        QVERIFY(m_app->sink().recorded.empty());
    }

    void planeEditsAreOneUndoStateEach()
    {
        m_window->action(CmdNew)->trigger();
        ModelStore& s = *m_app->context().store;
        ModelBuildCommands& c = m_window->modelBuildCommands();
        // The stored lambda outlives this call, so it holds its own copy of the edit. The commands
        // object is taken by reference, as it lives as long as the window.
        auto answer = [&c](PlaneEdit e) { c.askPlaneEdit = [e] { return e; }; };
        // A plane at 400 splits the single cell 0..1000 into 0..400 and 400..1000.
        answer({PlaneEdit::Operation::Insert, AxisX, 400, 0, 0});
        m_window->action(CmdGridPlanes)->trigger();
        QCOMPARE(int(s.nx()), 2);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - Naamloos *"));
        // Refining by 2 splits both cells in two, so the plane at 400 moves from number 1 to
        // number 2.
        answer({PlaneEdit::Operation::Refine, AxisX, 0, 0, 2});
        QVERIFY(c.editPlanes());
        QCOMPARE(int(s.nx()), 4);
        QCOMPARE(s.planeCoordinate(AxisX, 2), 400.0f);

        // A refused edit says why, changes nothing and records nothing.
        answer({PlaneEdit::Operation::Delete, AxisX, 0, 0, 0});
        QVERIFY(!c.editPlanes());
        QCOMPARE(m_app->sink().recorded,
                 std::vector<std::string>{"Vlak 0 is een buitenvlak van de X-as en kan niet verwijderd worden."});
        QCOMPARE(int(s.nx()), 4);

        // This undo must already take back the refinement, from 4 cells to 2. Had the refused
        // deletion been recorded, the count would stay at 4 here.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(int(s.nx()), 2);
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(int(s.nx()), 1);
        // Back at the model as it was made, the document counts as unmodified, and the new model
        // itself cannot be undone.
        QVERIFY(!s.modified);
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
        // One redo brings back the inserted plane only; the refinement would need a second one.
        m_window->action(CmdRedo)->trigger();
        QCOMPARE(int(s.nx()), 2);
        QCOMPARE(s.planeCoordinate(AxisX, 1), 400.0f);
    }

    void untitledModelIsSavedUnderAName()
    {
        m_window->action(CmdNew)->trigger();
        ModelStore& s = *m_app->context().store;
        NullMessageSink quiet;
        // A model that can be saved and opened again needs something in it.
        s.colours[5].used = true;
        QVERIFY(insertBlock(s, 0, wholeGridBlock(s, 5), quiet));
        // The block went straight into the store, past the commands, so the document has to be
        // told of the edit.
        m_window->document().afterModelEdit(HistoryBlocks, 1, 1);
        const QString path = m_dir.filePath(QStringLiteral("nieuw.vdt"));
        // The hook answers only when it is given an empty current path. If the untitled model
        // passed some other path, no name would come back and the title check below would fail.
        m_window->hooks().savePath = [path](const QString& current) {
            return current.isEmpty() ? std::optional<QString>(path) : std::nullopt;
        };
        m_window->action(CmdSave)->trigger();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - nieuw.vdt"));
        // The values below are read after the file is opened again, so they cover what was written
        // and not just what was in memory.
        QVERIFY(m_window->openPath(path));
        QCOMPARE(int(s.blockCount), 1);
        QCOMPARE(s.extents.X, 1000.0f);
        // QCOMPARE compares floats with a small relative tolerance, not bit for bit.
        QCOMPARE(s.grun, 0.001f);
    }

    void blocksTableBuildsAndEditsBlocks()
    {
        m_window->action(CmdNew)->trigger();
        ModelStore& s = *m_app->context().store;
        m_window->modelBuildCommands().askPlaneEdit = [] {
            // Cell 0 divided into 4 parts gives the planes 0, 250, 500, 750 and 1000, so plane
            // number 2 lies at 500.
            return PlaneEdit{PlaneEdit::Operation::Divide, AxisX, 0, 0, 4};
        };
        QVERIFY(m_window->modelBuildCommands().editPlanes());  // four cells of 250 on X
        m_window->action(CmdShowBlocks)->trigger();
        QMdiSubWindow* frame = m_window->frame(ViewKind::Blocks);
        QVERIFY(frame);
        auto* v = qobject_cast<BlocksTableView*>(frame->widget());
        QVERIFY(v);
        v->askColourType = [] { return std::optional<ColourType>(ColourType::Material); };
        QVERIFY(v->chooseMaterial);  // the program's material browser
        // A null record means that no material was picked. The return type has to be spelled out,
        // since a bare nullptr would give the lambda another type.
        v->chooseMaterial = [] { return static_cast<const MaterialRecord*>(nullptr); };  // cancelled

        // Insert in an empty table makes the first colour and a block over the whole grid.
        QVERIFY(v->insertRow());
        QCOMPARE(int(s.blockCount), 1);
        QVERIFY(s.colours[0].used);
        // The order is colour, x1, x2, y1, y2, z1, z2. The bounds are plane numbers, not lengths:
        // four cells on X run from plane 0 to plane 4.
        QCOMPARE(s.blocks[0], (Block{0, 0, 4, 0, 1, 0, 1}));
        // Row 0 holds the headings, so grid row 1 shows s.blocks[0] and one block makes two rows.
        QCOMPARE(v->grid().rowCount(), 2);
        QVERIFY(v->insertRow());  // a copy before the current row
        // Static, because the hook hands out a pointer to the record, which has to outlive the
        // lambda's call.
        static MaterialRecord concrete;
        concrete.name = "Gewapend beton";
        concrete.la = 2.3;
        v->chooseMaterial = [] { return &concrete; };                // offered at once for a new material
        // Colour 0 is taken, so the new colour gets the next free number, 1.
        chooseIn(v->grid(), 1, 1, BlocksTableView::kNewColourText);  // colour 1 for the current block
        QCOMPARE(int(s.blocks[0].colour), 1);
        QCOMPARE(QString::fromStdString(s.colours[1].name), QStringLiteral("Gewapend beton"));
        QCOMPARE(s.colours[1].lamb, 2.3f);
        QCOMPARE(v->grid().text(1, 2), QStringLiteral("Gewapend beton"));
        v->chooseMaterial = nullptr;
        // The list offers the colours in use, in number order, with the entry for a new colour
        // last.
        QCOMPARE(v->grid().cell(1, 1).options, (QStringList{"0", "1", BlocksTableView::kNewColourText}));
        QCOMPARE(v->grid().cell(1, 2).background, QColor(s.colours[1].r, s.colours[1].g, s.colours[1].b));
        // Column 5 takes the plane number and column 6 shows its coordinate: plane 2 at 250 per
        // cell is 500.
        typeInto(v->grid(), 1, 5, QStringLiteral("2"));  // x2 of block 1
        QCOMPARE(int(s.blocks[0].x2), 2);
        QCOMPARE(v->grid().text(1, 6), QStringLiteral("500"));
        // With x2 at 2, an x1 of 3 would turn the block round. The edit is refused with a message
        // and the cell shows the stored 0 again.
        typeInto(v->grid(), 1, 3, QStringLiteral("3"));  // reversed: refused
        QCOMPARE(m_app->sink().recorded,
                 std::vector<std::string>{"Het blok is omgekeerd: x1 = 3 ligt voorbij x2 = 2."});
        QCOMPARE(int(s.blocks[0].x1), 0);
        QCOMPARE(v->grid().text(1, 3), QStringLiteral("0"));
        // A plane index that is no whole number: the status bar says why, the typed text stays.
        m_window->mdiArea()->setActiveSubWindow(frame);
        // Unlike the reversed block, -1 is no valid plane number at all, so the editor stays open
        // with the text in it and the store is not touched.
        guitest::typeIntoRefused(v->grid(), 1, 5, QStringLiteral("-1"));
        QCOMPARE(m_window->statusPanes().pane0()->text(),
                 QStringLiteral("x2 moet een geheel getal van 0 tot 65535 zijn: -1 is niet opgeslagen."));
        QCOMPARE(qobject_cast<QLineEdit*>(v->grid().editor())->text(), QStringLiteral("-1"));
        QTest::keyClick(v->grid().editor(), Qt::Key_Escape);
        QCOMPARE(int(s.blocks[0].x2), 2);
        QCOMPARE(v->grid().text(1, 5), QStringLiteral("2"));
        chooseIn(v->grid(), 1, 1, QStringLiteral("0"));  // the colour list survives a refusal
        QCOMPARE(int(s.blocks[0].colour), 0);
        // Colour 1 is put back so that the two blocks differ in colour and the move below can be
        // seen.
        chooseIn(v->grid(), 1, 1, QStringLiteral("1"));

        // The current block goes one place down, from index 0 to 1. It is then the last one, so a
        // second move returns false.
        QVERIFY(v->moveRow(1));  // colour 1 now paints over colour 0
        QCOMPARE(int(s.blocks[1].colour), 1);
        QVERIFY(!v->moveRow(1));
        // The refused second move left no undo state, so a single undo reverses the first.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(int(s.blocks[0].colour), 1);
        // The current row is deleted, and one undo brings the block back.
        QVERIFY(v->deleteRow());
        QCOMPARE(int(s.blockCount), 1);
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(int(s.blockCount), 2);
        QCOMPARE(v->grid().rowCount(), 3);
    }

    /// A colour made for a block is part of the block's edit: one undo takes both back, and the
    /// colours table shows the colours as they were.
    void newColourIsUndoneWithItsBlock_data()
    {
        // Qt Test runs the test once for each row below, with init and cleanup around each run.
        QTest::addColumn<bool>("emptyTable");
        QTest::newRow("Insert in an empty table") << true;
        QTest::newRow("Nieuwe kleur... of a block") << false;
    }
    void newColourIsUndoneWithItsBlock()
    {
        QFETCH(bool, emptyTable);
        m_window->action(CmdNew)->trigger();
        ModelStore& s = *m_app->context().store;
        m_window->action(CmdShowBlocks)->trigger();
        auto* v = qobject_cast<BlocksTableView*>(m_window->frame(ViewKind::Blocks)->widget());
        QVERIFY(v);
        v->askColourType = [] { return std::optional<ColourType>(ColourType::Material); };
        // With no material browser set, the new colour keeps its default name, "Nieuw materiaal",
        // whose width is measured below.
        v->chooseMaterial = nullptr;
        ColourView* colours = m_window->colourCommands().colourView();
        QVERIFY(colours);
        if (!emptyTable) {
            // Number 5 leaves number 0 free, so the new colour is number 0 in both data rows.
            s.colours[5].used = true;
            NullMessageSink quiet;
            QVERIFY(insertBlock(s, 0, wholeGridBlock(s, 5), quiet));
            // This makes the prepared block part of the history, so the undo further down goes
            // back to a model that still holds it.
            m_window->document().afterModelEdit(HistoryBlocks, 1, 1);
            // The current cell is the colour of the first block, the one the new colour is meant
            // for.
            QVERIFY(v->grid().setFocusCell(1, 1));
        }
        // Counted after the preparation: undo has to return to 0 blocks in the empty table and to
        // 1 block otherwise.
        const int blocks = s.blockCount, rows = colours->grid().rowCount();
        if (emptyTable)
            QVERIFY(v->insertRow());
        else
            chooseIn(v->grid(), 1, 1, BlocksTableView::kNewColourText);
        QVERIFY(s.colours[0].used);
        QCOMPARE(colours->grid().rowCount(), rows + 1);
        // The new name is readable in both tables.
        const int needed = QFontMetrics(v->grid().font()).horizontalAdvance(QStringLiteral("Nieuw materiaal"));
        QVERIFY(v->grid().columnWidth(BlocksTableModel::kNameColumn) >= needed);
        QVERIFY(colours->grid().columnWidth(ColourNameColumn) >= needed);

        // A single undo has to remove the colour as well as the block's change, in the store and
        // in the colours table.
        m_window->action(CmdUndo)->trigger();
        QVERIFY(!s.colours[0].used);
        QCOMPARE(int(s.blockCount), blocks);
        QCOMPARE(colours->grid().rowCount(), rows);
        m_window->action(CmdRedo)->trigger();
        QVERIFY(s.colours[0].used);
        QCOMPARE(int(s.blocks[0].colour), 0);
        QCOMPARE(colours->grid().rowCount(), rows + 1);
    }

    /// "Nieuwe kleur..." for a block that no edit may leave as it stands (it covers no cell, as a
    /// file may hold it) is refused as a whole: no colour is made, the block keeps its colour,
    /// and there is no edit to undo.
    void aRefusedNewColourOfABlockMakesNoColour()
    {
        m_window->action(CmdNew)->trigger();
        ModelStore& s = *m_app->context().store;
        s.colours[5].used = true;
        NullMessageSink quiet;
        QVERIFY(insertBlock(s, 0, wholeGridBlock(s, 5), quiet));
        // Written straight into the store, past the checks that an edit goes through: z runs from
        // 0 to 0 instead of 0 to 1. The document is not told, so there is nothing to undo yet.
        s.blocks[0].z2 = s.blocks[0].z1;
        m_window->action(CmdShowBlocks)->trigger();
        auto* v = qobject_cast<BlocksTableView*>(m_window->frame(ViewKind::Blocks)->widget());
        QVERIFY(v);
        v->askColourType = [] { return std::optional<ColourType>(ColourType::Material); };
        v->chooseMaterial = nullptr;
        QVERIFY(v->grid().setFocusCell(1, 1));
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
        chooseIn(v->grid(), 1, 1, BlocksTableView::kNewColourText);
        QCOMPARE(m_app->sink().recorded.size(), size_t(1));
        // Only the name of the bound is looked for, so the wording of the message may change.
        QVERIFY2(QString::fromStdString(m_app->sink().recorded[0]).contains(QStringLiteral("z1")),
                 m_app->sink().recorded[0].c_str());
        QVERIFY(!s.colours[0].used);
        QCOMPARE(int(s.blocks[0].colour), 5);
        // The cell has to show the stored number again, not the text of the entry that was chosen.
        QCOMPARE(v->grid().text(1, 1), QStringLiteral("5"));
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
    }

    /// The balcony example's geometry built from "Nieuw": its planes inserted at their
    /// coordinates, its colours made with "Nieuwe kleur..." and its blocks typed into the blocks
    /// table; the painted cells match the shipped model's, colour for colour.
    void balconyBuiltFromNothingPaintsTheSameCells()
    {
        // A second store with the same capacities and parameters holds the shipped model beside
        // the one being built, so that the two can be compared.
        ModelStore shipped(m_app->context().params.capacities);
        shipped.resetModel(m_app->context().params);
        QVERIFY(readModelFile(shipped, m_app->context().params, VELDA_SOURCE_DIR "/examples/balcony.vdt", false));
        shipped.recomputeDerived();

        ModelBuildCommands& c = m_window->modelBuildCommands();
        // With the same unit and extents, the shipped coordinates can be used as they are.
        const NewModelSize size{shipped.grun, {shipped.extents.X, shipped.extents.Y, shipped.extents.Z}};
        c.askNewModel = [size] { return size; };
        m_window->action(CmdNew)->trigger();
        ModelStore& s = *m_app->context().store;
        // The outer planes 0 and n come with the new model, so only 1 to n - 1 are inserted: an
        // axis of 3 cells needs planes 1 and 2.
        for (int a = 0; a < 3; ++a)
            for (int p = 1; p < shipped.axis(a).n; ++p) {
                const PlaneEdit e{PlaneEdit::Operation::Insert, a, shipped.planeCoordinate(a, p), 0, 0};
                c.askPlaneEdit = [e] { return e; };
                // back() may not be called on an empty list, hence the test before it.
                QVERIFY2(c.editPlanes(), m_app->sink().recorded.empty() ? "" : m_app->sink().recorded.back().c_str());
            }
        for (int a = 0; a < 3; ++a) {
            QCOMPARE(s.axis(a).n, shipped.axis(a).n);
            // An axis of n cells has n + 1 planes, so the loop includes n. The coordinates are
            // floats reached along different ways and are compared with a margin.
            for (int p = 0; p <= s.axis(a).n; ++p)
                QVERIFY(qAbs(s.planeCoordinate(a, p) - shipped.planeCoordinate(a, p)) < 1e-3f);
        }

        m_window->action(CmdShowBlocks)->trigger();
        auto* v = qobject_cast<BlocksTableView*>(m_window->frame(ViewKind::Blocks)->widget());
        QVERIFY(v);
        v->chooseMaterial = nullptr;
        // The shipped colours in number order become the new colours 0, 1, 2, ...
        std::map<int, int> colourOf;
        for (int k = 0; k < kColourCount; ++k) {
            if (!shipped.colours[size_t(k)].used) continue;
            const ColourType t = shipped.colours[size_t(k)].type;
            // Only the type is taken over from the shipped colour; the comparison at the end looks
            // at numbers and types.
            v->askColourType = [t] { return std::optional<ColourType>(t); };
            QVERIFY(v->newColour());
            // Since C++17 the right side of an assignment is evaluated first, so the size is read
            // before the new entry is added. If the shipped model used colours 2 and 7, they would
            // become 0 and 1.
            colourOf[k] = int(colourOf.size());
        }
        // Inserted before the first row, last block first, so that the painting order holds.
        for (int b = shipped.blockCount - 1; b >= 0; --b) {
            const Block& k = shipped.blocks[size_t(b)];
            // insertRow puts the new block before the current row, so row 1 must be current. An
            // empty table has no block row to go to.
            if (s.blockCount > 0) QVERIFY(v->grid().setFocusCell(1, 1));
            QVERIFY(v->insertRow());
            QVERIFY(v->grid().setFocusCell(1, 1));
            // The row starts as a copy of the block below it: each lower plane goes to 0 first, so
            // that every single edit leaves a valid block.
            const std::pair<int, int> fields[] = {{1, colourOf[k.colour]},
                                                  {3, 0},
                                                  {5, k.x2},
                                                  {3, k.x1},
                                                  {7, 0},
                                                  {9, k.y2},
                                                  {7, k.y1},
                                                  {11, 0},
                                                  {13, k.z2},
                                                  {11, k.z1}};
            // The order of the fields matters. From a copy 2..4 to 6..8, the block goes through
            // 0..4 and 0..8 to 6..8. From 2..4 to 0..1, entering the upper plane first would give
            // 2..1, which is refused.
            for (auto [column, value] : fields) {
                // The colour is picked from a list; the other columns take a typed plane number.
                if (column == 1)
                    chooseIn(v->grid(), 1, column, QString::number(value));
                else
                    typeInto(v->grid(), 1, column, QString::number(value));
            }
        }
        // A refusal in any of the edits above would have left a message here.
        QVERIFY(m_app->sink().recorded.empty());
        QCOMPARE(int(s.blockCount), int(shipped.blockCount));

        const CellGrid built = paintCellGrid(s), original = paintCellGrid(shipped);
        // The differing cells are counted instead of stopping at the first, so a failure shows how
        // many there are.
        int differ = 0;
        for (int k = 0; k < s.nz(); ++k)
            for (int j = 0; j < s.ny(); ++j)
                for (int i = 0; i < s.nx(); ++i) {
                    const int o = original.at(i, j, k);
                    // A negative number marks a cell without colour and is expected as -1. Any
                    // other number is translated first: if shipped colour 7 became 1, the built
                    // cell must hold 1.
                    if (built.at(i, j, k) != (o < 0 ? -1 : colourOf[o])) ++differ;
                }
        QCOMPARE(differ, 0);
        for (auto [from, to] : colourOf) QCOMPARE(s.colours[size_t(to)].type, shipped.colours[size_t(from)].type);
    }

private:
    // Shared by all tests of the class and removed with its contents when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<VeldaApplication> m_app;
    // Not owned: it points into m_app and is valid only between init and cleanup.
    MainWindow* m_window = nullptr;
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(ModelBuildingTest)
#include "model_building_test.moc"
