/*
 * Shows a cross-section of the block model with rulers, grid and an optional DXF underlay, and
 * turns mouse drags into block edits. The canvas paints and tracks the drag, working directly on
 * the state of the view, which holds the plane, the transform, the selection and the rectangles
 * cut from the store. A drag changes just a preview; on release the view asks the core for the
 * edit, restores the section depth and tells the host, whose change signal makes the view rebuild
 * its rectangles. Geometry is kept in model units, while toolbar, rulers and status text use
 * metres.
 */
#include "views/section/section_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "core/model/block_edits.h"
#include "core/model/drawn_block.h"
#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "core/model/new_colour.h"
#include "core/model/text_codec.h"
#include "core/model/undo_history.h"
#include "materials/pattern_list.h"
#include "views/scene/graph_view.h"
#include "views/scene_model/scene_overlay.h"
#include "views/section_model/section_flanking.h"
#include "views/section_model/section_underlay.h"
#include "views/tables/colour_type_question.h"
#include "views/tables/table_host.h"
#include "views/tables_model/colour_table_model.h"

namespace velda {

namespace {

// zoomAll and showBlock leave this strip out of the usable area, because the rulers are painted
// over the section.
constexpr int kRuler = 22;          ///< width of the rulers, pixels
constexpr double kReachPx = 8;      ///< reach of snapping and of edge grips, pixels
constexpr double kDragStartPx = 3;  ///< a press moves a block once the mouse went this far

const char* const kAxisNames[3] = {"X", "Y", "Z"};

/// A ruler step of 1, 2 or 5 times a power of ten, at least `minimum`.
double niceStep(double minimum)
{
    // The floor of the logarithm gives the power of ten at or below the minimum. For 0.35 that is
    // 0.1, and of 0.1, 0.2 and 0.5 the last is the first that is large enough. The inner maximum
    // keeps zero away from the logarithm.
    const double p = std::pow(10.0, std::floor(std::log10(std::max(minimum, 1e-12))));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * p >= minimum) return f * p;
    return 10 * p;
}

}  // namespace

/// The drawing area: paints the section and turns the mouse into the view's edits.
class SectionCanvas : public QWidget {
public:
    explicit SectionCanvas(SectionView& view) : QWidget(&view), m_view(view)
    {
        // Without tracking, moves would arrive only while a button is down, and the hover mark and
        // the cursor coordinates would stand still.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(120, 90);
        // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override
    {
        // The section is refitted on resize until the user zooms or pans; after that his view is
        // kept.
        if (!m_view.m_userView) m_view.zoomAll();
    }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override
    {
        // The factor is exponential in the wheel angle, so turning back undoes a zoom. A usual
        // notch of 120 units gives 1.0015^120, about 1.2.
        const double factor = std::pow(1.0015, e->angleDelta().y());
        m_view.m_transform.zoomAt(e->position().x(), e->position().y(), factor);
        m_view.m_userView = true;
        update();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Until the button is released a drag exists only in the canvas, so dropping its state
        // cancels it. The release that follows finds Drag::None and edits nothing.
        if (e->key() == Qt::Key_Escape && m_drag != Drag::None) {
            m_drag = Drag::None;
            update();
        } else if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) {
            m_view.deleteSelected();
        } else if (e->key() == Qt::Key_Home) {
            m_view.zoomAll();
        } else {
            QWidget::keyPressEvent(e);
        }
    }
    void leaveEvent(QEvent*) override
    {
        // The mark and the coordinates describe a point under the mouse, so both go when it
        // leaves.
        m_hover.reset();
        m_view.setCursorPoint(nullptr);
        update();
    }

private:
    // Press is a button held on a block that has not yet moved far enough; it becomes Move after
    // kDragStartPx, so a plain click just selects.
    enum class Drag { None, Rectangle, Press, Move, Edge, Pan };
    /// The snapped model point under a mouse event; Shift switches snapping off.
    SnapResult snapAt(const QPointF& p, Qt::KeyboardModifiers m) const
    {
        return m_view.snap(m_view.m_transform.toModel(p.x(), p.y()), !(m & Qt::ShiftModifier));
    }
    /// The rectangle a move or edge drag would give the selected block.
    SectionRect dragged(const QMouseEvent* e) const;
    void drawRulers(QPainter& p) const;
    void drawFlanking(QPainter& p) const;
    QBrush patternBrush(int pattern);

    SectionView& m_view;
    Drag m_drag = Drag::None;
    // Kept in window pixels, so that the threshold between click and drag does not depend on the
    // zoom.
    QPointF m_pressPixel;
    // The unsnapped press point in model units; a move measures the mouse's travel from here.
    SectionPoint m_pressRaw;
    // The snapped press point, the fixed corner of a rectangle being drawn.
    SnapResult m_start;
    // The opposite corner of that rectangle. During a move or edge drag it follows the preview's
    // lower left corner with kind None, which suppresses the snap mark.
    SnapResult m_current;
    std::optional<SnapResult> m_hover;
    // The block's rectangle at the press. Each preview is computed from it afresh, so rounding and
    // clamping do not add up over a drag.
    SectionRect m_original;
    SectionRect m_dragRect;
    // The edge being dragged: 0 is u0, 1 is u1, 2 is v0, 3 is v1, and -1 is none.
    int m_edge = -1;
    QPointF m_panLast;
    // Keyed by the number asked for, before it is made valid; entries stay as long as the canvas.
    std::map<int, QBrush> m_patternBrushes;
};

// Builds an 8 by 8 tile on first use. Set pixels are black at alpha 80 and the others transparent,
// so the block's colour shows through the pattern.
QBrush SectionCanvas::patternBrush(int number)
{
    auto it = m_patternBrushes.find(number);
    if (it != m_patternBrushes.end()) return it->second;
    const FillPattern& f = m_view.m_patterns.pattern(m_view.m_patterns.validNumber(number));
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image.setPixel(x, y, f.isSet(x, y) ? qRgba(0, 0, 0, 80) : qRgba(0, 0, 0, 0));
    return m_patternBrushes[number] = QBrush(image);
}

// Paints from back to front: object, blocks, grid, outlines, underlay, selection, flanking
// element, drag preview, snap mark and rulers. A later layer covers an earlier one, so the order
// decides what stays visible.
void SectionCanvas::paintEvent(QPaintEvent*)
{
    const ModelStore& s = m_view.m_host.store();
    const SectionTransform& t = m_view.m_transform;
    const int ua = sectionU(m_view.m_plane.normal), va = sectionV(m_view.m_plane.normal);
    QPainter p(this);
    p.fillRect(rect(), QColor(250, 250, 250));
    const double uLength = s.axis(ua).length(), vLength = s.axis(va).length();
    // v grows upwards and pixels grow downwards, so the largest v gives the top of the rectangle.
    // The same swap returns for each block.
    const QRectF box(QPointF(t.x(0), t.y(vLength)), QPointF(t.x(uLength), t.y(0)));
    p.fillRect(box, Qt::white);
    // The blocks in painting order, each filled with its colour and its pattern.
    for (const SectionRect& r : m_view.m_rects) {
        const ColourEntry& c = s.colours[r.colour];
        const QRectF q(QPointF(t.x(r.u0), t.y(r.v1)), QPointF(t.x(r.u1), t.y(r.v0)));
        p.fillRect(q, QColor(c.r, c.g, c.b));
        if (c.type == ColourType::Material) p.fillRect(q, patternBrush(c.patt));
    }
    // The grid planes, dotted, in one batch: opaque dots show on white and on colours alike, and
    // cost far less than blended lines.
    {
        QVector<QLineF> lines;
        // An axis of n cells has n + 1 planes, hence the 2 extra for both axes together.
        lines.reserve(s.axis(ua).n + s.axis(va).n + 2);
        for (int plane = 0; plane <= s.axis(ua).n; ++plane) {
            const double x = t.x(s.planeCoordinate(ua, plane));
            lines.append(QLineF(x, box.top(), x, box.bottom()));
        }
        for (int plane = 0; plane <= s.axis(va).n; ++plane) {
            const double y = t.y(s.planeCoordinate(va, plane));
            lines.append(QLineF(box.left(), y, box.right(), y));
        }
        p.setPen(QPen(QColor(110, 110, 110), 0, Qt::DotLine));
        p.drawLines(lines);
    }
    // The block outlines.
    p.setPen(QPen(QColor(60, 60, 60), 0));
    p.setBrush(Qt::NoBrush);
    for (const SectionRect& r : m_view.m_rects)
        p.drawRect(QRectF(QPointF(t.x(r.u0), t.y(r.v1)), QPointF(t.x(r.u1), t.y(r.v0))));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(box);
    // The underlay, greyed over the blocks so that it stays visible.
    if (m_view.m_hasDxf && m_view.m_showUnderlay->isChecked()) {
        // Each colour greyed (mixed with mid grey, opaque: blended lines are slow) in one batch;
        // the segments come sorted by colour. Only those whose box meets the view (a pixel
        // wider) are handed to Qt: zoomed in, most of a large drawing lies beyond it.
        const auto& lines = m_view.m_underlay;
        // scale is pixels per model unit, so its inverse is the size of one pixel in the model;
        // the maximum guards against a zero scale.
        const double pixel = 1 / std::max(t.scale, 1e-300);
        // The lower left and upper right corners of the window, so that seen0 holds the smaller u
        // and v.
        const SectionPoint seen0 = t.toModel(0, height()), seen1 = t.toModel(width(), 0);
        const SectionPoint lo{seen0.u - pixel, seen0.v - pixel}, hi{seen1.u + pixel, seen1.v + pixel};
        QVector<QLineF> batch;
        // The inner loop advances i by at least one, since the first segment has its own colour;
        // segments out of view are passed over as well.
        for (size_t i = 0; i < lines.size();) {
            const uint32_t rgb = lines[i].rgb;
            batch.clear();
            for (; i < lines.size() && lines[i].rgb == rgb; ++i) {
                const UnderlaySegment& g = lines[i];
                if (segmentMeetsBox(g, lo, hi)) batch.append(QLineF(t.x(g.a.u), t.y(g.a.v), t.x(g.b.u), t.y(g.b.v)));
            }
            if (batch.isEmpty()) continue;
            // The lowest byte is red. A channel of 0 becomes 60 and one of 255 becomes 63 + 60 =
            // 123, so even black lines stand out from black outlines.
            auto grey = [](uint32_t c) { return int(c & 0xFF) / 4 + 60; };
            p.setPen(QPen(QColor(grey(rgb), grey(rgb >> 8), grey(rgb >> 16)), 0));
            p.drawLines(batch);
        }
    }
    // The selected block, or where a drag would take it.
    const int sel = m_view.m_selected;
    auto selected = std::find_if(m_view.m_rects.begin(), m_view.m_rects.end(),
                                 [sel](const SectionRect& r) { return r.block == sel; });
    // A selected block that this section does not cut has no rectangle, and then nothing is
    // outlined.
    if (sel >= 0 && selected != m_view.m_rects.end()) {
        const SectionRect& r = *selected;
        p.setPen(QPen(QColor(0, 90, 220), 2));
        p.drawRect(QRectF(QPointF(t.x(r.u0), t.y(r.v1)), QPointF(t.x(r.u1), t.y(r.v0))));
    }
    drawFlanking(p);
    if (m_drag == Drag::Move || m_drag == Drag::Edge) {
        p.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
        const SectionRect& r = m_dragRect;
        p.drawRect(QRectF(QPointF(t.x(r.u0), t.y(r.v1)), QPointF(t.x(r.u1), t.y(r.v0))));
    }
    // The rectangle being drawn.
    if (m_drag == Drag::Rectangle) {
        // Without a usable colour the rectangle is still shown, in translucent black; addRectangle
        // then refuses it with a message.
        const int colour = m_view.currentColour();
        QColor fill = colour >= 0 ? QColor(s.colours[size_t(colour)].r, s.colours[size_t(colour)].g,
                                           s.colours[size_t(colour)].b, 140)
                                  : QColor(0, 0, 0, 60);
        // The drag may run in any direction, and normalising makes width and height positive.
        const QRectF q = QRectF(QPointF(t.x(m_start.point.u), t.y(m_start.point.v)),
                                QPointF(t.x(m_current.point.u), t.y(m_current.point.v)))
                             .normalized();
        p.fillRect(q, fill);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(q);
    }
    // The snapped point: a square on a vertex or a corner, a cross on a plane or the step.
    const std::optional<SnapResult>& mark = m_drag == Drag::None ? m_hover : std::optional<SnapResult>(m_current);
    // A pan does not update m_current, which would still hold the point of an earlier press, so no
    // mark is drawn then.
    if (mark && mark->kind != SnapKind::None && m_drag != Drag::Pan) {
        const QPointF c(t.x(mark->point.u), t.y(mark->point.v));
        p.setPen(QPen(QColor(220, 0, 0), 1.5));
        if (mark->kind == SnapKind::Vertex || mark->kind == SnapKind::Corner)
            p.drawRect(QRectF(c - QPointF(4, 4), QSizeF(8, 8)));
        else
            p.drawLine(c - QPointF(5, 5), c + QPointF(5, 5)), p.drawLine(c - QPointF(5, -5), c + QPointF(5, -5));
    }
    // The rulers come last, because the section may extend underneath them when it is panned or
    // zoomed.
    drawRulers(p);
}

void SectionCanvas::drawFlanking(QPainter& p) const
{
    // As the 3D view outlines the current element: the box black over white, the U line magenta
    // over white; a part that crosses the section is a dot where it does.
    const FlankingCut cut = flankingCut(m_view.m_host.store(), m_view.m_plane, m_view.m_flankingElement);
    const SectionTransform& t = m_view.m_transform;
    // Red is the lowest byte of the colour, as in the underlay's segments.
    const QColor uLine(int(kULineColour & 0xFF), int(kULineColour >> 8 & 0xFF), int(kULineColour >> 16 & 0xFF));
    auto draw = [&](const std::vector<SectionSegment>& segments, double width, const QColor& colour) {
        // All segments are drawn in white first and then all in colour, so that the white edge of
        // one does not cut through the colour of another.
        for (const auto& [pen, w] : {std::pair{QColor(Qt::white), width + 2}, std::pair{colour, width}}) {
            p.setPen(QPen(pen, w, Qt::SolidLine, Qt::RoundCap));
            for (const SectionSegment& g : segments) {
                const QPointF a(t.x(g.a.u), t.y(g.a.v)), b(t.x(g.b.u), t.y(g.b.v));
                if (a == b) {
                    // A dot a little wider than the line, so that it shows on a block's edge.
                    p.setPen(QPen(pen, w + 3, Qt::SolidLine, Qt::RoundCap));
                    p.drawPoint(a);
                    // The wider pen was for the dot alone; the segments after it need the line
                    // width again.
                    p.setPen(QPen(pen, w, Qt::SolidLine, Qt::RoundCap));
                } else {
                    p.drawLine(a, b);
                }
            }
        }
    };
    // The box goes first, so that the U line stays visible where the two overlap.
    draw(cut.box, 2, Qt::black);
    draw(cut.line, 3, uLine);
}

void SectionCanvas::drawRulers(QPainter& p) const
{
    const SectionTransform& t = m_view.m_transform;
    const double mpu = m_view.metresPerUnit();
    const double pxPerMetre = t.scale / mpu;
    // Labels stand at least 70 pixels apart. At 200 pixels per metre that asks for 0.35 m, which
    // becomes a step of 0.5 m, or 100 pixels.
    const double step = niceStep(70 / std::max(pxPerMetre, 1e-12));  // metres between labels
    // Just enough decimals for the step: 0.5 gives 1, 0.01 gives 2 and 5 gives 0. The small
    // subtraction stops rounding in the logarithm from adding a decimal to steps such as 0.01.
    const int decimals = std::max(0, int(std::ceil(-std::log10(step) - 1e-9)));
    const QColor back(236, 236, 236);
    p.setPen(Qt::NoPen);
    p.fillRect(QRect(0, 0, width(), kRuler), back);
    p.fillRect(QRect(0, 0, kRuler, height()), back);
    p.setPen(QPen(QColor(80, 80, 80), 0));
    QFont f = p.font();
    f.setPointSizeF(7);
    p.setFont(f);
    // Horizontal ruler: metres along u.
    const double uFirst = std::floor(t.toModel(kRuler, 0).u * mpu / step) * step;
    // Starting from a whole multiple of the step ties the labels to model coordinates, so they
    // travel with the section when it is panned.
    for (double m = uFirst;; m += step) {
        const double x = t.x(m / mpu);
        if (x > width()) break;
        if (x < kRuler) continue;
        p.drawLine(QPointF(x, kRuler - 6), QPointF(x, kRuler));
        p.drawText(QPointF(x + 2, kRuler - 8), QString::number(m, 'f', decimals));
        // Four short ticks divide the step into fifths.
        for (int k = 1; k < 5; ++k)
            p.drawLine(QPointF(x + k * step / 5 / mpu * t.scale, kRuler - 3),
                       QPointF(x + k * step / 5 / mpu * t.scale, kRuler));
    }
    // Vertical ruler: metres along v, upwards.
    const double vFirst = std::floor(t.toModel(0, height()).v * mpu / step) * step;
    // y falls as m rises, so the loop climbs from the bottom and ends at the horizontal ruler.
    for (double m = vFirst;; m += step) {
        const double y = t.y(m / mpu);
        if (y < kRuler) break;
        if (y > height()) continue;
        p.drawLine(QPointF(kRuler - 6, y), QPointF(kRuler, y));
        // The text is turned to read upwards; restore() undoes the shift and rotation before the
        // next tick.
        p.save();
        p.translate(kRuler - 8, y - 2);
        p.rotate(-90);
        p.drawText(QPointF(0, 0), QString::number(m, 'f', decimals));
        p.restore();
    }
    // Ticks and labels of both rulers can run into the corner, so it is cleared after them and
    // then takes the names of the two axes, such as XZ.
    p.fillRect(QRect(0, 0, kRuler, kRuler), back);
    const int n = m_view.m_plane.normal;
    p.drawText(QRect(0, 0, kRuler, kRuler), Qt::AlignCenter,
               QString::fromLatin1(kAxisNames[sectionU(n)]) + QString::fromLatin1(kAxisNames[sectionV(n)]));
}

// Decides which kind of drag begins. The order of the tests matters: panning works with each tool,
// the drawing tools come before selection, and an edge of the selected block comes before the
// block under the mouse.
void SectionCanvas::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    if (e->button() == Qt::MiddleButton) {
        m_drag = Drag::Pan;
        m_panLast = e->position();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    m_pressPixel = e->position();
    m_pressRaw = m_view.m_transform.toModel(e->position().x(), e->position().y());
    m_start = m_current = snapAt(e->position(), e->modifiers());
    if (m_view.m_tool == SectionView::Tool::Rectangle) {
        m_drag = Drag::Rectangle;
        update();
        return;
    }
    if (m_view.m_tool == SectionView::Tool::Origin) {
        // The point clicked (snapped, as a rule to one of the drawing's points) goes to the origin.
        const double mpu = m_view.metresPerUnit();
        // The last argument lifts the limit to the object, since points of the drawing may lie
        // outside it.
        const SectionPoint q = m_view.snap(m_pressRaw, !(e->modifiers() & Qt::ShiftModifier), false).point;
        const DxfPoint o = m_view.m_dxfOrigin;
        // The clicked position in metres is added to the present origin. With an origin of x =
        // 100, a click 2.5 m to the right gives 102.5, and that point of the drawing then lies at
        // 0.
        m_view.setUnderlayOrigin({o.x + q.u * mpu, o.y + q.v * mpu});
        // Placing the origin takes one click, after which the mouse selects again.
        m_view.setTool(SectionView::Tool::Select);
        return;
    }
    // An edge of the selected block takes a drag; otherwise the block under the mouse is selected.
    const auto& rects = m_view.m_rects;
    auto selected =
        std::find_if(rects.begin(), rects.end(), [this](const SectionRect& r) { return r.block == m_view.m_selected; });
    if (selected != rects.end()) {
        // The reach is 8 / 2 + 1 = 5 pixels. Testing the edge first lets it be grabbed even where
        // another block lies under the mouse.
        m_edge = edgeAt(*selected, m_view.m_transform, e->position().x(), e->position().y(), kReachPx / 2 + 1);
        if (m_edge >= 0) {
            m_original = m_dragRect = *selected;
            m_drag = Drag::Edge;
            return;
        }
    }
    // The unsnapped point is used, as snapping could carry it into a neighbouring block.
    const int hit = rectAt(rects, m_pressRaw);
    // A click beside the blocks passes -1 and clears the selection.
    m_view.selectBlock(hit >= 0 ? rects[size_t(hit)].block : -1);
    if (hit >= 0) {
        m_original = m_dragRect = rects[size_t(hit)];
        m_drag = Drag::Press;
    }
    update();
}

// Depends on m_drag, m_edge and the values stored at the press, so it has to be called while the
// drag is still set.
SectionRect SectionCanvas::dragged(const QMouseEvent* e) const
{
    SectionRect r = m_original;
    if (m_drag == Drag::Edge) {
        // One side follows the mouse and the other three stay. It may pass the opposite side,
        // leaving u0 above u1 or v0 above v1; the release puts them in order.
        const SnapResult at = snapAt(e->position(), e->modifiers());
        if (m_edge == 0) r.u0 = at.point.u;
        if (m_edge == 1) r.u1 = at.point.u;
        if (m_edge == 2) r.v0 = at.point.v;
        if (m_edge == 3) r.v1 = at.point.v;
        return r;
    }
    // A move snaps the block's lower left corner, where the mouse would take it.
    const SectionPoint raw = m_view.m_transform.toModel(e->position().x(), e->position().y());
    // The corner moves by the mouse's unsnapped travel, so the block does not jump to the pointer
    // when the move starts.
    const SectionPoint corner{m_original.u0 + raw.u - m_pressRaw.u, m_original.v0 + raw.v - m_pressRaw.v};
    const SnapResult at = m_view.snap(corner, !(e->modifiers() & Qt::ShiftModifier));
    const ModelStore& s = m_view.m_host.store();
    const int ua = sectionU(m_view.m_plane.normal), va = sectionV(m_view.m_plane.normal);
    // The block stays within the object.
    const double w = m_original.u1 - m_original.u0, h = m_original.v1 - m_original.v0;
    // With an object of length 10 and a block 3 wide, u0 stays within 0..7. The inner maximum
    // keeps the upper bound from dropping below 0, which std::clamp does not allow.
    r.u0 = std::clamp(at.point.u, 0.0, std::max(double(s.axis(ua).length()) - w, 0.0));
    r.v0 = std::clamp(at.point.v, 0.0, std::max(double(s.axis(va).length()) - h, 0.0));
    // The far sides follow from the original size, so a move does not stretch the block.
    r.u1 = r.u0 + w;
    r.v1 = r.v0 + h;
    return r;
}

void SectionCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const SectionPoint raw = m_view.m_transform.toModel(e->position().x(), e->position().y());
    // The status shows the raw position first; a rectangle drag replaces it below with the snapped
    // corner that will be used.
    m_view.setCursorPoint(&raw);
    switch (m_drag) {
    case Drag::Pan: {
        const QPointF d = e->position() - m_panLast;
        m_panLast = e->position();
        m_view.m_transform.originX += d.x();
        m_view.m_transform.originY += d.y();
        // From here on a resize no longer refits the section.
        m_view.m_userView = true;
        break;
    }
    case Drag::Rectangle:
        m_current = snapAt(e->position(), e->modifiers());
        m_view.setCursorPoint(&m_current.point);
        break;
    case Drag::Press:
        // Below the threshold the state stays Press, so a trembling click does not move the block.
        // Past it the case falls through and this same event gives the first preview.
        if (QLineF(e->position(), m_pressPixel).length() < kDragStartPx) break;
        m_drag = Drag::Move;
        [[fallthrough]];
    case Drag::Move:
    case Drag::Edge:
        m_dragRect = dragged(e);
        m_current.point = {m_dragRect.u0, m_dragRect.v0};
        // The preview already shows the snapped result, so the separate mark is switched off.
        m_current.kind = SnapKind::None;
        break;
    case Drag::None:
        m_hover = snapAt(e->position(), e->modifiers());
        if (m_view.m_tool == SectionView::Tool::Origin)
            m_hover = m_view.snap(m_view.m_transform.toModel(e->position().x(), e->position().y()),
                                  !(e->modifiers() & Qt::ShiftModifier), false);
        // The select tool shows no mark while hovering, because a click with it picks the block at
        // the raw point.
        if (m_view.m_tool == SectionView::Tool::Select) m_hover.reset();
        break;
    }
    update();
}

void SectionCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    const Drag drag = m_drag;
    // A drag ends with the button that began it; releasing the other one leaves it running.
    if (drag == Drag::Pan && e->button() != Qt::MiddleButton) return;
    if (drag != Drag::Pan && e->button() != Qt::LeftButton) return;
    // The final rectangle has to be worked out before m_drag is reset, because dragged() reads it.
    const SectionRect r = drag == Drag::Move || drag == Drag::Edge ? dragged(e) : m_original;
    // Reset before the edit, so that repaints caused by the edit show no preview.
    m_drag = Drag::None;
    if (drag == Drag::Rectangle) {
        // A click without a drag draws nothing; a drag of no width or height is refused.
        m_current = snapAt(e->position(), e->modifiers());
        if (QLineF(e->position(), m_pressPixel).length() >= kDragStartPx)
            m_view.addRectangle(m_start.point, m_current.point);
    } else if (drag == Drag::Move || drag == Drag::Edge) {
        // The comparison is exact, so a drag that snaps back to the old position leaves the model
        // alone. The minima and maxima put an edge that was dragged past its opposite back in
        // order.
        if (r.u0 != m_original.u0 || r.u1 != m_original.u1 || r.v0 != m_original.v0 || r.v1 != m_original.v1)
            m_view.reshapeSelected(std::min(r.u0, r.u1), std::max(r.u0, r.u1), std::min(r.v0, r.v1),
                                   std::max(r.v0, r.v1));
    }
    update();
}

const QString SectionView::kNewColourText = QStringLiteral("Nieuwe kleur...");

SectionView::SectionView(TableHost& host, const PatternList& patterns, QWidget* parent)
    : QWidget(parent), m_host(host), m_patterns(patterns)
{
    // Both questions are held as replaceable functions; newColour takes an empty one as a
    // cancelled question.
    askColourType = [this] { return askNewColourType(this); };
    askEnvironment = [this]() -> std::optional<Environment> {
        QDialog d(this);
        d.setWindowTitle(QStringLiteral("Nieuwe randvoorwaarde"));
        auto* form = new QFormLayout(&d);
        auto* name = new QLineEdit(QStringLiteral("Binnen"), &d);
        auto* temperature = new QDoubleSpinBox(&d);
        temperature->setRange(-100, 200);
        temperature->setDecimals(1);
        temperature->setValue(20);
        auto* coefficient = new QDoubleSpinBox(&d);
        coefficient->setRange(0.01, 10000);
        coefficient->setDecimals(2);
        coefficient->setValue(7.7);
        form->addRow(QStringLiteral("Naam:"), name);
        form->addRow(QStringLiteral("Temperatuur (°C):"), temperature);
        form->addRow(QStringLiteral("h (W/(m².K)):"), coefficient);
        auto* refusal = new QLabel(&d);
        refusal->setObjectName(QStringLiteral("refusal"));
        refusal->setWordWrap(true);
        form->addRow(refusal);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        form->addRow(buttons);
        // The model file keeps names in Windows-1252: a name with a character it cannot hold is
        // refused here, rather than stored with a question mark in its place.
        std::string bytes;
        // The lambda refers to locals of the enclosing function, which works because exec() does
        // not return before the dialog closes. Returning without accept() keeps the dialog open,
        // so `bytes` is filled whenever the result is Accepted.
        connect(buttons, &QDialogButtonBox::accepted, &d, [&] {
            std::string bad;
            const auto cp1252 = utf8ToCp1252(name->text().toStdString(), &bad);
            if (!cp1252) {
                refusal->setText(QString::fromStdString(formatMessage(MsgOwnValueNameCharacter, {bad})));
                name->setFocus();
                return;
            }
            bytes = *cp1252;
            d.accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return Environment{bytes, temperature->value(), coefficient->value()};
    };
    auto* bar1 = new QToolBar(this);
    QToolBar* bar = bar1;
    m_planeBox = new QComboBox(bar);
    m_planeBox->addItems({QStringLiteral("XZ"), QStringLiteral("YZ"), QStringLiteral("XY")});
    m_planeBox->setToolTip(QStringLiteral("Vlak van de doorsnede"));
    m_depth = new QSpinBox(bar);
    m_depth->setPrefix(QStringLiteral("cel "));
    m_depth->setToolTip(QStringLiteral("Cel op de as loodrecht op de doorsnede"));
    m_colour = new QComboBox(bar);
    m_colour->setToolTip(QStringLiteral("Kleur van nieuwe blokken"));
    m_colour->setMinimumContentsLength(12);
    m_selectTool = bar->addAction(QStringLiteral("Selecteren"));
    m_rectangleTool = bar->addAction(QStringLiteral("Rechthoek"));
    // Inserting before the first action puts plane and depth at the left, although the actions
    // were added earlier.
    bar->insertWidget(m_selectTool, m_planeBox);
    bar->insertWidget(m_selectTool, m_depth);
    bar->insertSeparator(m_selectTool);
    for (QAction* a : {m_selectTool, m_rectangleTool}) a->setCheckable(true);
    m_selectTool->setShortcut(QKeySequence(Qt::Key_S));
    m_rectangleTool->setShortcut(QKeySequence(Qt::Key_R));
    m_selectTool->setToolTip(QStringLiteral("Selecteren, verplaatsen, randen slepen (S)"));
    m_rectangleTool->setToolTip(QStringLiteral("Rechthoek tekenen in de gekozen kleur (R)"));
    // The one-letter shortcuts S and R respond only while the focus is in this view, so they do
    // not take letters typed elsewhere in the window.
    for (QAction* a : {m_selectTool, m_rectangleTool}) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_selectTool->setChecked(true);
    // The shortcut context is judged from the widgets an action belongs to. On the toolbar alone,
    // the keys would not work while the canvas has the focus.
    addActions({m_selectTool, m_rectangleTool});
    bar->addWidget(m_colour);
    QAction* del = bar->addAction(QStringLiteral("Verwijderen"));
    del->setToolTip(QStringLiteral("Geselecteerd blok verwijderen (Delete)"));
    // The second row: snapping and the depth of new blocks.
    auto* bar2 = new QToolBar(this);
    bar = bar2;
    bar->addWidget(new QLabel(QStringLiteral(" Vangstap "), bar));
    m_step = new QDoubleSpinBox(bar);
    m_step->setDecimals(4);
    m_step->setRange(0, 10);
    m_step->setSingleStep(0.001);
    m_step->setValue(0.001);
    m_step->setSuffix(QStringLiteral(" m"));
    m_step->setToolTip(QStringLiteral("Vangstap; Shift ingedrukt: niet vangen"));
    bar->addWidget(m_step);
    bar->addSeparator();
    m_wholeDepth = new QCheckBox(QStringLiteral("Hele diepte"), bar);
    m_wholeDepth->setChecked(true);
    m_wholeDepth->setToolTip(QStringLiteral("Nieuwe blokken over de hele as loodrecht op de doorsnede"));
    bar->addWidget(m_wholeDepth);
    // The boxes start disabled because the whole depth is ticked; the toggle connected below
    // enables them.
    for (QDoubleSpinBox** box : {&m_depthFrom, &m_depthTo}) {
        *box = new QDoubleSpinBox(bar);
        (*box)->setDecimals(4);
        (*box)->setRange(-1e6, 1e6);
        (*box)->setSuffix(QStringLiteral(" m"));
        (*box)->setEnabled(false);
        bar->addWidget(new QLabel(box == &m_depthFrom ? QStringLiteral(" van ") : QStringLiteral(" tot "), bar));
        bar->addWidget(*box);
    }
    QAction* depth = bar->addAction(QStringLiteral("Diepte toepassen"));
    depth->setToolTip(QStringLiteral("Het geselecteerde blok krijgt de diepte van de werkbalk"));
    bar->addSeparator();
    m_showUnderlay = new QCheckBox(QStringLiteral("Onderlegger"), bar);
    m_showUnderlay->setToolTip(QStringLiteral("De DXF-onderlegger tonen en ernaar vangen"));
    // Stays disabled until placeDxf finds a drawing loaded, as does the origin tool.
    m_showUnderlay->setEnabled(false);
    bar->addWidget(m_showUnderlay);
    m_originTool = bar->addAction(QStringLiteral("Oorsprong"));
    m_originTool->setCheckable(true);
    m_originTool->setEnabled(false);
    m_originTool->setToolTip(
        QStringLiteral("Klik een punt van de onderlegger: dat punt komt in de oorsprong van het model"));

    // Created before the connections and the first refresh(), which already use it.
    m_canvas = new SectionCanvas(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar1);
    layout->addWidget(bar2);
    layout->addWidget(m_canvas, 1);
    // Focus given to the view passes to the canvas, which handles Delete, Escape and Home.
    setFocusProxy(m_canvas);

    connect(m_planeBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        // refresh() sets this box from the plane; without the guard that would call setPlane and
        // so refresh() again.
        if (m_refreshing) return;
        // Each entry names the two axes in view, so the normal is the third: XZ gives Y, YZ gives
        // X and XY gives Z.
        static const int kNormals[3] = {AxisY, AxisX, AxisZ};
        setPlane({kNormals[std::clamp(i, 0, 2)], m_plane.depth});
    });
    connect(m_depth, &QSpinBox::valueChanged, this, [this](int d) {
        if (!m_refreshing) setPlane({m_plane.normal, d});
    });
    // activated fires for a choice by the user and not for changes from code, so refilling the
    // list cannot open the new colour questions.
    connect(m_colour, &QComboBox::activated, this, [this](int i) {
        // Entries of existing colours carry their number, the last entry carries -1.
        if (m_colour->itemData(i).toInt() >= 0) {
            m_lastColour = m_colour->itemData(i).toInt();
        } else if (newColour() < 0) {
            setCurrentColour(m_lastColour);  // cancelled: the colour chosen before
        }
    });
    connect(m_selectTool, &QAction::triggered, this, [this] { setTool(Tool::Select); });
    connect(m_rectangleTool, &QAction::triggered, this, [this] { setTool(Tool::Rectangle); });
    connect(m_originTool, &QAction::triggered, this, [this] { setTool(Tool::Origin); });
    connect(m_showUnderlay, &QCheckBox::toggled, m_canvas, [this] { m_canvas->update(); });
    connect(del, &QAction::triggered, this, [this] { deleteSelected(); });
    connect(depth, &QAction::triggered, this, [this] { applyDepthToSelected(); });
    connect(m_wholeDepth, &QCheckBox::toggled, this, [this](bool whole) {
        m_depthFrom->setEnabled(!whole);
        m_depthTo->setEnabled(!whole);
    });
    // Changes reach the view through this signal, also those made elsewhere, and refresh() then
    // reads the store anew.
    connect(&host, &TableHost::modelChanged, this, &SectionView::refresh);
    refresh();
}

QWidget* SectionView::canvas() const { return m_canvas; }

// A value in the store that is not positive counts as 1, so callers can divide by the result.
double SectionView::metresPerUnit() const { return m_host.store().grun > 0 ? m_host.store().grun : 1.0; }

QPoint SectionView::pixelOf(SectionPoint p) const
{
    return QPoint(int(std::lround(m_transform.x(p.u))), int(std::lround(m_transform.y(p.v))));
}

void SectionView::setPlane(SectionPlane plane)
{
    const SectionPlane clamped = clampPlane(m_host.store(), plane);
    // Compared before m_plane is overwritten. A new normal shows other axes and needs a new fit,
    // while a change of depth keeps the user's zoom.
    const bool turned = clamped.normal != m_plane.normal;
    m_plane = clamped;
    refresh();
    if (turned) zoomAll();
}

void SectionView::setTool(Tool tool)
{
    m_tool = tool;
    // Setting all three makes them act as one choice, and also ticks an action again that a second
    // click had switched off. setChecked does not emit triggered, so this does not call itself.
    m_selectTool->setChecked(tool == Tool::Select);
    m_rectangleTool->setChecked(tool == Tool::Rectangle);
    m_originTool->setChecked(tool == Tool::Origin);
    m_canvas->setCursor(tool == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
}

int SectionView::currentColour() const
{
    const int c = m_colour->count() ? m_colour->currentData().toInt() : -1;
    // While the entry for a new colour is current its data is -1, and the last real colour stands
    // in. The result is negative if there is none.
    return c >= 0 ? c : m_lastColour;
}

void SectionView::setCurrentColour(int colour)
{
    // A colour that is not in the list leaves the choice and m_lastColour as they were.
    const int i = m_colour->findData(colour);
    if (i >= 0) m_colour->setCurrentIndex(i);
    if (i >= 0) m_lastColour = colour;
}

// Asks its questions first and touches the store last, so that cancelling the type or the
// environment changes nothing. It returns the new colour's number, or -1 when cancelled or
// refused.
int SectionView::newColour()
{
    const std::optional<ColourType> type = askColourType ? askColourType() : std::nullopt;
    if (!type) return -1;
    std::optional<Environment> environment;
    if (*type == ColourType::Boundary || *type == ColourType::ZoneBoundary) {
        environment = askEnvironment ? askEnvironment() : std::nullopt;
        if (!environment) return -1;
    }
    NewColour made;
    made.type = *type;
    // Choosing no material does not cancel: the colour is then made without one.
    if (*type == ColourType::Material && chooseMaterial)
        if (const MaterialRecord* m = chooseMaterial()) made.material = colourMaterial(*m);
    if (environment)
        made.environment = NewColourEnvironment{environment->name, environment->temperature, environment->coefficient};
    ForwardSink sink(m_host.messageSink());
    const int colour = addNewColour(m_host.store(), made, sink);
    if (colour < 0) return -1;
    m_host.afterModelEdit(HistoryColours, colour, 0);  // the colours table and this list show it
    // Comes after the host has been told, because the colour can be found only once the list has
    // been refilled.
    setCurrentColour(colour);
    return colour;
}

double SectionView::snapStep() const { return m_step->value(); }
void SectionView::setSnapStep(double metres) { m_step->setValue(metres); }

void SectionView::setDepthExtent(bool wholeAxis, double fromMetres, double toMetres)
{
    m_wholeDepth->setChecked(wholeAxis);
    m_depthFrom->setValue(fromMetres);
    m_depthTo->setValue(toMetres);
}

// An index past the last block counts as no selection. The graph view is told on each call, but
// the signal goes out only on a change, so a listener that passes the same block back causes no
// loop.
void SectionView::selectBlock(int block)
{
    if (block >= m_host.store().blockCount) block = -1;
    const bool changed = block != m_selected;
    m_selected = block;
    tellGraphView();
    m_canvas->update();
    if (changed) emit blockSelected(block);
}

void SectionView::setFlankingElement(int element)
{
    // A number outside the table becomes -1, no element.
    m_flankingElement = element >= 0 && element < kFlankingCount ? element : -1;
    m_canvas->update();
}

// Selects a block and brings it into view. Unlike selectBlock it emits no signal and leaves the
// graph view's highlight alone, so the choice is not echoed.
void SectionView::showBlock(int block)
{
    const ModelStore& s = m_host.store();
    if (block >= s.blockCount) block = -1;
    m_selected = block;
    const SectionPlane shown = planeShowingBlock(s, m_plane, block);
    if (!(shown == m_plane)) {
        m_plane = shown;
        // Rebuilds m_rects for the new plane, which the search below depends on.
        refresh();
    }
    const auto r =
        std::find_if(m_rects.begin(), m_rects.end(), [block](const SectionRect& q) { return q.block == block; });
    if (block >= 0 && r != m_rects.end()) {
        const QRectF seen(QPointF(kRuler, kRuler), QPointF(m_canvas->width(), m_canvas->height()));
        const QRectF q = QRectF(QPointF(m_transform.x(r->u0), m_transform.y(r->v1)),
                                QPointF(m_transform.x(r->u1), m_transform.y(r->v0)));
        // The section shifts only if the block lies wholly outside the area beside the rulers; a
        // block partly in view stays where it is.
        if (m_canvas->isVisible() && seen.isValid() && !seen.intersects(q)) {
            // Brings the block's centre to the centre of the area: with centres at 900 and 210 the
            // origin shifts by -690 pixels.
            m_transform.originX += seen.center().x() - q.center().x();
            m_transform.originY += seen.center().y() - q.center().y();
            m_userView = true;
        }
    }
    m_canvas->update();
}

void SectionView::tellGraphView()
{
    // The host may have no graph view, and then there is nothing to tell.
    if (GraphView* g = m_host.graphView()) {
        g->setTableFocus(TableFocus::Blocks);
        TableHighlight h;
        h.focus = TableFocus::Blocks;
        h.block = m_selected;
        g->setHighlight(h);
    }
}

void SectionView::zoomAll()
{
    const ModelStore& s = m_host.store();
    const int ua = sectionU(m_plane.normal), va = sectionV(m_plane.normal);
    const double margin = 16;
    // Fits the object into the canvas less the rulers, then shifts it past them: a width of 822 is
    // fitted as 800 and moved 22 to the right.
    m_transform.fit(m_canvas->width() - kRuler, m_canvas->height() - kRuler, s.axis(ua).length(), s.axis(va).length(),
                    margin);
    m_transform.originX += kRuler;
    m_transform.originY += kRuler;
    // The fitted view counts as automatic again, so the next resize refits it.
    m_userView = false;
    m_canvas->update();
}

void SectionView::refreshColours()
{
    const ModelStore& s = m_host.store();
    // Read before clear(), which would lose the current entry.
    const int keep = currentColour();
    m_colour->clear();
    for (int k = 0; k < kColourCount; ++k) {
        const ColourEntry& c = s.colours[size_t(k)];
        // Unused colours are skipped, so a row number differs from a colour number; the colour is
        // therefore stored as the item's data.
        if (!c.used) continue;
        QPixmap swatch(12, 12);
        swatch.fill(QColor(c.r, c.g, c.b));
        const QString name = QString::fromLatin1(c.name.c_str());
        m_colour->addItem(QIcon(swatch), name.isEmpty() ? QString::number(k) : QStringLiteral("%1 %2").arg(k).arg(name),
                          k);
    }
    m_colour->addItem(kNewColourText, -1);
    if (keep >= 0) setCurrentColour(keep);
}

// Brings toolbar and rectangles in line with the store. It runs after each model change, when the
// plane or the selection may point past the end.
void SectionView::refresh()
{
    m_refreshing = true;
    const ModelStore& s = m_host.store();
    // The axis may have fewer cells than before, so the plane is clamped before it is used as an
    // index.
    m_plane = clampPlane(s, m_plane);
    // The inverse of the table in the constructor: normal X is entry 1, Y entry 0 and Z entry 2.
    static const int kIndexOfNormal[3] = {1, 0, 2};
    m_planeBox->setCurrentIndex(kIndexOfNormal[m_plane.normal]);
    // Setting the range can change the value by itself and emit its signal, so this too falls
    // under the m_refreshing guard.
    m_depth->setRange(0, std::max(int(s.axis(m_plane.normal).n) - 1, 0));
    m_depth->setValue(m_plane.depth);
    refreshColours();
    m_refreshing = false;
    m_rects = sectionRects(s, m_plane);
    // Block numbers past the new count would be out of range when the store is read.
    if (m_selected >= s.blockCount) m_selected = -1;
    m_canvas->update();
}

SnapResult SectionView::snap(SectionPoint p, bool enabled, bool withinObject) const
{
    SnapSettings settings;
    settings.enabled = enabled;
    // The toolbar's step is in metres: 0.001 m with 0.001 metres per unit is a step of 1 unit.
    settings.step = snapStep() / metresPerUnit();
    settings.tolerancePx = kReachPx;
    settings.withinObject = withinObject;
    // A lasting empty list lets the choice below pass a reference, so the underlay's points are
    // not copied on each mouse move.
    static const std::vector<SectionPoint> none;
    // An underlay that is switched off does not attract the mouse either.
    const bool shown = m_hasDxf && m_showUnderlay->isChecked();
    return snapPoint(m_host.store(), m_plane, m_transform, p, shown ? m_underlayVertices : none, settings);
}

void SectionView::setCursorPoint(const SectionPoint* p)
{
    // Null means that the mouse is outside the canvas, and the text is emptied.
    if (!p) {
        m_status.clear();
    } else {
        const double mpu = metresPerUnit();
        const int n = m_plane.normal;
        m_status = QStringLiteral("%1 = %2 m   %3 = %4 m")
                       .arg(QString::fromLatin1(kAxisNames[sectionU(n)]))
                       .arg(p->u * mpu, 0, 'f', 4)
                       .arg(QString::fromLatin1(kAxisNames[sectionV(n)]))
                       .arg(p->v * mpu, 0, 'f', 4);
    }
    emit statusChanged();
}

// Gives the depth of new blocks in model units. The two boxes may be filled in either order, and
// the result is true in each case.
bool SectionView::depthRange(double& lo, double& hi) const
{
    const double length = m_host.store().axis(m_plane.normal).length();
    if (m_wholeDepth->isChecked()) {
        lo = 0;
        hi = length;
    } else {
        lo = std::min(m_depthFrom->value(), m_depthTo->value()) / metresPerUnit();
        hi = std::max(m_depthFrom->value(), m_depthTo->value()) / metresPerUnit();
    }
    return true;
}

// Finishes each successful block edit. The caller has to measure depthCoordinate before the edit,
// because afterwards the same cell number can mean another depth.
void SectionView::edited(int block, double depthCoordinate)
{
    ModelStore& s = m_host.store();
    // The section stays at the same depth in model units when planes were inserted before it.
    const Axis& normal = s.axis(m_plane.normal);
    // Finds the cell that holds the old depth. With planes 0, 1, 2 and the section in cell 1, the
    // depth is 1.5; a new plane at 0.5 makes that cell 2, where the old number 1 would show 0.5 to
    // 1.
    int cell = 0;
    while (cell + 1 < normal.n && normal.planeCoordinate(cell + 1) <= depthCoordinate) ++cell;
    m_plane.depth = cell;
    // Set before the host is told, so that the refresh that follows already works with the new
    // selection and depth.
    m_selected = block < s.blockCount ? block : -1;
    // The drawn-block edits are the core's, which end with its rule of what follows an edit.
    m_host.afterModelEdit(HistoryDrawing, block, m_plane.normal + 3 * m_plane.depth);  // all views refresh
    tellGraphView();
    // Sent even if the number is the same, since the block behind it may have changed.
    emit blockSelected(m_selected);
}

double SectionView::depthCoordinate() const
{
    const ModelStore& s = m_host.store();
    const SectionPlane p = clampPlane(s, m_plane);
    // The middle of the cell lies clear of both its planes, so edited() can tell which cell it
    // belongs to.
    return (double(s.planeCoordinate(p.normal, p.depth)) + double(s.planeCoordinate(p.normal, p.depth + 1))) / 2;
}

// Takes two opposite corners in either order; the third dimension comes from the depth settings in
// the toolbar. It returns false, with the section and selection unchanged, if there is no colour
// or the core refuses.
bool SectionView::addRectangle(SectionPoint a, SectionPoint b)
{
    ModelStore& s = m_host.store();
    const int colour = currentColour();
    ForwardSink sink(m_host.messageSink());
    if (colour < 0) {
        sink.showMessage(MsgDrawNoColour);
        return false;
    }
    const int ua = sectionU(m_plane.normal), va = sectionV(m_plane.normal), na = m_plane.normal;
    DrawnBox box;
    box.lo[ua] = std::min(a.u, b.u);
    box.hi[ua] = std::max(a.u, b.u);
    box.lo[va] = std::min(a.v, b.v);
    box.hi[va] = std::max(a.v, b.v);
    depthRange(box.lo[na], box.hi[na]);
    int index = -1;
    // Taken before the block is added, which may insert planes and shift the cell numbers.
    const double depth = depthCoordinate();
    if (!addDrawnBlock(s, box, uint8_t(colour), sink, &index)) return false;
    edited(index, depth);
    return true;
}

bool SectionView::reshapeSelected(double u0, double u1, double v0, double v1)
{
    ModelStore& s = m_host.store();
    if (m_selected < 0 || m_selected >= s.blockCount) return false;
    // Starting from the block's own box keeps its extent along the normal, which the section does
    // not show.
    DrawnBox box = blockBox(s, s.blocks[size_t(m_selected)]);
    const int ua = sectionU(m_plane.normal), va = sectionV(m_plane.normal);
    box.lo[ua] = u0;
    box.hi[ua] = u1;
    box.lo[va] = v0;
    box.hi[va] = v1;
    ForwardSink sink(m_host.messageSink());
    const double depth = depthCoordinate();
    if (!reshapeDrawnBlock(s, m_selected, box, sink)) return false;
    edited(m_selected, depth);
    return true;
}

bool SectionView::deleteSelected()
{
    // Measured first, because the deletion may change the planes.
    const double depth = depthCoordinate();
    if (m_selected < 0 || !deleteBlocks(m_host.store(), m_selected, 1)) return false;
    // -1 leaves no block selected, since the old number may now belong to another block.
    edited(-1, depth);
    return true;
}

// The counterpart of reshapeSelected: the outline in the section stays and the extent along the
// normal is replaced.
bool SectionView::applyDepthToSelected()
{
    ModelStore& s = m_host.store();
    if (m_selected < 0 || m_selected >= s.blockCount) return false;
    DrawnBox box = blockBox(s, s.blocks[size_t(m_selected)]);
    depthRange(box.lo[m_plane.normal], box.hi[m_plane.normal]);
    ForwardSink sink(m_host.messageSink());
    const double depth = depthCoordinate();
    if (!reshapeDrawnBlock(s, m_selected, box, sink)) return false;
    edited(m_selected, depth);
    return true;
}

void SectionView::setDxfUnderlay(DxfUnderlay dxf)
{
    m_dxf = std::move(dxf);
    m_hasDxf = true;
    // At first the lowest corner of the drawing is placed in the model's origin; the origin tool
    // can move it afterwards.
    m_dxfOrigin = m_dxf.min;
    m_showUnderlay->setChecked(true);
    placeDxf();
}

void SectionView::clearUnderlay()
{
    m_dxf = {};
    m_hasDxf = false;
    placeDxf();
}

void SectionView::setUnderlayOrigin(DxfPoint origin)
{
    m_dxfOrigin = origin;
    placeDxf();
}

// Recomputes the lines and snap points from the drawing, the origin and the model's unit. It runs
// after each change of drawing or origin.
void SectionView::placeDxf()
{
    PlacedUnderlay placed;
    if (m_hasDxf) placed = placeUnderlay(m_dxf, m_dxfOrigin, metresPerUnit());
    // Without a drawing `placed` is empty, so the old lines and snap points disappear here too.
    m_underlay = std::move(placed.segments);
    m_underlayVertices = std::move(placed.vertices);
    m_originTool->setEnabled(m_hasDxf);
    m_showUnderlay->setEnabled(m_hasDxf);
    // The origin tool has no meaning without a drawing, so the view returns to selecting.
    if (!m_hasDxf && m_tool == Tool::Origin) setTool(Tool::Select);
    m_canvas->update();
}

}  // namespace velda
