#pragma once
// The drag mode dialog ("Sleepmodus"): whether the object or the viewpoint follows the mouse.
#include <QDialog>

class QRadioButton;

namespace velda {

class DragModeDialog : public QDialog {
    Q_OBJECT
public:
    DragModeDialog(int drag, QWidget* parent = nullptr);
    /// 0 "Sleep &Object", 1 "Sleep &Kijkpunt".
    int drag() const;
    QRadioButton* button(int drag) const { return drag == 0 ? m_object : m_viewpoint; }

private:
    QRadioButton* m_object;
    QRadioButton* m_viewpoint;
};

}  // namespace velda
