#pragma once
// The material browser ("Materialendatabank"): walks from a database to a group to a material and
// returns the chosen material. Created once and reused, so that it remembers its database and
// group between uses.
#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;

namespace velda {

struct MaterialDatabaseList;
struct MaterialRecord;
class PatternList;

class MaterialBrowser : public QDialog {
    Q_OBJECT
public:
    enum class Level { Databases, Groups, Materials };

    MaterialBrowser(const MaterialDatabaseList& databases, const PatternList& patterns, QWidget* parent = nullptr);

    /// Back to the level databases with nothing selected, as every use starts.
    void prepare();
    /// prepare, then runs modally: the chosen material, or null when cancelled.
    const MaterialRecord* choose();
    /// The material chosen by the last OK at the level materials, or null.
    const MaterialRecord* chosen() const { return m_chosen; }

    Level level() const { return m_level; }
    QListWidget& list() { return *m_list; }
    QRadioButton& databaseButton() { return *m_databaseButton; }
    QRadioButton& groupButton() { return *m_groupButton; }
    QRadioButton& materialButton() { return *m_materialButton; }
    QTableWidget& properties() { return *m_properties; }
    QPlainTextEdit& comment() { return *m_comment; }
    QLabel& info() { return *m_info; }
    QLabel& swatch() { return *m_swatch; }

public slots:
    /// OK: a level down, or at the level materials the selected material as the result.
    void accept() override;

private:
    void showDatabases();
    void showGroups();
    void showMaterials();
    void listRowChanged(int row);
    void databaseButtonClicked();
    void groupButtonClicked();
    void materialButtonClicked();
    void syncButtons();
    int selectedRow() const;

    const MaterialDatabaseList& m_databases;
    const PatternList& m_patterns;
    Level m_level = Level::Databases;
    int m_database = 0, m_group = 0;  ///< remembered between uses
    const MaterialRecord* m_chosen = nullptr;
    bool m_filling = false;

    QListWidget* m_list;
    QRadioButton* m_databaseButton;
    QRadioButton* m_groupButton;
    QRadioButton* m_materialButton;
    QTableWidget* m_properties;
    QLabel* m_swatch;
    QLabel* m_info;
    QPlainTextEdit* m_comment;
};

}  // namespace velda
