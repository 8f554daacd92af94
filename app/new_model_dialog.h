#pragma once
// "Nieuw": asks the grid unit and the object's size for a new model.
#include <QDialog>
#include <optional>

#include "core/model/new_model.h"

class QDoubleSpinBox;

namespace velda {

class MessageSink;

class NewModelDialog : public QDialog {
    Q_OBJECT
public:
    /// Starts from a grid unit (m per model unit) and a size of 1 m along each axis. A unit or
    /// length of 0 is refused on OK with its message in `sink`, and its field gets the focus.
    NewModelDialog(float grun, MessageSink& sink, QWidget* parent = nullptr);
    NewModelSize size() const;
    QDoubleSpinBox* field(int i) const { return i == 0 ? m_unit : m_length[i - 1]; }

    /// Shows the dialog; the size, or nothing when cancelled.
    static std::optional<NewModelSize> ask(float grun, MessageSink& sink, QWidget* parent);

    void accept() override;

private:
    MessageSink& m_sink;
    QDoubleSpinBox* m_unit;
    QDoubleSpinBox* m_length[3];
};

}  // namespace velda
