/*
 * Lays all patterns out in a nearly square grid, numbered from 1 row by row, and returns the
 * number under the focus cell. prepare turns a number into a cell and current turns the cell back
 * into a number, so both must use the same m_columns. Cells after the last pattern stay blank and
 * cannot be accepted.
 */
#include "views/materials/pattern_chooser.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "materials/pattern_list.h"
#include "views/grid/grid_ctrl.h"

namespace velda {

namespace {

QColor fromPacked(uint32_t c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

constexpr int kCellWidth = 40, kCellHeight = 28;

}  // namespace

PatternChooser::PatternChooser(const PatternList& patterns, QWidget* parent)
    : QDialog(parent), m_patterns(patterns), m_grid(new GridCtrl(12000, this))
{
    setWindowTitle(QStringLiteral("Patronen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PatternChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PatternChooser::reject);
    // A double-click or Enter on a cell chooses it.
    connect(m_grid, &GridCtrl::beginEditRequest, this, [this](int, int, int, int action) {
        if (action == GridCtrl::kMouseAction || action == '\r') accept();
    });
}

void PatternChooser::prepare(int start)
{
    const int n = m_patterns.count();
    // The columns are the square root rounded up and the rows the quotient rounded up: 17 patterns
    // give 5 columns and (17 + 4) / 5 = 4 rows. An empty list still gives one cell.
    m_columns = std::max(1, int(std::ceil(std::sqrt(double(n)))));
    m_rows = std::max(1, (n + m_columns - 1) / m_columns);
    GridCtrl& g = *m_grid;
    g.setFixedRowCount(0);
    g.setFixedColumnCount(0);
    g.setColumnCount(m_columns);
    g.setRowCount(m_rows);
    for (int r = 0; r < m_rows; ++r) {
        g.setRowHeight(r, kCellHeight);
        for (int c = 0; c < m_columns; ++c) {
            GridCell cell;
            cell.flags = GridReadOnly;
            cell.background = Qt::white;
            const int k = r * m_columns + c + 1;
            if (k <= n) {
                const FillPattern& p = m_patterns.pattern(k);
                cell.flags |= GridPatternCell;
                cell.pattern = p.rows;
                cell.textColour = fromPacked(p.colour1);
                cell.background = fromPacked(p.colour2);
            }
            g.setCell(r, c, cell);
        }
    }
    for (int c = 0; c < m_columns; ++c) g.setColumnWidth(c, kCellWidth);
    // A start outside 1..n is moved to the nearest end. Start 7 in 4 columns gives p = 6, so row
    // 1, column 2.
    const int p = std::clamp(start, 1, std::max(1, n)) - 1;
    g.setFocusCell(p / m_columns, p % m_columns);
    resize(std::min(m_columns * kCellWidth + 60, 900), std::min(m_rows * kCellHeight + 110, 700));
}

int PatternChooser::choose(int start)
{
    prepare(start);
    m_grid->setFocus();
    return exec() == QDialog::Accepted ? current() : 0;
}

int PatternChooser::current() const
{
    const int r = m_grid->focusRow(), c = m_grid->focusColumn();
    if (r < 0 || c < 0) return 0;
    // With 5 columns, cell (3, 3) gives 19; of 17 patterns that is none, so the result is 0.
    const int k = r * m_columns + c + 1;
    return k <= m_patterns.count() ? k : 0;
}

// On a blank cell nothing happens and the dialog stays open.
void PatternChooser::accept()
{
    if (current() > 0) QDialog::accept();
}

}  // namespace velda
