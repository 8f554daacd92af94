#pragma once
// The title dialog ("Titel"): a multi-line edit of the model's title.
#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace velda {

class TitleDialog : public QDialog {
    Q_OBJECT
public:
    /// `title`: Windows-1252 bytes with CR LF line breaks, as the store holds it.
    explicit TitleDialog(const std::string& title, QWidget* parent = nullptr);
    /// The edited title in the store's form.
    std::string title() const { return m_title; }
    QPlainTextEdit* editor() const { return m_edit; }

    void accept() override;

private:
    QPlainTextEdit* m_edit;
    std::string m_title;
    QString m_shown;  ///< the text the editor started with
};

}  // namespace velda
