// The 3D view under a real OpenGL context: the camera examples, the mouse and keys, the display
// modes and their drawing, picking and the temperature readout.
#include <QtTest>
#include <cmath>

#include "core/model/colour_palette.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/parameter_set.h"
#include "core/model/temperature_field.h"
#include "core/model/test_support.h"
#include "graphics/face_list.h"
#include "graphics/test_models.h"
#include "views/scene/gl_context_check.h"
#include "views/scene/graph_view.h"

using namespace velda;

// Drives one 3D view of a small two-block cube and checks the camera state, single pixels of the
// grabbed frame and the status text. A fresh view is built before each test over the store, faces,
// parameters and sink held as members. The view keeps working on these, so a test can change a
// member and see the effect in the view. Pixel checks go through the camera's own matrix, so they
// must use a frame grabbed with the current camera. The view has to be gone before its members are
// replaced, which fixes the order in cleanup.
class GraphViewTest : public QObject {
    Q_OBJECT
private slots:
    // The blocks give a colour and then plane numbers, not lengths: X planes 0 to 1 are x = 0 to
    // 0.5, planes 1 to 2 are x = 0.5 to 1. The highlight ranges in the tests below count planes in
    // the same way.
    void init()
    {
        // A cube of 1 × 1 × 1 model units: a material (colour 10) beside an environment (colour 1).
        testing_models::makeModel(m_store, {0.5f, 0.5f}, {1}, {1}, {{10, 0, 1, 0, 1, 0, 1}, {1, 1, 2, 0, 1, 0, 1}});
        testing_models::defineColour(m_store, 10, ColourType::Material, packRgb(0, 0, 255));
        testing_models::defineColour(m_store, 1, ColourType::Boundary, packRgb(255, 0, 0));
        // One test switches the drag mode in these parameters, so they go back to their defaults
        // before every view.
        m_params = ParameterSet{};
        m_view = std::make_unique<GraphView>(SceneContext{m_store, m_faces, m_scale, m_params, m_sink});
        m_view->resize(300, 300);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // An exposed window need not have painted yet. Waiting for the first frame ensures that
        // the tests start from a view that has drawn.
        QTRY_VERIFY(m_view->framesPainted() > 0);
    }
    void cleanup()
    {
        // The view goes first because it works on the face list that the next line replaces. The
        // new list also removes the capacity of 5 that one test sets, which would otherwise stop
        // the next model from being drawn.
        m_view.reset();
        m_faces = FaceList{};
        m_sink.messages.clear();
    }

    void faceListBeyondItsCapacityNamesItsKey()
    {
        m_faces = FaceList(5);  // the two blocks have twelve faces
        m_view->rebuild();
        // A list that overflows is left empty, not filled with the first five faces.
        QCOMPARE(m_faces.count(), 0);
        const std::vector<std::string> said = {
            "Max. aantal vlakken te laag", "Het object heeft meer vlakken dan de 5 die mfac in Kerno.prm toestaat."};
        QCOMPARE(m_sink.messages, said);
    }

    void contextCanDrawTheScene()
    {
        QCOMPARE(m_view->contextError(), QString());
        // A missing context is reported whatever the format says. The cases below each start from
        // the scene's own format and spoil one aspect of it, so the text returned can be tied to
        // that aspect.
        QCOMPARE(contextProblem(false, QSurfaceFormat()), QString::fromLatin1(kNoContextText));
        QSurfaceFormat core = sceneSurfaceFormat();
        core.setProfile(QSurfaceFormat::CoreProfile);
        core.setVersion(4, 5);
        QCOMPARE(contextProblem(true, core), QString::fromLatin1(kBadPixelFormatText));
        QSurfaceFormat noDepth = sceneSurfaceFormat();
        noDepth.setDepthBufferSize(0);
        QCOMPARE(contextProblem(true, noDepth), QString::fromLatin1(kNoPixelFormatText));
    }

    void cubeCamera()
    {
        const CameraFrame f = m_view->camera().frame(m_store.extents);
        // R is half the diagonal of the unit cube, √0.75 ≈ 0.866, and the eye stands 2R from the
        // centre at 30° azimuth and 30° elevation. That puts it at about (1.80, 1.25, 1.37). The
        // near and far planes at R and 3R enclose the sphere of radius R around the model.
        const double R = std::sqrt(0.75), d = 30 * M_PI / 180;
        QVERIFY(std::abs(f.eye.x - (0.5 + 2 * R * std::cos(d) * std::cos(d))) < 1e-5);
        QVERIFY(std::abs(f.eye.y - (0.5 + 2 * R * std::cos(d) * std::sin(d))) < 1e-5);
        QVERIFY(std::abs(f.eye.z - (0.5 + 2 * R * std::sin(d))) < 1e-5);
        QVERIFY(std::abs(f.nearPlane - R) < 1e-6);
        QVERIFY(std::abs(f.farPlane - 3 * R) < 1e-6);
    }

    void objectIsDrawnInItsColours()
    {
        const QImage materials = m_view->grabFramebuffer();
        // The camera looks from high x, so its line to the cube's centre first crosses the
        // environment block. Blue here therefore also shows that the materials mode leaves the
        // environment out. The limits are loose because shading may change the exact colour.
        const QColor centre = materials.pixelColor(150, 150);
        QVERIFY2(centre.blue() > 100 && centre.red() < 80, qPrintable(centre.name()));
        QCOMPARE(materials.pixelColor(2, 2), QColor(Qt::white));
        m_view->setDisplayMode(DisplayMode::BoundaryConditions);
        const QImage boundaries = m_view->grabFramebuffer();
        QVERIFY(boundaries != materials);
        // Temperatures without a field draw nothing.
        m_view->setDisplayMode(DisplayMode::Temperatures);
        QCOMPARE(m_view->grabFramebuffer().pixelColor(150, 150), QColor(Qt::white));
    }

    void threeZoomInClicksAndThreeZoomOutSteps()
    {
        m_view->setNavigation(NavigationMode::ZoomIn);
        for (int i = 0; i < 3; ++i) QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(150, 150));
        // Each click halves the angle: 60, 30, 15, 7.5. The click also sets the aim, so the view
        // no longer counts as aimed at the centre, even though the centre pixel was clicked.
        QCOMPARE(m_view->camera().state.viewAngle, 7.5f);
        QVERIFY(!m_view->camera().state.aimAtCentre);
        m_view->setNavigation(NavigationMode::Move);
        // Each step doubles the angle, 7.5, 15, 30, 60. Back at 60 the view aims at the centre
        // again and the navigation falls back from Move to Rotate.
        for (int i = 0; i < 3; ++i) m_view->zoomOut();
        QCOMPARE(m_view->camera().state.viewAngle, 60.0f);
        QVERIFY(m_view->camera().state.aimAtCentre);
        QCOMPARE(int(m_view->navigation()), int(NavigationMode::Rotate));
    }

    void previousViewTwiceReturns()
    {
        const ViewState before = m_view->camera().state;
        QTest::keyClick(m_view.get(), Qt::Key_Left);
        const float turned = m_view->camera().state.azimuth;
        QVERIFY(turned != before.azimuth);
        // The previous view is swapped with the current one, not popped from a list, so a second
        // call returns to the turned view.
        m_view->previousView();
        QCOMPARE(m_view->camera().state.azimuth, before.azimuth);
        m_view->previousView();
        QCOMPARE(m_view->camera().state.azimuth, turned);
    }

    void rightKeyInViewpointDragMode()
    {
        m_params.drag = 1;
        // A start just below 360 tests the wrap: 357 + 5 = 362, which is stored as 2.
        m_view->camera().state.azimuth = 357;
        QTest::keyClick(m_view.get(), Qt::Key_Right);
        QCOMPARE(m_view->camera().state.azimuth, 2.0f);
        QCOMPARE(m_store.vwpt[0], 2.0f);  // the viewpoint is the model's
    }

    void dragAcrossTheSmallerSideTurnsHalfRound()
    {
        // The sides differ so that the scale can be told apart: 300 pixels over the smaller side
        // of 300 give 180°, whereas over the width of 400 they would give 135°.
        m_view->resize(400, 300);
        QTRY_COMPARE(m_view->camera().height, 300);
        const float before = m_view->camera().state.azimuth;
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(50, 150));
        // The event is built by hand so that it reports the left button as held during the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), m_view->mapToGlobal(QPointF(200, 150)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(m_view.get(), &move);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(350, 150));
        // The azimuth may have wrapped during the drag. From 30 it can end at 210 or at -150, and
        // the absolute difference is 180 in both cases.
        const float turned = std::fmod(std::abs(m_view->camera().state.azimuth - before), 360.0f);
        QVERIFY2(std::abs(turned - 180) < 1e-3, qPrintable(QString::number(turned)));
    }

    void zeroWidthZoomRectangleDoesNothing()
    {
        m_view->setNavigation(NavigationMode::ZoomWindow);
        const ViewState before = m_view->camera().state;
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(100, 80));
        // The rectangle is 120 pixels high but has no width, so it gives no window to zoom to. The
        // second one, 100 by 100, does narrow the angle and stores the view it replaced.
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(100, 200));
        QCOMPARE(m_view->camera().state.viewAngle, before.viewAngle);
        QCOMPARE(m_view->camera().state.aimAtCentre, true);
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(200, 200));
        QVERIFY(m_view->camera().state.viewAngle < before.viewAngle);
        QVERIFY(m_view->camera().hasPrevious());
    }

    void numbersAimAtTheCentreOnlyWhenTheyNameIt()
    {
        const float centre[3] = {m_store.extents.centre[0], m_store.extents.centre[1], m_store.extents.centre[2]};
        // Both conditions have to hold for the view to count as aimed at the centre: the full
        // angle of 60 and a target equal to the centre. The three calls fail the angle, meet both,
        // and fail the target.
        m_view->setViewNumbers(10, 20, 30, centre);
        QVERIFY(!m_view->camera().state.aimAtCentre);
        m_view->setViewNumbers(10, 20, 60, centre);
        QVERIFY(m_view->camera().state.aimAtCentre);
        const float off[3] = {0, 0, 0};
        m_view->setViewNumbers(10, 20, 60, off);
        QVERIFY(!m_view->camera().state.aimAtCentre);
    }

    void pickingNeedsTheColoursTable()
    {
        // The value -1 means that the callback has not run. The lambda refers to this local
        // variable, so no click may follow once the test has returned.
        int selected = -1;
        m_view->selectColourInTable = [&selected](int c) { selected = c; };
        m_view->colourTableOpen = [] { return false; };
        QTest::mouseClick(m_view.get(), Qt::RightButton, {}, QPoint(150, 150));
        QCOMPARE(selected, -1);
        QCOMPARE(int(m_view->tableFocus()), int(TableFocus::None));
        m_view->colourTableOpen = [] { return true; };
        QTest::mouseClick(m_view.get(), Qt::RightButton, {}, QPoint(2, 2));  // the background
        QCOMPARE(selected, -1);
        QTest::mouseClick(m_view.get(), Qt::RightButton, {}, QPoint(150, 150));
        QCOMPARE(selected, 10);
        QCOMPARE(int(m_view->tableFocus()), int(TableFocus::Colours));
    }

    void readoutShowsTheTemperatureUnderTheMouse()
    {
        // Two cells by one by one have 3 × 2 × 2 = 12 nodes, numbered 0 to 11. With 12.5 at each
        // node, interpolation gives 12.5 wherever the mouse meets the model, so the test does not
        // depend on the exact point hit.
        m_store.nodeGrid = std::make_unique<NodeGrid>(2, 1, 1);
        int n = 0;
        for (int k = 0; k <= 1; ++k)
            for (int j = 0; j <= 1; ++j)
                for (int i = 0; i <= 2; ++i) m_store.nodeGrid->ref(i, j, k) = n++;
        m_store.field = std::make_unique<TemperatureField>(n, n);
        for (int v = 0; v < n; ++v) (*m_store.field)[size_t(v)] = 12.5;
        m_store.fieldPresent = true;
        m_view->setDisplayMode(DisplayMode::Temperatures);
        m_view->readoutAt(QPoint(150, 150));
        QCOMPARE(m_view->statusText(), QStringLiteral("12.50°C"));
        m_view->readoutAt(QPoint(2, 2));
        QCOMPARE(m_view->statusText(), QString());
    }

    void rasterRowFadesTheFacesOutsideItsSlab()
    {
        // A point on the top of the material, away from the overlay's lines.
        const QColor plain = pixelAt(m_view->grabFramebuffer(), 0.3, 0.6, 1);
        // Cell 1 on X is the environment: the material's top lies outside the slab.
        m_view->setTableFocus(TableFocus::Raster, {0, 1, 2});
        // Fading moves a colour towards white. For the blue material that shows as a rise in red
        // and green, so those two channels are compared.
        const QColor faded = pixelAt(m_view->grabFramebuffer(), 0.3, 0.6, 1);
        QVERIFY2(faded.red() > plain.red() + 80 && faded.green() > plain.green() + 80, qPrintable(faded.name()));
        // Cell 0 is the material: it keeps its colours.
        m_view->setTableFocus(TableFocus::Raster, {0, 0, 1});
        QCOMPARE(pixelAt(m_view->grabFramebuffer(), 0.3, 0.6, 1), plain);
        // The results table fades nothing.
        m_view->setTableFocus(TableFocus::Results, {0, 1, 2});
        QCOMPARE(pixelAt(m_view->grabFramebuffer(), 0.3, 0.6, 1), plain);
    }

    void geometryFocusDrawsTheTripodInTheAxisColours()
    {
        const QColor plain = pixelAt(m_view->grabFramebuffer(), 0.25, 0, 0);
        m_view->setTableFocus(TableFocus::Raster, {0, 0, 1});
        QImage img = m_view->grabFramebuffer();
        // The legs run from the cut box's lowest corner along X, Y and Z.
        const QColor x = pixelAt(img, 0.25, 0, 0), y = pixelAt(img, 0, 0.5, 0), z = pixelAt(img, 0, 0, 0.5);
        QVERIFY2(x.red() > 200 && x.green() < 80 && x.blue() < 80, qPrintable(x.name()));
        QVERIFY2(y.green() > 200 && y.red() < 80 && y.blue() < 80, qPrintable(y.name()));
        QVERIFY2(z.blue() > 200 && z.red() < 80 && z.green() < 80, qPrintable(z.name()));
        // Hiding the outline hides the overlay.
        m_view->setOutlineHidden(true);
        img = m_view->grabFramebuffer();
        QCOMPARE(pixelAt(img, 0.25, 0, 0), plain);
        m_view->setOutlineHidden(false);
        m_view->setTableFocus(TableFocus::None);
        QCOMPARE(pixelAt(m_view->grabFramebuffer(), 0.25, 0, 0), plain);
    }

    void rasterSlabIsOutlinedInBlack()
    {
        // The slab of cell 0 has its far edge at x = 0.5, along Y at the top: drawn black over white.
        m_view->setTableFocus(TableFocus::Raster, {0, 0, 1});
        const QColor edge = pixelAt(m_view->grabFramebuffer(), 0.5, 0.5, 1);
        QVERIFY2(edge.lightness() < 60, qPrintable(edge.name()));
    }

    void resultsRowOutlinesAUOnlyWhenItHasAValue()
    {
        // The numbers are plane pairs for X, Y and Z: X from plane 0 to 1, Y at plane 0, Z at
        // plane 1. This is the line from (0, 0, 1) to (0.5, 0, 1), and the pixel tested below is
        // its midpoint.
        m_store.flanking[0].uline = {0, 1, 0, 0, 1, 1};  // along X on the top front edge of the material
        m_store.flanking[0].U = 0;
        TableHighlight h;
        h.focus = TableFocus::Results;
        h.resultKind = 5;
        m_view->setHighlight(h);
        const QImage none = m_view->grabFramebuffer();
        m_view->setTableFocus(TableFocus::None);
        // With U at zero the whole picture must equal the one without focus, so no part of the
        // highlight may show.
        QCOMPARE(m_view->grabFramebuffer(), none);
        m_store.flanking[0].U = 0.3;
        m_view->setHighlight(h);
        const QColor line = pixelAt(m_view->grabFramebuffer(), 0.25, 0, 1);
        QVERIFY2(line.lightness() < 60, qPrintable(line.name()));
    }

private:
    /// The pixel at which a model point is seen.
    QColor pixelAt(const QImage& img, double x, double y, double z) const
    {
        // The matrix gives homogeneous window coordinates, so x and y are divided by the fourth
        // component before rounding to a pixel. The image must have the camera's size, and the
        // point must lie in front of the eye and inside the picture.
        const auto p = m_view->camera().windowMatrix(m_store.extents).apply(x, y, z);
        return img.pixelColor(int(std::lround(p[0] / p[3])), int(std::lround(p[1] / p[3])));
    }

    ModelStore m_store;
    FaceList m_faces;
    ColourScale m_scale;
    ParameterSet m_params;
    test::RecordingSink m_sink;
    // Declared last and so destroyed first, before the members that its scene context was built
    // from.
    std::unique_ptr<GraphView> m_view;
};

QTEST_MAIN(GraphViewTest)
#include "graph_view_test.moc"
