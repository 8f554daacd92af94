#pragma once
// The pattern chooser: all fill patterns in a grid, each cell filled with its pattern in its two
// colours; returns the chosen pattern number. Created once and reused.
#include <QDialog>

namespace velda {

class GridCtrl;
class PatternList;

class PatternChooser : public QDialog {
    Q_OBJECT
public:
    PatternChooser(const PatternList& patterns, QWidget* parent = nullptr);

    /// Fills the grid from the pattern list and puts the focus on pattern `start` (1..N).
    void prepare(int start);
    /// prepare, then runs modally: the chosen number 1..N, or 0 when cancelled.
    int choose(int start);
    /// The pattern of the focus cell, or 0 on an empty cell.
    int current() const;
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    GridCtrl& grid() { return *m_grid; }

public slots:
    /// Accepts only when the focus cell holds a pattern.
    void accept() override;

private:
    const PatternList& m_patterns;
    GridCtrl* m_grid;
    int m_columns = 1, m_rows = 1;
};

}  // namespace velda
