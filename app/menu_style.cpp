#include "app/menu_style.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

namespace velda {

namespace {

class MenuStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

QStyle* menuStyle()
{
    // Owned by the application, so that it outlives every menu that uses it.
    static QPointer<QStyle> style;
    if (!style) {
        style = new MenuStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

}  // namespace velda
