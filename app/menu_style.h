#pragma once
// The style of the main window's menus: a disabled command is highlighted by the mouse and the
// arrow keys like any other, so that the status bar shows its status tip, which says why it is
// disabled (as for "Oplossen Stelsel"), without waiting for a tool tip.
class QStyle;

namespace velda {

/// The application's style with that one difference; one instance, owned by the application.
QStyle* menuStyle();

}  // namespace velda
