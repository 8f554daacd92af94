/*
 * Lets the user go from database to group to material in one modal dialog, with a single list
 * refilled for each level. m_level says what the rows mean; m_database and m_group hold the
 * indices picked on the way down. OK, double-clicks and the radio buttons lead to accept or a show
 * function, which refills the list and calls syncButtons. Rows follow the order of the records, so
 * a row number serves directly as an index. m_filling is set while the list is refilled, so that
 * listRowChanged ignores the signals this causes.
 */
#include "views/materials/material_browser.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/model/text_codec.h"
#include "materials/material_database.h"
#include "materials/pattern_list.h"

namespace velda {

namespace {

// Turns Windows-1252 text with CRLF line ends into Unicode with bare LF: "Deken\r\n" becomes
// "Deken\n".
QString fromFile(const std::string& bytes)
{
    QString s = QString::fromStdString(cp1252ToUtf8(bytes));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// The lowest byte is red, then come green and blue: 0x00FF8040 gives red 64, green 128, blue 255.
// The top byte is ignored.
QColor fromPacked(uint32_t c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

/// A swatch of `size` filled with pattern `p`.
QPixmap patternSwatch(const FillPattern& p, QSize size)
{
    // One 8 by 8 tile holds the pattern; a brush made from an image repeats it, so a 64 by 40
    // swatch shows 8 by 5 tiles.
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, p.isSet(x, y) ? fromPacked(p.colour1).rgb() : fromPacked(p.colour2).rgb());
    QPixmap pm(size);
    QPainter painter(&pm);
    painter.fillRect(pm.rect(), QBrush(tile));
    painter.setPen(Qt::black);
    // The outline reaches one pixel beyond its rectangle's width and height; without the
    // adjustment its right and bottom edges would fall outside the pixmap.
    painter.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

constexpr const char* kInfoDatabases = "Na selectie van een databank worden de materiaalgroepen getoond...";
constexpr const char* kInfoGroups = "Na selectie van een materiaalgroep worden de materialen getoond...";
constexpr const char* kInfoMaterials = "Na selectie van een materiaal worden de eigenschappen geladen...";

}  // namespace

// Both lists are held by reference and must outlive the dialog. Widgets made without a parent get
// one from their layout. The signals are connected before prepare runs, so even the first filling
// relies on m_filling.
MaterialBrowser::MaterialBrowser(const MaterialDatabaseList& databases, const PatternList& patterns, QWidget* parent)
    : QDialog(parent), m_databases(databases), m_patterns(patterns)
{
    setWindowTitle(QStringLiteral("Materialendatabank"));
    m_list = new QListWidget;
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_databaseButton = new QRadioButton(QStringLiteral("&Databank"));
    m_groupButton = new QRadioButton(QStringLiteral("&Groep"));
    m_materialButton = new QRadioButton(QStringLiteral("&Materiaal"));
    m_properties = new QTableWidget(0, 2);
    m_properties->setHorizontalHeaderLabels({QStringLiteral("Eigenschap"), QStringLiteral("Waarde")});
    m_properties->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_properties->verticalHeader()->hide();
    m_properties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_swatch = new QLabel;
    m_swatch->setFixedSize(64, 40);
    m_info = new QLabel;
    m_info->setStyleSheet(QStringLiteral("color: blue"));
    m_info->setWordWrap(true);
    m_comment = new QPlainTextEdit;
    m_comment->setReadOnly(true);

    auto* levels = new QGroupBox;
    auto* levelLayout = new QVBoxLayout(levels);
    for (QRadioButton* b : {m_databaseButton, m_groupButton, m_materialButton}) levelLayout->addWidget(b);
    auto* swatchBox = new QGroupBox(QStringLiteral("Materiaalpatroon"));
    (new QVBoxLayout(swatchBox))->addWidget(m_swatch);
    auto* commentBox = new QGroupBox(QStringLiteral("Commentaar"));
    (new QVBoxLayout(commentBox))->addWidget(m_comment);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0, 3, 1);
    grid->addWidget(levels, 0, 1);
    grid->addWidget(swatchBox, 1, 1);
    grid->addWidget(m_properties, 0, 2, 2, 1);
    grid->addWidget(commentBox, 2, 1, 1, 2);
    grid->addWidget(m_info, 3, 0, 1, 3);
    grid->addWidget(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(2, 2);
    resize(720, 440);

    connect(buttons, &QDialogButtonBox::accepted, this, &MaterialBrowser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MaterialBrowser::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &MaterialBrowser::listRowChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &MaterialBrowser::accept);
    connect(m_databaseButton, &QRadioButton::clicked, this, &MaterialBrowser::databaseButtonClicked);
    connect(m_groupButton, &QRadioButton::clicked, this, &MaterialBrowser::groupButtonClicked);
    connect(m_materialButton, &QRadioButton::clicked, this, &MaterialBrowser::materialButtonClicked);
    prepare();
}

// Leaves m_group as it is, so that the next step down can return to the group used last. Clearing
// m_chosen keeps a cancelled use from reporting the material of an earlier one.
void MaterialBrowser::prepare()
{
    m_chosen = nullptr;
    showDatabases();
    m_filling = true;
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    m_filling = false;
    m_comment->clear();
    m_comment->setEnabled(true);
}

const MaterialRecord* MaterialBrowser::choose()
{
    prepare();
    m_list->setFocus();
    return exec() == QDialog::Accepted ? m_chosen : nullptr;
}

// Reads the selection, not the current row: a Qt list can have a current row with nothing
// selected. Gives -1 then.
int MaterialBrowser::selectedRow() const
{
    const auto sel = m_list->selectedItems();
    return sel.isEmpty() ? -1 : m_list->row(sel.first());
}

// A click checks its button before the slot runs, so the buttons are set again from m_level.
// setChecked does not emit clicked, so this starts no further change of level.
void MaterialBrowser::syncButtons()
{
    m_databaseButton->setChecked(m_level == Level::Databases);
    m_groupButton->setChecked(m_level == Level::Groups);
    m_materialButton->setChecked(m_level == Level::Materials);
    m_materialButton->setEnabled(m_level != Level::Databases);
}

void MaterialBrowser::showDatabases()
{
    m_level = Level::Databases;
    m_filling = true;
    m_list->clear();
    for (const MaterialDatabase& d : m_databases.databases) m_list->addItem(fromFile(d.fileName));
    m_filling = false;
    m_properties->setRowCount(0);
    m_swatch->clear();
    m_info->setText(QString::fromUtf8(kInfoDatabases));
    syncButtons();
}

void MaterialBrowser::showGroups()
{
    m_level = Level::Groups;
    m_filling = true;
    m_list->clear();
    if (m_database >= 0 && size_t(m_database) < m_databases.databases.size())
        for (const MaterialGroup& g : m_databases.databases[size_t(m_database)].groups)
            m_list->addItem(fromFile(g.name));
    // The remembered group may come from a database with more groups: 4 in a list of 2 rows falls
    // back to 0.
    if (m_group >= m_list->count()) m_group = 0;
    if (m_list->count() > 0) m_list->setCurrentRow(m_group);
    m_filling = false;
    m_properties->setRowCount(0);
    m_swatch->clear();
    m_info->setText(QString::fromUtf8(kInfoGroups));
    syncButtons();
}

// A negative index becomes a huge size_t and fails the same range test as one that is too large;
// the list then stays empty and accept does nothing.
void MaterialBrowser::showMaterials()
{
    m_level = Level::Materials;
    m_filling = true;
    m_list->clear();
    const MaterialGroup* g = nullptr;
    if (size_t(m_database) < m_databases.databases.size()) {
        const auto& groups = m_databases.databases[size_t(m_database)].groups;
        if (size_t(m_group) < groups.size()) g = &groups[size_t(m_group)];
    }
    if (g)
        for (const MaterialRecord& m : g->materials) m_list->addItem(fromFile(m.name));
    m_filling = false;
    m_info->setText(QString::fromUtf8(kInfoMaterials));
    syncButtons();
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        listRowChanged(0);
    }
}

// Database and group rows become the remembered index; a material row loads its properties. The
// indices are not checked here: the list must have been filled from the same m_database and
// m_group.
void MaterialBrowser::listRowChanged(int row)
{
    if (m_filling || row < 0) return;
    if (m_level == Level::Databases) {
        m_database = row;
        m_comment->setPlainText(fromFile(m_databases.databases[size_t(row)].comment));
    } else if (m_level == Level::Groups) {
        m_group = row;
    } else {
        const MaterialRecord& m =
            m_databases.databases[size_t(m_database)].groups[size_t(m_group)].materials[size_t(row)];
        m_properties->setRowCount(1);
        m_properties->setItem(0, 0, new QTableWidgetItem(QStringLiteral("λ [W/mK]")));
        auto* value = new QTableWidgetItem(QString::asprintf("%.3f", m.la));
        m_properties->setItem(0, 1, value);
        // Pattern number 0 is replaced by 1, and the number passes through validNumber before the
        // lookup.
        m_swatch->setPixmap(
            patternSwatch(m_patterns.pattern(m_patterns.validNumber(m.pa == 0 ? 1 : m.pa)), m_swatch->size()));
        if (!m.comment.empty()) m_comment->setPlainText(fromFile(m.comment));
    }
}

void MaterialBrowser::accept()
{
    switch (m_level) {
    case Level::Databases:
        if (m_databases.databases.empty()) return;
        // Without a selection max(0, -1) gives 0, so OK right after opening enters the first
        // database.
        m_database = std::max(0, selectedRow());
        m_comment->clear();
        m_comment->setEnabled(false);
        showGroups();
        break;
    case Level::Groups:
        if (m_list->count() == 0) return;
        m_group = std::max(0, selectedRow());
        m_comment->setEnabled(true);
        showMaterials();
        break;
    case Level::Materials: {
        const int row = selectedRow();
        if (row < 0) return;
        m_chosen = &m_databases.databases[size_t(m_database)].groups[size_t(m_group)].materials[size_t(row)];
        QDialog::accept();
        break;
    }
    }
    m_list->setFocus();
}

void MaterialBrowser::databaseButtonClicked()
{
    if (m_level != Level::Databases) {
        // Going up from the groups forgets the group; going up from the materials keeps it for the
        // next way down.
        if (m_level == Level::Groups) m_group = 0;
        showDatabases();
        if (size_t(m_database) < m_databases.databases.size()) {
            m_comment->setPlainText(fromFile(m_databases.databases[size_t(m_database)].comment));
            // The comment is already set above, so the signal of this row change is held back.
            m_filling = true;
            m_list->setCurrentRow(m_database);
            m_filling = false;
        }
        m_comment->setEnabled(true);
    }
    syncButtons();
    m_list->setFocus();
}

// Works both ways: from the databases it goes down by the same path as OK, from the materials it
// goes back up.
void MaterialBrowser::groupButtonClicked()
{
    if (m_level == Level::Databases) {
        accept();
        return;
    }
    if (m_level == Level::Materials) {
        m_comment->clear();
        m_comment->setEnabled(false);
        showGroups();
    }
    syncButtons();
    m_list->setFocus();
}

void MaterialBrowser::materialButtonClicked()
{
    if (m_level == Level::Groups) {
        accept();
        return;
    }
    syncButtons();
    m_list->setFocus();
}

}  // namespace velda
