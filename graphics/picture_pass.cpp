#include "graphics/picture_pass.h"

#include <utility>

#include "core/model/model_store.h"
#include "graphics/face_list.h"
#include "graphics/hidden_lines.h"
#include "graphics/section_view.h"

namespace velda {

ScreenPoint PicturePass::project(int i, int j, int k) const
{
    const double x = store.planeCoordinate(0, i), y = store.planeCoordinate(1, j), z = store.planeCoordinate(2, k);
    if (perspective) {
        const auto p = matrix.apply(x, y, z);
        return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    }
    int px, py;
    section->project(x, y, z, px, py);
    return {double(px), double(py), 0.0};
}

void PicturePass::drawLine(const ScreenPoint& a, const ScreenPoint& b, const Pen& pen) const
{
    if (perspective) drawHiddenLine(*this, a, b, 0, pen);
    else drawThickLine(surface, pen, a.x, a.y, b.x, b.y, interruption);
}

const Face& PicturePass::faceOf(const DrawItem& item) const { return faces[size_t(item.face)]; }

FluxModeExchange::FluxModeExchange(PicturePass& pass) : m_pass(pass)
{
    swap();
    m_pass.fluxMode = true;
}

FluxModeExchange::~FluxModeExchange()
{
    swap();
    m_pass.fluxMode = false;
}

void FluxModeExchange::swap()
{
    DisplayRanges& r = m_pass.store.ranges;
    std::swap(r.tmin, r.qmin);
    std::swap(r.tmax, r.qmax);
    std::swap(r.tin1, r.qin1);
    std::swap(r.tin2, r.qin2);
    LineStyleSet& l = m_pass.store.lineStyles;
    std::swap(l.colour[LineStyleSet::Isotherm1], l.colour[LineStyleSet::Flux1]);
    std::swap(l.colour[LineStyleSet::Isotherm2], l.colour[LineStyleSet::Flux2]);
    std::swap(l.width[LineStyleSet::Isotherm1], l.width[LineStyleSet::Flux1]);
    std::swap(l.width[LineStyleSet::Isotherm2], l.width[LineStyleSet::Flux2]);
}

}  // namespace velda
