/*
 * Handles the report options and the flanking elements proposed for a model that has none. Both
 * follow the same path: ask through a replaceable function, change the store, then tell the
 * document so that the edit gets its undo state. A refusal or an unchanged answer leaves the store
 * and the history as they were. The one piece of state kept here is the path of the model last
 * offered a proposal, cleared when a document is opened.
 */
#include "app/flanking_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <algorithm>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/report_options_dialog.h"
#include "app/velda_document.h"
#include "core/model/flanking_proposal.h"
#include "core/model/model_store.h"
#include "core/model/text_codec.h"
#include "core/solver/thermal_quantities.h"
#include "views/tables/flanking_table_view.h"

namespace velda {

namespace {

/// Where the temperature factor is taken: the surface at the warmest environment, named after
/// the calculation chose it among several.
QString factorSurfaceText(const ModelStore& s)
{
    // A factor of 0 counts as not calculated, and a colour no longer in use is not named; either
    // leads to the general wording below. The stored name is in code page 1252 and is converted
    // before Qt reads it as UTF-8.
    if (s.summary.tfac != 0 && s.colours[s.summary.cltf].used)
        return QStringLiteral("aan het koudste oppervlak bij %1 (kleur %2), de warmste randvoorwaarde")
            .arg(QString::fromStdString(cp1252ToUtf8(s.colours[s.summary.cltf].name)))
            .arg(s.summary.cltf);
    return QStringLiteral("aan het koudste oppervlak bij de warmste randvoorwaarde (na de berekening)");
}

}  // namespace

FlankingCommands::FlankingCommands(MainWindow& window, AppContext& app) : QObject(&window), m_window(window), m_app(app)
{
    askReportOptions = [this](const ReportOptions& o) -> std::optional<ReportOptions> {
        ReportOptionsDialog d(o, isTwoDimensional(*m_app.store), factorSurfaceText(*m_app.store), &m_window);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return d.options();
    };
    confirmProposal = [this](const std::vector<FlankingElement>& p) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Voorstel flankerende elementen"),
                        QStringLiteral("Het model heeft nog geen flankerende elementen. Voorgesteld, door de "
                                       "ongestoorde constructie aan de einden van het detail (vlaknummers):\n\n") +
                            proposalText(p) +
                            QStringLiteral("\nOvernemen? Daarna zijn ze te wijzigen in \"Flankerende elementen\"."),
                        QMessageBox::Yes | QMessageBox::No, &m_window);
        // Only the captions change: the buttons keep their standard identity, so exec() still
        // returns Yes for "Overnemen".
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Overnemen"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Niet nu"));
        return box.exec() == QMessageBox::Yes;
    };
    connect(window.action(CmdReportOptions), &QAction::triggered, this, [this] { editReportOptions(); });
    // A model opened anew may be offered its proposal again.
    connect(&window.document(), &VeldaDocument::opened, this, [this] { m_offeredFor.clear(); });
}

bool FlankingCommands::editReportOptions()
{
    VeldaDocument& doc = m_window.document();
    if (!doc.isOpen()) return false;
    ModelStore& s = *m_app.store;
    const std::optional<ReportOptions> o = askReportOptions(s.report);
    // Accepting the dialog without a change must not add an undo state.
    if (!o || *o == s.report) return false;
    // The store is changed first, since the document is told of an edit already made.
    s.report = *o;
    doc.afterDefinitionEdit(HistoryReport, 0, 0);
    return true;
}

bool FlankingCommands::offerProposal()
{
    VeldaDocument& doc = m_window.document();
    ModelStore& s = *m_app.store;
    // Needs a calculated field, so the offer comes after a calculation.
    if (!doc.isOpen() || !s.fieldPresent || !wantsFlankingProposal(s)) return false;
    const QString model = QString::fromStdString(s.documentPath);
    if (model == m_offeredFor) return false;  // declined before: the table's "Voorstel..." remains
    const std::vector<FlankingElement> p = proposeFlankingElements(s);
    // An empty proposal is not remembered as offered, so a later calculation of the same model can
    // still bring one.
    if (p.empty()) return false;
    // Set before the question, so that a "no" is remembered as well.
    m_offeredFor = model;
    if (!confirmProposal(p)) return false;
    applyFlankingProposal(s, p);
    // Row 1, column 1 is the lowest cell that bringIntoView() selects.
    doc.afterDefinitionEdit(HistoryFlanking, 1, 1);
    m_window.showView(ViewKind::Flanking);
    return true;
}

void FlankingCommands::update() { m_window.action(CmdReportOptions)->setEnabled(m_window.document().isOpen()); }

void FlankingCommands::bringIntoView(const HistoryEdit& edit)
{
    // Edits of the report options are passed over here, as they have no cell in this table.
    if (edit.kind != HistoryFlanking) return;
    QMdiSubWindow* frame = m_window.showView(ViewKind::Flanking);
    // Keeps the cell inside the table, whose rows and columns count from 1: an edit recorded at 0,
    // 0 selects cell 1, 1.
    if (auto* v = frame ? qobject_cast<FlankingTableView*>(frame->widget()) : nullptr)
        v->selectCell(std::clamp(edit.row, 1, kFlankingCount), std::max(edit.column, 1));
}

}  // namespace velda
