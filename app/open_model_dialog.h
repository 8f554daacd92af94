#pragma once
// The open dialog: the file list of "*.vdt" files with a preview of the selected model beside it.
#include <QFileDialog>

namespace velda {

struct AppContext;
class PreviewWidget;

class OpenModelDialog : public QFileDialog {
    Q_OBJECT
public:
    OpenModelDialog(const AppContext& app, const QString& folder, QWidget* parent = nullptr);
    PreviewWidget* preview() const { return m_preview; }
    /// The chosen file with the extension ".vdt".
    QString chosenPath() const;

private:
    PreviewWidget* m_preview;
};

/// The filter of the model files.
inline const char* const kModelFileFilter = "VELDA Gegevensbestanden (*.vdt)";

}  // namespace velda
