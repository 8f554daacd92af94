#pragma once
// "Nieuw": asks the grid unit and the object's size for a new model.
#include <QDialog>
#include <optional>

#include "core/model/new_model.h"

class QDoubleSpinBox;

namespace velda {

class NewModelDialog : public QDialog {
    Q_OBJECT
public:
    /// Starts from a grid unit (m per model unit) and a size of 1 m along each axis.
    NewModelDialog(float grun, QWidget* parent = nullptr);
    NewModelSize size() const;

    /// Shows the dialog; the size, or nothing when cancelled.
    static std::optional<NewModelSize> ask(float grun, QWidget* parent);

private:
    QDoubleSpinBox* m_unit;
    QDoubleSpinBox* m_length[3];
};

}  // namespace velda
