#pragma once
// The commands that define what a calculation is judged by: "Rapportage..." (the report options
// and the name of the user-named U-value), the proposal of flanking elements after the first
// calculation of a model without them, and bringing an undone edit of either into view.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/model/flanking_element.h"
#include "core/model/model_settings.h"
#include "core/model/undo_history.h"

namespace velda {

struct AppContext;
class MainWindow;

class FlankingCommands : public QObject {
    Q_OBJECT
public:
    FlankingCommands(MainWindow& window, AppContext& app);

    /// The dialogs; tests replace them to answer.
    std::function<std::optional<ReportOptions>(const ReportOptions&)> askReportOptions;
    std::function<bool(const std::vector<FlankingElement>&)> confirmProposal;

    /// "Rapportage...": one undo state when the options change.
    bool editReportOptions();
    /// After a calculation: for a model with two environments and no flanking elements, offers
    /// the proposal (once per opened model); taken over as one undo state, and the table opens.
    bool offerProposal();
    void update();
    /// After undo or redo of a flanking-elements edit: opens the table on the edited cell.
    void bringIntoView(const HistoryEdit& edit);

private:
    MainWindow& m_window;
    AppContext& m_app;
    QString m_offeredFor;  ///< the model whose proposal was offered, not asked again
};

}  // namespace velda
