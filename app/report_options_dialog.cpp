/*
 * Shows the report options as a form and turns the user's answers back into a ReportOptions value.
 * The constructor fills the widgets from the options passed in; accept() collects them into a
 * copy, checks the name first and the assessment values second, and replaces m_options once both
 * have passed. A refused value leaves the dialog open and options() as it was. The name goes
 * through UTF-8 in both directions between the Windows-1252 bytes of the options and Qt's text.
 */
#include "app/report_options_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/model/assessment_settings.h"
#include "core/model/model_file.h"
#include "core/model/text_codec.h"

namespace velda {

ReportOptionsDialog::ReportOptionsDialog(const ReportOptions& options, bool twoDimensional,
                                         const QString& factorSurface, QWidget* parent)
    : QDialog(parent), m_options(options)
{
    setWindowTitle(QStringLiteral("Rapportage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Te tonen in de resultaten, de rapporten en de statusbalk:"), this));
    // The order of these texts must match values[] below, the accessors in the header and the
    // indices in accept(): 0 is rptf, 1 rptp, 2 rptq and 3 rpte.
    const QString texts[4] = {
        QStringLiteral("&Temperatuurfactor f"),
        twoDimensional ? QStringLiteral("&Psi: lineaire warmtedoorgangscoëfficiënt (met Q2D, L2D, l en U)")
                       : QStringLiteral("&dL: toeslag op de warmtedoorgang (met Q, Lie, A en U)"),
        QStringLiteral("&Ueq: equivalente U-waarde over de flankerende vlakken"),
        QStringLiteral("&Eigen U-waarde van flankerend element 1, met de naam:"),
    };
    const int32_t values[4] = {options.rptf, options.rptp, options.rptq, options.rpte};
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QCheckBox(texts[i], this);
        m_boxes[i]->setChecked(values[i] != 0);
        layout->addWidget(m_boxes[i]);
        if (i == 0 && !factorSurface.isEmpty()) {
            auto* where = new QLabel(factorSurface, this);
            where->setContentsMargins(24, 0, 0, 4);
            where->setEnabled(false);  // an explanation, in the grey of a hint
            layout->addWidget(where);
        }
    }
    m_name = new QLineEdit(QString::fromStdString(cp1252ToUtf8(options.naue)), this);
    // The limit counts characters and Windows-1252 takes one byte for each, so a typed name that
    // converts also fits in kMaxTextValueLength bytes.
    m_name->setMaxLength(int(kMaxTextValueLength));
    auto* nameRow = new QFormLayout;
    nameRow->setContentsMargins(24, 0, 0, 0);
    nameRow->addRow(QStringLiteral("&Naam:"), m_name);
    layout->addLayout(nameRow);
    // toggled() comes only when a box changes, so the starting state of the name field has to be
    // set by hand.
    m_name->setEnabled(m_boxes[3]->isChecked());
    connect(m_boxes[3], &QCheckBox::toggled, m_name, &QWidget::setEnabled);

    // The assessment of the factor in the results table and the analysis report.
    auto* assessment = new QGroupBox(QStringLiteral("Beoordeling van de temperatuurfactor"), this);
    auto* form = new QFormLayout(assessment);
    // Six significant digits keep binary rounding out of sight: a stored 0.65 reads as 0.65.
    m_required = new QLineEdit(QString::number(double(options.freq), 'g', 6), assessment);
    m_required->setToolTip(
        QStringLiteral("De laagste toegestane fRsi: 0,65 voor woningen (Nederland), 0,50 voor "
                       "andere gebruiksfuncties; een getal boven 0 en ten hoogste 1"));
    form->addRow(QStringLiteral("&Vereiste fRsi:"), m_required);
    m_humidity = new QComboBox(assessment);
    // The inner humidity classes of ISO 13788 with the buildings they stand for.
    const QString classes[5] = {
        QStringLiteral("1: opslagruimten"),
        QStringLiteral("2: kantoren, winkels"),
        QStringLiteral("3: woningen met een normale bezetting"),
        QStringLiteral("4: woningen met een hoge bezetting, sporthallen, keukens, kantines"),
        QStringLiteral("5: bijzondere gebouwen (wasserij, brouwerij, zwembad)"),
    };
    for (const QString& c : classes) m_humidity->addItem(c);
    // Classes count from 1 and items from 0. The clamp gives a stored class outside the range a
    // valid item: 0 selects item 0, 3 selects item 2 and 9 selects item 4.
    m_humidity->setCurrentIndex(std::clamp(options.vkls, 1, 5) - 1);
    form->addRow(QStringLiteral("Vochtklasse &binnen (ISO 13788):"), m_humidity);
    auto* climate = new QLabel(QStringLiteral("Buitenklimaat: De Bilt, maandgemiddelden; een eigen klimaattabel "
                                              "met velda-cli assess --climate"),
                               assessment);
    climate->setEnabled(false);  // an explanation, in the grey of a hint
    climate->setWordWrap(true);
    form->addRow(climate);
    layout->addWidget(assessment);
    showRefusal = [this](const QString& why) { QMessageBox::warning(this, QStringLiteral("VELDA"), why); };
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    layout->addWidget(buttons);
    // accept() is virtual, so this connection reaches the override below with its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ReportOptionsDialog::accept()
{
    // Starting from the stored options keeps the fields that have no widget here.
    ReportOptions o = m_options;
    o.rptf = m_boxes[0]->isChecked();
    o.rptp = m_boxes[1]->isChecked();
    o.rptq = m_boxes[2]->isChecked();
    o.rpte = m_boxes[3]->isChecked();
    // Trimmed before the tests, so a name of nothing but spaces counts as empty.
    QString name = m_name->text().trimmed();
    if (name.isEmpty() && !o.rpte) name = QString::fromStdString(cp1252ToUtf8(o.naue));  // not shown: kept
    std::string bad;
    const auto bytes = utf8ToCp1252(name.toStdString(), &bad);
    QString problem;
    // The order of these tests matters: the size may be read only once the conversion is known to
    // have given a value.
    if (name.isEmpty())
        problem = QStringLiteral("Geef de eigen U-waarde een naam.");
    else if (!bytes)
        problem =
            QStringLiteral("Het teken \"%1\" kan niet in de naam worden opgeslagen.").arg(QString::fromStdString(bad));
    else if (bytes->size() > kMaxTextValueLength)
        problem = QStringLiteral("De naam is te lang.");
    if (!problem.isEmpty()) {
        showRefusal(problem);
        return;
    }
    o.naue = *bytes;
    // Works on the copy, so a refusal cannot leave m_options half changed. The class goes back to
    // counting from 1: item 2 is passed as "3". The list can give no class outside 1 to 5, so
    // after a refusal the focus goes to the typed factor.
    if (const auto why = setAssessmentSettings(o, m_required->text().toStdString(),
                                               std::to_string(m_humidity->currentIndex() + 1))) {
        showRefusal(QString::fromStdString(why->text));
        m_required->setFocus();
        m_required->selectAll();
        return;
    }
    // Stored before the base class closes the dialog, because whoever reacts to accepted() or to
    // the end of exec() reads options().
    m_options = o;
    QDialog::accept();
}

}  // namespace velda
