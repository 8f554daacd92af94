#pragma once
// The dialog "Rapportage": which thermal quantities the results table, the reports and the
// status bar show (the report options rptf, rptp, rptq, rpte) and the name of the user-named
// U-value (naue).
#include <QDialog>

#include "core/model/model_settings.h"

class QCheckBox;
class QLineEdit;

namespace velda {

class ReportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    /// `twoDimensional` names psi or dL as the model reports it; `factorSurface` says at which
    /// surface the temperature factor is taken.
    ReportOptionsDialog(const ReportOptions& options, bool twoDimensional, const QString& factorSurface,
                        QWidget* parent = nullptr);
    /// The options as accepted; the name in Windows-1252 bytes, as the store holds it.
    ReportOptions options() const { return m_options; }

    QCheckBox* factor() const { return m_boxes[0]; }
    QCheckBox* surplus() const { return m_boxes[1]; }
    QCheckBox* equivalent() const { return m_boxes[2]; }
    QCheckBox* named() const { return m_boxes[3]; }
    QLineEdit* nameEdit() const { return m_name; }

    void accept() override;

private:
    ReportOptions m_options;
    QCheckBox* m_boxes[4];
    QLineEdit* m_name;
};

}  // namespace velda
