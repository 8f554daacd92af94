/*
 * Edits a private copy of a set of line styles, one row per kind of line with a colour button and
 * a width field, built by a shared lambda that also fills the arrays of buttons and fields. A
 * chosen colour goes into the copy at once, while the widths stay in their spin boxes until
 * styles() merges them with the colours. The set passed to the constructor is not changed, so a
 * cancelled dialog has no effect on it.
 */
#include "app/line_styles_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velda {

namespace {
// Red sits in the low byte: 0xFF8040 gives red 64, green 128, blue 255. The top byte is ignored.
QColor toQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// The reverse packing; alpha is dropped and the top byte is zero.
uint32_t fromQColor(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }
}  // namespace

LineStylesDialog::LineStylesDialog(const LineStyleSet& styles, QWidget* parent) : QDialog(parent), m_styles(styles)
{
    setWindowTitle(QStringLiteral("Lijnstijlen"));
    auto* layout = new QVBoxLayout(this);
    auto row = [this](QGridLayout* g, int r, const QString& label, int kind, int minWidth) {
        g->addWidget(new QLabel(label, this), r, 0);
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("colour%1").arg(kind));
        b->setFixedSize(48, 22);
        // Stored before paintButton, which finds the button through this array.
        m_buttons[kind] = b;
        paintButton(kind);
        connect(b, &QPushButton::clicked, this, [this, kind] {
            const QColor c = QColorDialog::getColor(toQColor(m_styles.colour[kind]), this);
            if (c.isValid()) setColour(kind, fromQColor(c));
        });
        g->addWidget(b, r, 1);
        auto* w = new QSpinBox(this);
        w->setObjectName(QStringLiteral("width%1").arg(kind));
        w->setRange(minWidth, 1000);
        // A stored 0 for a kind whose minimum is 1 shows as 1, and styles() then returns 1 even
        // when nobody touched the field.
        w->setValue(std::clamp(int(m_styles.width[kind]), minWidth, 1000));
        m_widths[kind] = w;
        g->addWidget(w, r, 2);
    };
    auto header = [this](QGridLayout* g) {
        g->addWidget(new QLabel(QStringLiteral("Kleur"), this), 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Dikte\n[pixels]"), this), 0, 2);
    };
    auto* top = new QGridLayout;
    header(top);
    row(top, 1, QStringLiteral("Objectlijnen"), LineStyleSet::Object, 1);
    row(top, 2, QStringLiteral("Rasterlijnen"), LineStyleSet::Raster, 1);
    layout->addLayout(top);
    auto group = [&](const QString& title, int first, int second) {
        auto* box = new QGroupBox(title, this);
        auto* g = new QGridLayout(box);
        // Only the first increments may have width 0.
        row(g, 0, QStringLiteral("Eerste incrementen"), first, 0);
        row(g, 1, QStringLiteral("Tweede incrementen"), second, 1);
        layout->addWidget(box);
    };
    group(QStringLiteral("Isothermen"), LineStyleSet::Isotherm1, LineStyleSet::Isotherm2);
    group(QStringLiteral("Isoflux && warmtestroomlijnen"), LineStyleSet::Flux1, LineStyleSet::Flux2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    // A button with the apply role does not emit accepted(), so it needs its own connection, which
    // sets the flag before closing the dialog as accepted.
    QPushButton* standard = buttons->addButton(QStringLiteral("&Standaard"), QDialogButtonBox::ApplyRole);
    standard->setObjectName(QStringLiteral("defaults"));
    connect(standard, &QPushButton::clicked, this, [this] {
        m_defaults = true;
        accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void LineStylesDialog::setColour(int kind, uint32_t colour)
{
    m_styles.colour[kind] = colour;
    paintButton(kind);
}

void LineStylesDialog::paintButton(int kind)
{
    QPixmap face(40, 14);
    face.fill(toQColor(m_styles.colour[kind]));
    m_buttons[kind]->setIcon(QIcon(face));
    m_buttons[kind]->setIconSize(face.size());
}

LineStyleSet LineStylesDialog::styles() const
{
    LineStyleSet s = m_styles;
    for (int k = 0; k < LineStyleSet::Count; ++k) s.width[k] = m_widths[k]->value();
    return s;
}

}  // namespace velda
