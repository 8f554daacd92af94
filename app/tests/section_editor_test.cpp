// The section editor driven with the mouse: drawing, selecting, moving, dragging an edge,
// deleting, each one undo state, snapping and its refusals, and the saved model.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <algorithm>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/model_build_commands.h"
#include "app/section_commands.h"
#include "app/velda_application.h"
#include "core/model/cell_grid.h"
#include "core/model/drawn_block.h"
#include "core/model/model_file.h"
#include "core/model/new_colour.h"
#include "gui_test_support.h"
#include "views/scene/graph_view.h"
#include "views/section/section_view.h"
#include "views/tables/blocks_table_view.h"
#include "views/tables/flanking_table_view.h"

using namespace velda;

class SectionEditorTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_app = std::make_unique<VeldaApplication>(guitest::programFolder());
        QVERIFY(m_app->ready());
        m_app->sink().setRecording(true);
        m_window = &m_app->window();
        m_window->resize(1200, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->hooks().saveChanges = [](const QString&) { return DocumentUi::SaveChoice::Discard; };
        // A new model of 1 m × 0.5 m × 0.1 m in millimetres, with two materials.
        m_window->modelBuildCommands().askNewModel = [] { return NewModelSize{0.001f, {1000, 500, 100}}; };
        m_window->action(CmdNew)->trigger();
        ModelStore& s = store();
        NullMessageSink quiet;
        m_first = addNewColour(s, ColourType::Material, quiet);
        m_second = addNewColour(s, ColourType::Material, quiet);
        QVERIFY(m_first >= 0 && m_second >= 0);
        emit m_window->document().modelChanged();
        QVERIFY(m_window->action(CmdShowSection)->isEnabled());
        m_window->action(CmdShowSection)->trigger();
        QMdiSubWindow* f = m_window->frame(ViewKind::Section);
        QVERIFY(f);
        m_view = qobject_cast<SectionView*>(f->widget());
        QVERIFY(m_view);
        QVERIFY(QTest::qWaitForWindowExposed(m_view->canvas()));
        m_view->zoomAll();
        // A step of 1 cm is larger than a pixel here, so that a pixel snaps to the model point it shows.
        m_view->setSnapStep(0.01);
        QVERIFY(m_view->transform().scale * 10 > 2);
    }

    void cleanup()
    {
        m_view = nullptr;
        m_window = nullptr;
        m_app.reset();
    }

    void drawsBlocksThatTheSavedModelKeeps()
    {
        QCOMPARE(m_view->plane().normal, int(AxisY));  // XZ first
        m_view->setTool(SectionView::Tool::Rectangle);
        m_view->setCurrentColour(m_first);
        drag({200, 20}, {700, 80});
        m_view->setCurrentColour(m_second);
        drag({700, 0}, {450, 100});  // drawn from the right: the same rectangle
        QVERIFY2(m_app->sink().recorded.empty(),
                 m_app->sink().recorded.empty() ? "" : m_app->sink().recorded[0].c_str());
        ModelStore& s = store();
        QCOMPARE(int(s.blockCount), 2);
        QCOMPARE(box(0), (Box{200, 700, 0, 500, 20, 80}));
        QCOMPARE(box(1), (Box{450, 700, 0, 500, 0, 100}));
        QCOMPARE(int(s.blocks[1].colour), m_second);
        QCOMPARE(int(s.nx()), 4);  // planes 0 200 450 700 1000
        QCOMPARE(int(s.nz()), 3);  // planes 0 20 80 100
        QVERIFY(m_window->document().isModified());

        const QString path = m_dir.filePath(QStringLiteral("getekend.vdt"));
        m_window->hooks().savePath = [path](const QString&) { return std::optional<QString>(path); };
        QVERIFY(m_window->fileSave());
        ModelStore read(m_app->context().params.capacities);
        read.resetModel(m_app->context().params);
        QVERIFY(readModelFile(read, m_app->context().params, path.toStdString(), false));
        read.recomputeDerived();
        QCOMPARE(int(read.blockCount), 2);
        for (int b = 0; b < 2; ++b) QVERIFY(read.blocks[size_t(b)] == s.blocks[size_t(b)]);
        for (int a = 0; a < 3; ++a) QCOMPARE(read.axis(a).n, s.axis(a).n);
    }

    void selectMoveEdgeAndDeleteAreOneUndoStateEach()
    {
        m_view->setTool(SectionView::Tool::Rectangle);
        m_view->setCurrentColour(m_first);
        drag({100, 20}, {300, 60});
        m_view->setTool(SectionView::Tool::Select);
        // A click selects; the 3D view follows.
        click({200, 40});
        QCOMPARE(m_view->selectedBlock(), 0);
        QCOMPARE(m_window->graphView()->highlight().block, 0);
        click({900, 90});
        QCOMPARE(m_view->selectedBlock(), -1);
        click({200, 40});
        // Moved by 300 to the right and 20 up.
        drag({200, 40}, {500, 60});
        QCOMPARE(box(0), (Box{400, 600, 0, 500, 40, 80}));
        // The right edge dragged to 900.
        drag({600, 60}, {900, 60});
        QCOMPARE(box(0), (Box{400, 900, 0, 500, 40, 80}));
        // The depth: from 0.1 m to 0.3 m on Y.
        m_view->setDepthExtent(false, 0.1, 0.3);
        QVERIFY(m_view->applyDepthToSelected());
        QCOMPARE(box(0), (Box{400, 900, 100, 300, 40, 80}));
        QTest::keyClick(m_view->canvas(), Qt::Key_Delete);
        QCOMPARE(int(store().blockCount), 0);

        // Undo walks back one edit at a time, each brought into view.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(int(store().blockCount), 1);
        QCOMPARE(box(0), (Box{400, 900, 100, 300, 40, 80}));
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(box(0), (Box{400, 900, 0, 500, 40, 80}));
        QCOMPARE(m_view->selectedBlock(), 0);
        m_window->action(CmdUndo)->trigger();
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(box(0), (Box{100, 300, 0, 500, 20, 60}));
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(int(store().blockCount), 0);
        m_window->action(CmdRedo)->trigger();
        QCOMPARE(int(store().blockCount), 1);
        QVERIFY(m_app->sink().recorded.empty());
    }

    /// A row chosen in the blocks table selects its block in the editor, whose section moves to
    /// a cell of the block; a click in the editor moves the table's row; neither echoes back.
    void blocksTableAndEditorSelectEachOther()
    {
        m_view->setTool(SectionView::Tool::Rectangle);
        m_view->setCurrentColour(m_first);
        drag({100, 20}, {300, 60});
        // Block 1 only from 0.35 m to 0.45 m deep: the section at the middle of Y misses it.
        m_view->setDepthExtent(false, 0.35, 0.45);
        m_view->setCurrentColour(m_second);
        drag({500, 20}, {700, 60});
        QCOMPARE(int(store().blockCount), 2);
        m_view->setTool(SectionView::Tool::Select);
        click({900, 90});
        QCOMPARE(m_view->selectedBlock(), -1);
        const int missing = m_view->plane().depth;
        QVERIFY(std::none_of(m_view->rects().begin(), m_view->rects().end(),
                             [](const SectionRect& r) { return r.block == 1; }));

        QSignalSpy echoes(m_view, &SectionView::blockSelected);
        m_window->showView(ViewKind::Blocks);
        auto* table = qobject_cast<BlocksTableView*>(m_window->frame(ViewKind::Blocks)->widget());
        QVERIFY(table);
        QVERIFY(QTest::qWaitForWindowExposed(table));
        QCOMPARE(table->currentBlock(), 0);
        QCOMPARE(m_view->selectedBlock(), 0);  // the table's first row
        // The user goes down a row.
        table->grid().tableView()->setFocus();
        QTest::keyClick(table->grid().tableView(), Qt::Key_Down);
        QCOMPARE(table->currentBlock(), 1);
        QCOMPARE(m_view->selectedBlock(), 1);
        QVERIFY(m_view->plane().depth != missing);
        QCOMPARE(m_view->plane().normal, int(AxisY));
        QVERIFY(std::any_of(m_view->rects().begin(), m_view->rects().end(),
                            [](const SectionRect& r) { return r.block == 1; }));
        QCOMPARE(m_window->graphView()->highlight().block, 1);
        QCOMPARE(echoes.count(), 0);
        // Drawn as a clicked block is: its outline in the selection's blue.
        const QImage shown = m_view->canvas()->grab().toImage();
        auto blueAt = [&shown](QPoint p) {
            for (int dx = -1; dx <= 1; ++dx)
                if (shown.pixelColor(p + QPoint(dx, 0)) == QColor(0, 90, 220)) return true;
            return false;
        };
        QVERIFY(blueAt(at({500, 40})));
        QVERIFY(!blueAt(at({300, 40})));  // block 0 is not selected

        // A click in the editor moves the table's row, once.
        click({200, 40});
        QCOMPARE(m_view->selectedBlock(), 0);
        QCOMPARE(table->currentBlock(), 0);
        QCOMPARE(echoes.count(), 1);
        // An edit in the editor keeps both on the edited block.
        drag({200, 40}, {250, 40});
        QCOMPARE(m_view->selectedBlock(), 0);
        QCOMPARE(table->currentBlock(), 0);
        QVERIFY(m_app->sink().recorded.empty());

        // An editor opened after the table takes the table's row.
        QTest::keyClick(table->grid().tableView(), Qt::Key_Down);
        m_window->frame(ViewKind::Section)->close();
        QTRY_VERIFY(!m_window->frame(ViewKind::Section));
        m_window->action(CmdShowSection)->trigger();
        m_view = qobject_cast<SectionView*>(m_window->frame(ViewKind::Section)->widget());
        QVERIFY(m_view);
        QCOMPARE(m_view->selectedBlock(), 1);
    }

    /// The current element of the flanking-elements table is drawn where the section cuts it, in
    /// the 3D view's colours: the box black, the U line magenta.
    void currentFlankingElementShownInTheSection()
    {
        m_view->setTool(SectionView::Tool::Rectangle);
        drag({0, 0}, {400, 100});
        m_view->setCurrentColour(m_second);
        drag({600, 0}, {1000, 100});
        QCOMPARE(int(store().nx()), 3);  // planes 0 400 600 1000
        m_window->showView(ViewKind::Flanking);
        auto* table = qobject_cast<FlankingTableView*>(m_window->frame(ViewKind::Flanking)->widget());
        QVERIFY(table);
        QVERIFY(QTest::qWaitForWindowExposed(table));
        QCOMPARE(table->currentElement(), 0);
        QCOMPARE(m_view->flankingElement(), 0);
        // Element 1: the box on the plane X = 400 mm, the U line along X at the bottom.
        QVERIFY(table->setPart(FlankingPart::Area, {1, 1, 0, 1, 0, 1}));
        QVERIFY(table->setPart(FlankingPart::ULine, {1, 2, 0, 0, 0, 0}));
        const QColor magenta(255, 0, 255);
        auto near = [this](SectionPoint p, QColor colour, bool horizontal) {
            const QImage shown = m_view->canvas()->grab().toImage();
            const QPoint c = at(p);
            for (int d = -1; d <= 1; ++d)
                if (shown.pixelColor(c + (horizontal ? QPoint(d, 0) : QPoint(0, d))) == colour) return true;
            return false;
        };
        QVERIFY(near({500, 0}, magenta, false));
        QVERIFY(near({400, 50}, Qt::black, true));  // over the block's grey outline
        QVERIFY(!near({400, 50}, magenta, true));

        // Element 3 is undefined: nothing drawn.
        table->grid().tableView()->setFocus();
        QTest::keyClick(table->grid().tableView(), Qt::Key_Down);
        QTest::keyClick(table->grid().tableView(), Qt::Key_Down);
        QCOMPARE(m_view->flankingElement(), 2);
        QVERIFY(!near({500, 0}, magenta, false));
        QVERIFY(!near({400, 50}, Qt::black, true));
        // An undo of a flanking edit keeps the editor drawing the table's element.
        QTest::keyClick(table->grid().tableView(), Qt::Key_Up);
        QTest::keyClick(table->grid().tableView(), Qt::Key_Up);
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(m_view->flankingElement(), 0);
        QVERIFY(!near({500, 0}, magenta, false));
        QVERIFY(near({400, 50}, Qt::black, true));
        // An editor opened after the table draws the table's element at once.
        m_window->frame(ViewKind::Section)->close();
        QTRY_VERIFY(!m_window->frame(ViewKind::Section));
        m_window->action(CmdShowSection)->trigger();
        m_view = qobject_cast<SectionView*>(m_window->frame(ViewKind::Section)->widget());
        QVERIFY(m_view);
        QVERIFY(QTest::qWaitForWindowExposed(m_view->canvas()));
        QCOMPARE(m_view->flankingElement(), 0);

        m_window->frame(ViewKind::Flanking)->close();
        QTRY_VERIFY(!m_window->frame(ViewKind::Flanking));
        QCOMPARE(m_view->flankingElement(), -1);
        QVERIFY(!near({400, 50}, Qt::black, true));
        QVERIFY(m_app->sink().recorded.empty());
    }

    void snapsToPlanesAndShiftSwitchesSnappingOff()
    {
        m_view->setTool(SectionView::Tool::Rectangle);
        drag({100, 20}, {300, 60});
        // Three pixels beside the plane at 300 snap onto it; with Shift held, they do not.
        const double px = 1 / m_view->transform().scale;
        drag({300 + 3 * px, 60}, {500, 90});
        QCOMPARE(box(1).x1, 300.0);
        m_view->setSnapStep(0);
        drag({700 + 3 * px, 60}, {800, 90}, Qt::ShiftModifier);
        QVERIFY(box(2).x1 > 701);
    }

    // The environment's name is kept as the model file keeps it: "€" is a Windows-1252 character,
    // "Ω" is not and is refused in the dialog, which stays open until the name can be kept.
    void environmentNamesAreKeptInTheModelFilesCharacters()
    {
        QStringList refusals;
        int step = 0;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            auto* name = d->findChild<QLineEdit*>();
            auto* refusal = d->findChild<QLabel*>(QStringLiteral("refusal"));
            auto* buttons = d->findChild<QDialogButtonBox*>();
            if (!name || !refusal || !buttons) return;
            if (step == 0) {
                name->setText(QStringLiteral("Zone Ω"));
                buttons->button(QDialogButtonBox::Ok)->click();
                refusals << refusal->text();
                name->setText(QStringLiteral("Kelder €"));
                ++step;
            } else if (step == 1) {
                buttons->button(QDialogButtonBox::Ok)->click();
                ++step;
            }
        });
        answer.start(20);
        const std::optional<SectionView::Environment> e = m_view->askEnvironment();
        answer.stop();
        QVERIFY(e.has_value());
        QCOMPARE(e->name, std::string("Kelder \x80"));
        QCOMPARE(refusals, QStringList{QStringLiteral("Het teken \"Ω\" kan niet in de naam worden opgeslagen.")});
    }

    void newColoursFromTheEditorsList()
    {
        ModelStore& s = store();
        m_view->askColourType = [] { return std::optional<ColourType>(ColourType::Boundary); };
        m_view->askEnvironment = [] { return std::optional<SectionView::Environment>({"Buiten", -10, 25}); };
        const int outside = m_view->newColour();
        QVERIFY(outside >= 0);
        QCOMPARE(m_view->currentColour(), outside);
        QCOMPARE(s.colours[size_t(outside)].type, ColourType::Boundary);
        QCOMPARE(s.colours[size_t(outside)].name, std::string("Buiten"));
        QCOMPARE(s.colours[size_t(outside)].temp, -10.0f);
        QCOMPARE(s.colours[size_t(outside)].hglo, 25.0f);
        m_view->setTool(SectionView::Tool::Rectangle);
        drag({0, 0}, {300, 100});
        QCOMPARE(int(s.blocks[0].colour), outside);
        // Cancelled at the environment: nothing made.
        m_view->askEnvironment = [] { return std::optional<SectionView::Environment>(); };
        QCOMPARE(m_view->newColour(), -1);
        QCOMPARE(m_view->currentColour(), outside);
        // The colour and the block are two undo states.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(int(s.blockCount), 0);
        QVERIFY(s.colours[size_t(outside)].used);
        m_window->action(CmdUndo)->trigger();
        QVERIFY(!s.colours[size_t(outside)].used);
        QVERIFY(m_app->sink().recorded.empty());
    }

    void refusalsShowTheirMessageAndChangeNothing()
    {
        m_view->setTool(SectionView::Tool::Rectangle);
        click({200, 40});  // a click draws nothing
        QVERIFY(m_app->sink().recordedIds.empty());
        drag({200, 40}, {600, 40});  // a rectangle without height
        QCOMPARE(m_app->sink().recordedIds, std::vector<int>{MsgDrawnBlockNoSize});
        QCOMPARE(int(store().blockCount), 0);
        QCOMPARE(int(store().nx()), 1);
        QVERIFY(!m_window->document().canUndo());
    }

    /// A new model has no colour: a drawn rectangle says to make one first, changes nothing, and
    /// after "Nieuwe kleur..." the same rectangle becomes a block.
    void drawingWithoutAColourSaysToMakeOneFirst()
    {
        m_window->action(CmdNew)->trigger();
        m_window->action(CmdShowSection)->trigger();
        m_view = qobject_cast<SectionView*>(m_window->frame(ViewKind::Section)->widget());
        QVERIFY(m_view);
        QVERIFY(QTest::qWaitForWindowExposed(m_view->canvas()));
        m_view->zoomAll();
        QCOMPARE(m_view->currentColour(), -1);
        m_app->sink().clearRecorded();
        m_view->setTool(SectionView::Tool::Rectangle);
        drag({100, 20}, {300, 60});
        QCOMPARE(m_app->sink().recordedIds, std::vector<int>{MsgDrawNoColour});
        QCOMPARE(m_app->sink().recorded, std::vector<std::string>{formatMessage(MsgDrawNoColour)});
        QCOMPARE(int(store().blockCount), 0);
        QCOMPARE(int(store().nx()), 1);
        QVERIFY(!m_window->document().canUndo());

        m_app->sink().clearRecorded();
        m_view->askColourType = [] { return std::optional<ColourType>(ColourType::Material); };
        m_view->chooseMaterial = {};  // the defaults, without the browser
        const int colour = m_view->newColour();
        QVERIFY(colour >= 0);
        drag({100, 20}, {300, 60});
        QVERIFY(m_app->sink().recorded.empty());
        QCOMPARE(int(store().blockCount), 1);
        QCOMPARE(int(store().blocks[0].colour), colour);
    }

    void gradingAndUnusedPlanesFinishADrawnDetail()
    {
        m_view->setTool(SectionView::Tool::Rectangle);
        drag({0, 0}, {1000, 100});
        m_view->setCurrentColour(m_second);
        drag({400, 0}, {500, 100});
        drag({600, 0}, {700, 100});
        ModelStore& s = store();
        QCOMPARE(int(s.nx()), 5);
        // The last block deleted leaves its planes 600 and 700, which nothing holds any more.
        m_view->selectBlock(2);
        QVERIFY(m_view->deleteSelected());
        QCOMPARE(int(s.nx()), 5);
        SectionCommands& c = m_window->sectionCommands();
        QVERIFY(m_window->action(CmdRemoveUnusedPlanes)->isEnabled());
        m_window->action(CmdRemoveUnusedPlanes)->trigger();
        QCOMPARE(int(s.nx()), 3);
        QVERIFY(!c.removeUnusedPlanes());  // none left: no undo state either
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(int(s.nx()), 5);
        m_window->action(CmdRedo)->trigger();
        QCOMPARE(int(s.nx()), 3);

        // Graded to cells of at most 5 cm growing by 1.5 away from the boundaries at 400 and 500.
        c.askGrading = [] { return std::optional<GridGrading>(GridGrading{50, 1.5, 10}); };
        m_window->action(CmdGradeGrid)->trigger();
        QVERIFY(m_app->sink().recorded.empty());
        for (int a : {0, 2})
            for (int i = 0; i < s.axis(a).n; ++i) QVERIFY(s.axis(a).w[size_t(i)] <= 50.001f);
        QCOMPARE(int(s.ny()), 1);  // a section one cell thick stays so
        QCOMPARE(box(1), (Box{400, 500, 0, 500, 0, 100}));
        const int graded = s.nx();
        QVERIFY(graded > 20);
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(int(s.nx()), 3);
        m_window->action(CmdRedo)->trigger();
        QCOMPARE(int(s.nx()), graded);
    }

    /// The shipped balcony drawn over the DXF of its section with the mouse, every corner taken
    /// from the drawing's points, then graded: the cells paint as the shipped model's.
    void balconyDrawnOverItsDxfPaintsTheShippedCells()
    {
        const ParameterSet& params = m_app->context().params;
        ModelStore shipped(params.capacities);
        shipped.resetModel(params);
        QVERIFY(readModelFile(shipped, params, VELDA_SOURCE_DIR "/examples/balcony.vdt", false));
        shipped.recomputeDerived();
        m_window->modelBuildCommands().askNewModel = [&shipped] {
            return NewModelSize{shipped.grun, {shipped.extents.X, shipped.extents.Y, shipped.extents.Z}};
        };
        m_window->action(CmdNew)->trigger();
        ModelStore& s = store();
        s.colours = shipped.colours;  // the colours as the colours table would make them
        emit m_window->document().modelChanged();
        m_window->action(CmdShowSection)->trigger();
        m_view = qobject_cast<SectionView*>(m_window->frame(ViewKind::Section)->widget());
        QVERIFY(m_view);

        SectionCommands& c = m_window->sectionCommands();
        c.askDxfPath = [] {
            return std::optional<QString>(VELDA_SOURCE_DIR "/core/drawing/testdata/balcony_section.dxf");
        };
        c.askDxfUnit = [] { return std::optional<DxfUnit>(DxfUnit::FromFile); };
        m_window->action(CmdDxfUnderlay)->trigger();
        QVERIFY(m_view->hasUnderlay());
        QVERIFY(!m_view->underlayVertices().empty());
        m_view->zoomAll();
        QVERIFY(QTest::qWaitForWindowExposed(m_view->canvas()));
        m_view->setSnapStep(0);  // only the drawing's points and the planes

        m_view->setTool(SectionView::Tool::Rectangle);
        for (int b = 0; b < shipped.blockCount; ++b) {
            const Block& k = shipped.blocks[size_t(b)];
            const DrawnBox want = blockBox(shipped, k);
            m_view->setCurrentColour(k.colour);
            const bool whole = want.lo[1] == 0 && want.hi[1] == shipped.extents.Y;
            m_view->setDepthExtent(whole, want.lo[1] * shipped.grun, want.hi[1] * shipped.grun);
            drag({want.lo[0], want.lo[2]}, {want.hi[0], want.hi[2]});
            QVERIFY2(m_app->sink().recorded.empty(),
                     m_app->sink().recorded.empty() ? "" : m_app->sink().recorded[0].c_str());
            QCOMPARE(int(s.blockCount), b + 1);
            QCOMPARE(box(b), (Box{want.lo[0], want.hi[0], want.lo[1], want.hi[1], want.lo[2], want.hi[2]}));
        }
        c.askGrading = [] { return std::optional<GridGrading>(GridGrading{100, 1.5, 0}); };
        m_window->action(CmdGradeGrid)->trigger();
        QVERIFY(m_app->sink().recorded.empty());
        QVERIFY(s.nx() > 10 && s.nz() > 10);

        // Colour for colour at every cell centre of either grid.
        const CellGrid drawnCells = paintCellGrid(s), shippedCells = paintCellGrid(shipped);
        auto colourAt = [](const ModelStore& m, const CellGrid& g, const double(&p)[3]) {
            int ijk[3];
            for (int a = 0; a < 3; ++a) {
                ijk[a] = 0;
                while (ijk[a] + 1 < m.axis(a).n && m.planeCoordinate(a, ijk[a] + 1) <= p[a]) ++ijk[a];
            }
            return g.at(ijk[0], ijk[1], ijk[2]);
        };
        auto sameAtCentres = [&](const ModelStore& from, const CellGrid& fromCells, const ModelStore& other,
                                 const CellGrid& otherCells) {
            for (int k = 0; k < from.nz(); ++k)
                for (int j = 0; j < from.ny(); ++j)
                    for (int i = 0; i < from.nx(); ++i) {
                        const int at[3] = {i, j, k};
                        double p[3];
                        for (int a = 0; a < 3; ++a)
                            p[a] = (from.planeCoordinate(a, at[a]) + from.planeCoordinate(a, at[a] + 1)) / 2.0;
                        if (fromCells.at(i, j, k) != colourAt(other, otherCells, p)) return false;
                    }
            return true;
        };
        QVERIFY(sameAtCentres(shipped, shippedCells, s, drawnCells));
        QVERIFY(sameAtCentres(s, drawnCells, shipped, shippedCells));
    }

    void dxfUnderlayRefusalAndOrigin()
    {
        SectionCommands& c = m_window->sectionCommands();
        const QString bad = m_dir.filePath(QStringLiteral("geen.dxf"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Dit is geen tekening.\n");
        f.close();
        c.askDxfPath = [bad] { return std::optional<QString>(bad); };
        c.askDxfUnit = [] { return std::optional<DxfUnit>(DxfUnit::FromFile); };
        QVERIFY(!c.loadDxfUnderlay());
        QCOMPARE(m_app->sink().recorded.size(), size_t(1));
        QVERIFY(!m_view->hasUnderlay());
        m_app->sink().clearRecorded();

        // A drawing of a 0.4 m square in centimetres, lower left corner at (100, 50) cm.
        const QString square = m_dir.filePath(QStringLiteral("vierkant.dxf"));
        QFile g(square);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(
            "0\nSECTION\n2\nENTITIES\n"
            "0\nLINE\n8\n0\n10\n100\n20\n50\n11\n140\n21\n50\n"
            "0\nLINE\n8\n0\n10\n140\n20\n50\n11\n140\n21\n90\n"
            "0\nENDSEC\n0\nEOF\n");
        g.close();
        c.askDxfPath = [square] { return std::optional<QString>(square); };
        c.askDxfUnit = [] { return std::optional<DxfUnit>(DxfUnit::Centimetre); };
        QVERIFY(c.loadDxfUnderlay());
        QVERIFY(m_app->sink().recorded.empty());
        QVERIFY(m_view->hasUnderlay());
        // The drawing's lower left corner comes at the origin: its corner (140, 90) cm at (400, 400) mm.
        QVERIFY(std::any_of(m_view->underlayVertices().begin(), m_view->underlayVertices().end(),
                            [](SectionPoint p) { return std::abs(p.u - 400) < 1e-3 && std::abs(p.v - 400) < 1e-3; }));
        // The origin tool puts the clicked point of the drawing, (140, 50) cm, at the origin.
        m_view->setTool(SectionView::Tool::Origin);
        click({400 + 2 / m_view->transform().scale, 0});
        QVERIFY(std::abs(m_view->underlayOrigin().x - 1.4) < 1e-6);
        QVERIFY(std::abs(m_view->underlayOrigin().y - 0.5) < 1e-6);
        QCOMPARE(m_view->tool(), SectionView::Tool::Select);
    }

private:
    struct Box {
        double x1, x2, y1, y2, z1, z2;
        bool operator==(const Box& o) const
        {
            auto near = [](double a, double b) { return std::abs(a - b) < 1e-3; };
            return near(x1, o.x1) && near(x2, o.x2) && near(y1, o.y1) && near(y2, o.y2) && near(z1, o.z1) &&
                   near(z2, o.z2);
        }
    };
    friend char* toString(const Box& b)
    {
        return QTest::toString(
            QStringLiteral("%1..%2 %3..%4 %5..%6").arg(b.x1).arg(b.x2).arg(b.y1).arg(b.y2).arg(b.z1).arg(b.z2));
    }
    ModelStore& store() { return *m_app->context().store; }
    Box box(int block)
    {
        const DrawnBox b = blockBox(store(), store().blocks[size_t(block)]);
        return {b.lo[0], b.hi[0], b.lo[1], b.hi[1], b.lo[2], b.hi[2]};
    }
    QPoint at(SectionPoint p) { return m_view->pixelOf(p); }
    void click(SectionPoint p) { QTest::mouseClick(m_view->canvas(), Qt::LeftButton, {}, at(p)); }
    void drag(SectionPoint from, SectionPoint to, Qt::KeyboardModifiers m = {})
    {
        QWidget* c = m_view->canvas();
        QTest::mousePress(c, Qt::LeftButton, m, at(from));
        const QPoint a = at(from), b = at(to);
        QTest::mouseMove(c, (a + b) / 2);
        QTest::mouseMove(c, b);
        QTest::mouseRelease(c, Qt::LeftButton, m, b);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<VeldaApplication> m_app;
    MainWindow* m_window = nullptr;
    SectionView* m_view = nullptr;
    int m_first = -1, m_second = -1;
};

QTEST_MAIN(SectionEditorTest)
#include "section_editor_test.moc"
