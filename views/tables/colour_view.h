#pragma once
// The colours table ("Kleuren"): one row per used colour, its display colour, name, pattern,
// conductivity, environment temperature and surface coefficient, edited in place; copying one
// colour's properties onto another and loading a material from the database.
#include <QColor>
#include <functional>
#include <optional>
#include <vector>

#include "views/tables/table_view.h"

namespace velda {

class PatternList;
struct MaterialRecord;

/// The dialogs the colours table opens; the application's open its real dialogs, tests answer.
struct ColourDialogs {
    /// The colour dialog in its full form from `initial`; nothing when cancelled.
    std::function<std::optional<QColor>(const QColor& initial)> chooseColour;
    /// The pattern chooser from pattern `start`; 0 when cancelled.
    std::function<int(int start)> choosePattern;
    /// The material browser; null when cancelled.
    std::function<const MaterialRecord*()> chooseMaterial;
    /// A question with Yes and No; true for Yes.
    std::function<bool(const QString& question)> askYesNo;
};

class ColourView : public TableView {
    Q_OBJECT
public:
    static constexpr int kGridId = 10002;

    ColourView(TableHost& host, const PatternList& patterns, ColourDialogs& dialogs, QWidget* parent = nullptr);

    /// The colour of the current row, or −1.
    int currentColour() const;
    /// The colour shown in a row (1..), or −1.
    int colourOfRow(int row) const;

    /// Makes the cell of `colour` in `column` current and scrolls it into view.
    void selectColour(int colour, int column);

    bool canLoadMaterial() const;
    bool canPasteRow() const;
    /// "Inladen Materiaal...": the material browser's choice into the current colour.
    void loadMaterial();
    /// "Kopieer Rij": remembers the current row.
    void copyRow();
    /// "Plak Rij": after message 399, the copied row's properties onto the current colour.
    void pasteRow();

    /// The status-bar text of the current cell.
    QString statusText() const;

protected:
    void setUpGrid() override;
    void fill() override;
    QPoint initialFocus() const override { return {1, 2}; }
    void onBeginEdit(int row, int column, int action) override;
    void onEndEdit(int row, int column, const QString& text, int key) override;
    void onFocusCell(int row, int column) override;
    void tellGraphView() override;

private:
    void writeCell(int row, int column);
    void writeRow(int row);
    /// Applies the colour rules; refills the table when they changed a value.
    void applyColourRules();
    void afterColourEdit(int colour, int column);

    const PatternList& m_patterns;
    ColourDialogs& m_dialogs;
    std::vector<int> m_rows;  ///< colour numbers of rows 1..
    int m_copied = -1;
    int m_lastRow = -1;
    QColor m_window, m_windowText, m_buttonFace, m_info;
};

}  // namespace velda
