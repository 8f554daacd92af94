#include "app/open_model_dialog.h"

#include <QFileInfo>
#include <QGridLayout>

#include "app/app_context.h"
#include "views/scene/preview_widget.h"

namespace velda {

OpenModelDialog::OpenModelDialog(const AppContext& app, const QString& folder, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Open"), folder, QString::fromLatin1(kModelFileFilter))
{
    // The preview is a child of the dialog's own layout, so the dialog is Qt's, not the desktop's.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ReadOnly, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setDefaultSuffix(QStringLiteral("vdt"));
    m_preview = new PreviewWidget(app.params, *app.store, this);
    m_preview->setMinimumSize(220, 220);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_preview, 0, grid->columnCount(), grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this,
            [this](const QString& path) { m_preview->setFile(QFileInfo(path).isFile() ? path : QString()); });
    resize(900, 480);
}

QString OpenModelDialog::chosenPath() const
{
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return {};
    const QFileInfo info(files.first());
    // A file that exists opens by its own name (also "MODEL.VDT"); a typed name without the
    // extension gets ".vdt".
    if (info.isFile() || !info.suffix().isEmpty()) return info.absoluteFilePath();
    return info.absoluteFilePath() + QStringLiteral(".vdt");
}

}  // namespace velda
