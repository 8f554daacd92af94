/*
 * Edits a model title that is stored as Windows-1252 bytes with CR LF line breaks. The constructor
 * turns it into Unicode text with LF for the editor, and accept() converts it back. m_title keeps
 * the old bytes until the new text has passed all checks, so title() gives the unchanged title
 * after a cancel.
 */
#include "app/title_dialog.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/model/text_codec.h"

namespace velda {

TitleDialog::TitleDialog(const std::string& title, QWidget* parent) : QDialog(parent), m_title(title)
{
    setWindowTitle(QStringLiteral("Titel"));
    auto* layout = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    QString text = QString::fromStdString(cp1252ToUtf8(title));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_edit->setPlainText(text);
    // Read back from the editor instead of copied from text, because the editor may change line
    // breaks itself, and accept() compares with what it returns.
    m_shown = m_edit->toPlainText();
    m_edit->setMinimumSize(420, 140);
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    // Enter makes a new line in the edit box; OK is clicked.
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Ok)->setDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TitleDialog::accept()
{
    QString text = m_edit->toPlainText();
    if (text == m_shown) {
        // Not edited: the title stays byte for byte, also a lone CR or LF the editor showed as a
        // line break.
        QDialog::accept();
        return;
    }
    // "A\nB" becomes "A\r\nB", the form in which the title is stored.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    std::string bad;
    const auto bytes = utf8ToCp1252(text.toStdString(), &bad);
    QString problem;
    if (!bytes)
        problem =
            QStringLiteral("Het teken \"%1\" kan niet in de titel worden opgeslagen.").arg(QString::fromStdString(bad));
    else if (bytes->find_first_of("`~") != std::string::npos)
        problem =
            QStringLiteral("De titel mag geen ` of ~ bevatten: het modelbestand gebruikt ze voor de regeleinden.");
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("VELDA"), problem);
        // The dialog stays open with the typed text, and m_title is untouched.
        return;
    }
    m_title = *bytes;
    QDialog::accept();
}

}  // namespace velda
