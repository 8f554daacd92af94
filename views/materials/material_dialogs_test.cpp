// The material browser's walk through databases, groups and materials, and the pattern chooser's
// grid of patterns, on small databases and pattern lists made here.
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include "materials/material_database.h"
#include "materials/pattern_list.h"
#include "views/grid/grid_ctrl.h"
#include "views/materials/material_browser.h"
#include "views/materials/pattern_chooser.h"

using namespace velda;

namespace {

MaterialDatabaseList twoDatabases()
{
    MaterialDatabaseList list;
    list.databases.push_back(
        parseMaterialDatabase("[GENERAL]\r\nCOMMENT=Eerste\r\n"
                              "[G1]\r\nNN=Isolatie\r\n[G2]\r\nNN=Steen\r\n"
                              "[M1]\r\nGROUP=G1\r\nNN=Minerale wol\r\nLA=0.04\r\nPA=5\r\nC0=Deken\r\n"
                              "[M2]\r\nGROUP=G1\r\nNN=EPS\r\nLA=0.035\r\nPA=0\r\n"
                              "[M3]\r\nGROUP=G2\r\nNN=Kalkzandsteen\r\nLA=1.0\r\nPA=3\r\n",
                              "a.mlb"));
    list.databases.push_back(parseMaterialDatabase(
        "[GENERAL]\r\nCOMMENT=Tweede\r\n[G1]\r\nNN=Metalen\r\n[M1]\r\nGROUP=G1\r\nNN=Staal\r\nLA=50\r\n", "b.mlb"));
    list.filesFound = 2;
    return list;
}

PatternList tenPatterns()
{
    std::string text = "[PATTERNS]\r\nN=10\r\n";
    for (int i = 1; i <= 10; ++i) text += "P" + std::to_string(i) + "=0,FFFFFF,FF,0,FF,0,FF,0,FF,0\r\n";
    return PatternList::parse(text);
}

}  // namespace

class MaterialDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void browserWalksDownAndRemembers()
    {
        const MaterialDatabaseList dbs = twoDatabases();
        const PatternList patterns;
        MaterialBrowser b(dbs, patterns);
        QCOMPARE(b.level(), MaterialBrowser::Level::Databases);
        QCOMPARE(b.list().count(), 2);
        QVERIFY(b.list().selectedItems().isEmpty());
        QVERIFY(!b.materialButton().isEnabled());
        QCOMPARE(b.info().text(), QStringLiteral("Na selectie van een databank worden de materiaalgroepen getoond..."));
        // OK with nothing selected: the groups of the first database.
        b.accept();
        QCOMPARE(b.level(), MaterialBrowser::Level::Groups);
        QCOMPARE(b.list().item(0)->text(), QStringLiteral("Isolatie"));
        QVERIFY(b.materialButton().isEnabled());
        QVERIFY(!b.comment().isEnabled());
        // The second group, then its materials with the first selected and its λ shown.
        b.list().setCurrentRow(1);
        b.materialButton().click();
        QCOMPARE(b.level(), MaterialBrowser::Level::Materials);
        QCOMPARE(b.list().currentRow(), 0);
        QCOMPARE(b.properties().item(0, 0)->text(), QStringLiteral("λ [W/mK]"));
        QCOMPARE(b.properties().item(0, 1)->text(), QStringLiteral("1.000"));
        QVERIFY(b.comment().isEnabled());
        // Back to the groups and into the first, where Minerale wol is chosen.
        b.groupButton().click();
        QCOMPARE(b.level(), MaterialBrowser::Level::Groups);
        QCOMPARE(b.list().currentRow(), 1);
        b.list().setCurrentRow(0);
        b.accept();
        QCOMPARE(b.comment().toPlainText(), QStringLiteral("Deken\n"));
        b.accept();
        QVERIFY(b.chosen());
        QCOMPARE(b.chosen()->name, std::string("Minerale wol"));
        QCOMPARE(b.result(), int(QDialog::Accepted));
        // Reopened: the databases with nothing selected; "Groep" brings back the group of last time.
        b.prepare();
        QCOMPARE(b.level(), MaterialBrowser::Level::Databases);
        QVERIFY(b.list().selectedItems().isEmpty());
        QVERIFY(!b.chosen());
        b.groupButton().click();
        QCOMPARE(b.list().currentRow(), 0);
        QCOMPARE(b.list().currentItem()->text(), QStringLiteral("Isolatie"));
        // "Databank" from the groups forgets the group; the databases show their comment.
        b.list().setCurrentRow(1);
        b.databaseButton().click();
        QCOMPARE(b.level(), MaterialBrowser::Level::Databases);
        QCOMPARE(b.comment().toPlainText(), QStringLiteral("Eerste"));
        b.list().setCurrentRow(1);
        QCOMPARE(b.comment().toPlainText(), QStringLiteral("Tweede"));
        b.accept();
        QCOMPARE(b.list().item(0)->text(), QStringLiteral("Metalen"));
        QCOMPARE(b.list().currentRow(), 0);
    }

    void chooserShowsAllPatterns()
    {
        const PatternList patterns = tenPatterns();
        QCOMPARE(patterns.count(), 16);  // a list holds at least 16
        PatternChooser c(patterns);
        c.prepare(7);
        QCOMPARE(c.columns(), 4);
        QCOMPARE(c.rows(), 4);
        QCOMPARE(c.grid().focusRow(), 1);
        QCOMPARE(c.grid().focusColumn(), 2);
        QCOMPARE(c.current(), 7);
        QVERIFY(c.grid().state(0, 0) & GridPatternCell);
        QVERIFY(c.grid().state(0, 0) & GridReadOnly);
        QCOMPARE(c.grid().cell(0, 0).pattern[0], uint16_t(0xFF));
    }

    void chooserRefusesEmptyCells()
    {
        // 17 patterns in 5 columns and 4 rows: the last three cells are empty.
        std::string text = "[PATTERNS]\r\nN=17\r\n";
        const PatternList patterns = PatternList::parse(text);
        QCOMPARE(patterns.count(), 17);
        PatternChooser c(patterns);
        c.prepare(17);
        QCOMPARE(c.columns(), 5);
        QCOMPARE(c.rows(), 4);
        QCOMPARE(c.current(), 17);
        QVERIFY(c.grid().setFocusCell(3, 3));  // pattern 19 does not exist
        QCOMPARE(c.current(), 0);
        QVERIFY(!(c.grid().state(3, 3) & GridPatternCell));
        c.accept();
        QCOMPARE(c.result(), int(QDialog::Rejected));
        QVERIFY(c.grid().setFocusCell(3, 1));
        c.accept();
        QCOMPARE(c.result(), int(QDialog::Accepted));
        QCOMPARE(c.current(), 17);
    }
};

QTEST_MAIN(MaterialDialogsTest)
#include "material_dialogs_test.moc"
