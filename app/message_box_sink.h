#pragma once
// Shows the program's messages in modal message boxes with an OK button.
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "core/model/messages.h"

namespace velda {

class MessageBoxSink final : public MessageSink {
public:
    void show(int id, const std::string& text) override;
    /// The window the boxes belong to (the main window once it exists).
    void setParent(QWidget* parent) { m_parent = parent; }
    /// Tests collect the messages (texts and numbers) instead of showing boxes.
    void setRecording(bool on) { m_recording = on; }
    std::vector<std::string> recorded;
    std::vector<int> recordedIds;
    void clearRecorded()
    {
        recorded.clear();
        recordedIds.clear();
    }

private:
    QPointer<QWidget> m_parent;
    bool m_recording = false;
};

}  // namespace velda
