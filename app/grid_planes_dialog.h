#pragma once
// "Rastervlakken...": one edit of the grid planes (insert, delete, divide a cell, refine).
#include <QDialog>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QSpinBox;

namespace velda {

class ModelStore;
class MessageSink;

struct PlaneEdit {
    enum class Operation { Insert, Delete, Divide, Refine };
    Operation operation = Operation::Insert;
    int axis = 0;           ///< 0 X, 1 Y, 2 Z; for Refine the only axis, or −1 for the default axes
    double coordinate = 0;  ///< Insert: model units
    int plane = 1;          ///< Delete: plane index; Divide: the cell between this plane and the next
    int count = 2;          ///< Divide: cells; Refine: factor
};

/// Applies the edit to the store; false, with the message shown, when it is refused.
bool applyPlaneEdit(ModelStore& store, const PlaneEdit& edit, MessageSink& sink);

class GridPlanesDialog : public QDialog {
    Q_OBJECT
public:
    GridPlanesDialog(const ModelStore& store, QWidget* parent = nullptr);
    PlaneEdit edit() const;
    static std::optional<PlaneEdit> ask(const ModelStore& store, QWidget* parent);

protected:
    /// Opens with the focus on the first field, whatever had the focus before (a table's editor).
    void showEvent(QShowEvent* e) override;

private:
    void follow();

    const ModelStore& m_store;
    QComboBox* m_operation;
    QComboBox* m_axis;
    QDoubleSpinBox* m_coordinate;
    QSpinBox* m_plane;
    QSpinBox* m_count;
    QDialogButtonBox* m_buttons;
};

}  // namespace velda
