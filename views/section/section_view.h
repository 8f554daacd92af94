#pragma once
// The section editor ("Tekenen"): one plane of the model drawn in metres with rulers, the blocks
// of that plane in their colours and patterns, and the tools that draw, select, move, reshape and
// delete blocks with snapping. Every edit is one undo state; the blocks table and the 3D view
// follow the selected block. The current flanking element is drawn where the section cuts it.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/drawing/dxf_underlay.h"
#include "core/model/colour_entry.h"
#include "views/section_model/section_model.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace velda {

struct MaterialRecord;
class PatternList;
class SectionCanvas;
class TableHost;

class SectionView : public QWidget {
    Q_OBJECT
public:
    /// Origin: a click puts that point of the underlay at the model's origin.
    enum class Tool { Select, Rectangle, Origin };

    SectionView(TableHost& host, const PatternList& patterns, QWidget* parent = nullptr);

    /// The last choice of the colour list.
    static const QString kNewColourText;
    /// An environment's name, temperature (°C) and surface coefficient (W/(m²·K)).
    struct Environment {
        std::string name;
        double temperature = 20, coefficient = 7.7;
    };
    /// The questions of "Nieuwe kleur..."; tests replace them to answer. Without chooseMaterial
    /// a new material keeps the defaults.
    std::function<std::optional<ColourType>()> askColourType;
    std::function<const MaterialRecord*()> chooseMaterial;
    std::function<std::optional<Environment>()> askEnvironment;
    /// "Nieuwe kleur..." of the colour list: the lowest unused colour of the asked type, a
    /// material from the browser or an environment with its temperature, one undo state; it
    /// becomes the current colour. Its number, or −1 when cancelled or refused.
    int newColour();

    SectionPlane plane() const { return m_plane; }
    void setPlane(SectionPlane plane);
    Tool tool() const { return m_tool; }
    void setTool(Tool tool);
    /// The colour new blocks get; −1 while the model has no used colour.
    int currentColour() const;
    void setCurrentColour(int colour);
    /// The selected block (list position) or −1; selecting tells the 3D view and `blockSelected`.
    int selectedBlock() const { return m_selected; }
    void selectBlock(int block);
    /// Shows the block another view selected as if it were clicked, without telling anyone: the
    /// section moves to a cell of the block when the block misses the current one, and the view
    /// pans to it when it lies wholly outside.
    void showBlock(int block);
    /// The snap step in metres (0: none).
    double snapStep() const;
    void setSnapStep(double metres);
    /// The extent of new blocks on the normal axis: the whole axis, or from/to in metres.
    void setDepthExtent(bool wholeAxis, double fromMetres = 0, double toMetres = 0);

    /// The flanking element (0..2) whose area box and U line are drawn where the section cuts
    /// them, as the flanking-elements table's current one; −1 none.
    int flankingElement() const { return m_flankingElement; }
    void setFlankingElement(int element);

    /// Deletes the selected block: one undo state.
    bool deleteSelected();
    /// Gives the selected block the depth extent of the tool bar: one undo state.
    bool applyDepthToSelected();
    /// Shows the whole object.
    void zoomAll();

    /// Shows a DXF drawing greyed over the section, its lower left corner at the model's origin,
    /// and snaps to its points; replaces the one shown before.
    void setDxfUnderlay(DxfUnderlay dxf);
    void clearUnderlay();
    bool hasUnderlay() const { return m_hasDxf; }
    /// The drawing's point (metres) at the model's origin.
    DxfPoint underlayOrigin() const { return m_dxfOrigin; }
    void setUnderlayOrigin(DxfPoint origin);
    /// The underlay's lines and snap points, model units of the section.
    const std::vector<UnderlaySegment>& underlay() const { return m_underlay; }
    const std::vector<SectionPoint>& underlayVertices() const { return m_underlayVertices; }

    /// The canvas that draws and takes the mouse, and its transform (tests aim at model points).
    QWidget* canvas() const;
    const SectionTransform& transform() const { return m_transform; }
    /// The pixel of a model point of the section.
    QPoint pixelOf(SectionPoint p) const;
    /// The rectangles drawn, in painting order.
    const std::vector<SectionRect>& rects() const { return m_rects; }
    /// The cursor's coordinates in metres, for the status bar.
    QString statusText() const { return m_status; }

signals:
    void statusChanged();
    /// The user selected a block (−1: none).
    void blockSelected(int block);

private:
    friend class SectionCanvas;
    /// Rebuilds the rectangles and the tool bar's lists from the store and repaints.
    void refresh();
    void refreshColours();
    void tellGraphView();
    /// The box of a new block with section rectangle `r` (model units), its depth from the tool bar.
    bool depthRange(double& lo, double& hi) const;
    /// After a successful edit: the undo state and the views.
    void edited(int block, double depthCoordinate);
    /// The middle of the section's cell on the normal axis, model units.
    double depthCoordinate() const;
    bool addRectangle(SectionPoint a, SectionPoint b);
    bool reshapeSelected(double u0, double u1, double v0, double v1);
    double metresPerUnit() const;
    /// Snaps a point of the section; `withinObject` keeps it within the object's box.
    SnapResult snap(SectionPoint p, bool enabled, bool withinObject = true) const;
    void setCursorPoint(const SectionPoint* p);

    TableHost& m_host;
    const PatternList& m_patterns;
    SectionPlane m_plane;
    Tool m_tool = Tool::Select;
    int m_selected = -1;
    int m_flankingElement = -1;
    SectionTransform m_transform;
    bool m_userView = false;  ///< zoomed or panned by the user: a resize keeps the view
    std::vector<SectionRect> m_rects;
    void placeDxf();
    DxfUnderlay m_dxf;
    bool m_hasDxf = false;
    DxfPoint m_dxfOrigin;
    std::vector<UnderlaySegment> m_underlay;
    std::vector<SectionPoint> m_underlayVertices;
    QString m_status;

    SectionCanvas* m_canvas = nullptr;
    QComboBox* m_planeBox = nullptr;
    QSpinBox* m_depth = nullptr;
    QComboBox* m_colour = nullptr;
    QAction* m_selectTool = nullptr;
    QAction* m_rectangleTool = nullptr;
    QAction* m_originTool = nullptr;
    QCheckBox* m_showUnderlay = nullptr;
    QDoubleSpinBox* m_step = nullptr;
    QCheckBox* m_wholeDepth = nullptr;
    QDoubleSpinBox* m_depthFrom = nullptr;
    QDoubleSpinBox* m_depthTo = nullptr;
    bool m_refreshing = false;
    int m_lastColour = -1;  ///< the colour chosen before "Nieuwe kleur..."
};

}  // namespace velda
