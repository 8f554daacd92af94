#pragma once
// The graphical output window: the solved model in perspective or as one of the six sections of
// the cut box, with fills, lines and legend; zooming and panning; ranges, line styles and the cut
// box; saving the picture as a bitmap, printing it and exporting it as PDF.
#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/picture_view.h"
#include "app/printer_setup.h"
#include "app/window_hooks.h"
#include "core/model/cut_box.h"
#include "graphics/bitmap_export.h"
#include "graphics/pattern_list_source.h"

class QMenuBar;
class QToolBar;
class QAction;
class QPrinter;
class QPagedPaintDevice;
class QPrintDialog;

namespace velda {

struct AppContext;
class GraphView;
class StreamFunction;
class VeldaDocument;

/// The display choices of the graphical output, kept for the run of the program.
struct GraphicOutputChoices {
    PictureSettings picture;
    BitmapSettings bitmap;
};

/// What the window shares with the rest of the program: the remembered folder of the save
/// dialogs, the printer set-up and the hooks through which tests answer the dialogs.
struct OutputWindowServices {
    AppContext& app;
    VeldaDocument& document;
    /// The folder of the last file opened or saved (model, report, picture).
    QString lastFolder;
    OutputWindowHooks hooks;
    /// The program's printer set-up, which every print starts from.
    PrinterSetup printerSetup;

    int execDialog(QDialog& d);
    /// The path to save to: the test's answer, or else `ask`'s with the proposed path (an empty
    /// path is nothing: cancelled).
    std::optional<QString> askSavePath(const QString& proposed, const std::function<QString(const QString&)>& ask);
    /// Whether to print on `printer`: the test's answer, or else the print dialog of `parent` set
    /// up by `setUp`.
    bool askPrint(QPrinter& printer, QWidget* parent, const std::function<void(QPrintDialog&)>& setUp);
};

class GraphicOutputDialog : public QDialog {
    Q_OBJECT
public:
    enum Cmd {
        SaveAs,
        Print,
        ExportPdf,
        Close,
        Proj0,
        Proj1,
        Proj2,
        Proj3,
        Proj4,
        Proj5,
        Proj6,
        Rotate,
        Move,
        ZoomWindow,
        ZoomIn,
        ZoomOut,
        ZoomTotal,
        PreviousView,
        Numbers,
        ObjectLines,
        RasterLines,
        Isotherms,
        FluxLines,
        FillMaterials,
        FillPatterns,
        FillBoundaries,
        FillTemperatures,
        FillFluxes,
        FillNone,
        Legend,
        CutObject,
        NoCut,
        TemperatureRange,
        FluxRange,
        LineStyles,
    };

    GraphicOutputDialog(OutputWindowServices& services, GraphView& graph, GraphicOutputChoices& choices,
                        bool withToolbar, QWidget* parent);
    ~GraphicOutputDialog() override;

    QAction* action(Cmd c) const { return m_actions.at(c); }
    PictureView* pictureView() const { return m_view; }
    const SectionView& section() const { return m_section; }
    /// An outcome code set while open (6: bitmap too large), shown after the window has closed.
    int outcome() const { return m_outcome; }
    bool temperatureRangeChanged() const { return m_rangeChanged; }

    /// Brings the commands' enabled and ticked states up to date.
    void updateCommands();
    /// Starts a new picture of the current state.
    void redraw();

    /// Prints the picture on a set-up printer or PDF writer page, in grey for a grey printer;
    /// false when it failed (outcome 6 when the picture is too large).
    FileResult printPicture(QPagedPaintDevice& device, bool grey);
    /// The steps of closing: the 3D view gets its size, navigation and temperature display back.
    void finishClosing();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void createActions(bool flat);
    void createMenus(bool flat);
    void createToolBar();
    QAction* add(Cmd id, const QString& text, const QKeySequence& key, const char* icon, std::function<void()> fn,
                 bool checkable = false);
    void setProjection(int p);
    void setNavigation(NavigationMode m);
    void setFill(FillMode m);
    void toggle(bool PictureSettings::*flag);
    void zoomOut();
    void zoomTotal();
    void previousView();
    void numbers();
    void cutObject();
    void noCut();
    void applyCutBox(const CutBox& box);
    void temperatureRange();
    void fluxRange();
    void lineStyles();
    void saveBitmap();
    void print();
    void exportPdf();
    void clicked(QPoint p);
    void dragged(QPoint a, QPoint b);
    void arrow(int direction);
    /// Runs a camera operation with the View's size in the camera, as the 3D view's operations
    /// expect while this window is open.
    void withCamera(const std::function<void(ViewCamera&)>& fn);
    void updateBand();
    void failBitmap();

    OutputWindowServices& m_services;
    AppContext& m_app;
    GraphView& m_graph;
    GraphicOutputChoices& m_choices;
    PictureSettings& m_settings;
    SectionView m_section;
    std::unique_ptr<StreamFunction> m_stream;
    std::unique_ptr<PatternListSource> m_patterns;
    std::unique_ptr<PictureSources> m_sources;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    PictureView* m_view = nullptr;
    std::map<Cmd, QAction*> m_actions;
    NavigationMode m_savedNavigation;
    int m_savedWidth = 0, m_savedHeight = 0;
    int m_outcome = 0;
    bool m_rangeChanged = false;
    bool m_closed = false;
};

}  // namespace velda
