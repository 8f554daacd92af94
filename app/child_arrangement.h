#pragma once
// Where the child frames go in the main window's client area: fixed fractions, by which views
// are open. The 3D view on the left, the tables to its right, the colours table below it and the
// results and cut-object tables below the tables.
#include <QRect>
#include <QSize>
#include <array>

#include "app/view_kind.h"

namespace velda {

using OpenViews = std::array<bool, kViewKindCount>;

inline bool isOpen(const OpenViews& open, ViewKind k) { return open[size_t(k)]; }

/// The rectangle of a frame of kind `kind` for a client area of `client`, from
/// (left·W, top·H) to (right·W, bottom·H).
QRect childRectangle(ViewKind kind, const OpenViews& open, QSize client);

}  // namespace velda
