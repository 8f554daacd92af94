#pragma once
// The dialog "Rapportage": which thermal quantities the results table, the reports and the
// status bar show (the report options rptf, rptp, rptq, rpte), the name of the user-named
// U-value (naue), and what the temperature factor is assessed by: the required factor (freq)
// and the inner humidity class of the ISO 13788 check (vkls).
#include <QDialog>
#include <functional>

#include "core/model/model_settings.h"

class QCheckBox;
class QComboBox;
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
    QLineEdit* requiredFactorEdit() const { return m_required; }
    /// The humidity classes 1 to 5 as items 0 to 4.
    QComboBox* humidityClassBox() const { return m_humidity; }

    /// Shows why the typed values are refused; a message box unless a test replaces it.
    std::function<void(const QString&)> showRefusal;

    void accept() override;

private:
    ReportOptions m_options;
    QCheckBox* m_boxes[4];
    QLineEdit* m_name;
    QLineEdit* m_required;
    QComboBox* m_humidity;
};

}  // namespace velda
