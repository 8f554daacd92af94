#include "app/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>

namespace velda {

void MessageBoxSink::show(int id, const std::string& text)
{
    if (m_recording) {
        recorded.push_back(text);
        recordedIds.push_back(id);
        return;
    }
    // A wait cursor set around the work that failed must not stay over the box.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox::warning(m_parent, QStringLiteral("VELDA"), QString::fromStdString(text));
    if (busy) QApplication::restoreOverrideCursor();
}

}  // namespace velda
