#pragma once
// "Lijnstijlen": the colour and width of the six kinds of line of the graphical output, each
// colour on a button painted in it that opens the colour chooser.
#include <QDialog>

#include "core/model/model_settings.h"

class QPushButton;
class QSpinBox;

namespace velda {

class LineStylesDialog : public QDialog {
    Q_OBJECT
public:
    explicit LineStylesDialog(const LineStyleSet& styles, QWidget* parent = nullptr);
    LineStyleSet styles() const;
    /// "Standaard" was chosen: the styles become the program's defaults too.
    bool defaults() const { return m_defaults; }
    QSpinBox* widthField(int kind) const { return m_widths[kind]; }
    /// Tests choose colours without the colour chooser.
    void setColour(int kind, uint32_t colour);

private:
    void paintButton(int kind);
    LineStyleSet m_styles;
    QPushButton* m_buttons[LineStyleSet::Count] = {};
    QSpinBox* m_widths[LineStyleSet::Count] = {};
    bool m_defaults = false;
};

}  // namespace velda
