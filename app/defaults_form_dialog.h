#pragma once
// A number form with "Standaard" beside OK and Cancel: it accepts the values and also asks that
// they be stored as the program's defaults.
#include "app/number_form_dialog.h"

namespace velda {

class DefaultsFormDialog : public NumberFormDialog {
public:
    DefaultsFormDialog(const QString& title, QWidget* parent);

    /// True when the form was closed by "Standaard" (and its values accepted).
    bool defaults() const { return m_defaults; }

protected:
    /// For a form that adds its fields first: the button follows them in the tab order once the
    /// form calls addDefaultsButton().
    struct ButtonLater {};
    DefaultsFormDialog(const QString& title, QWidget* parent, ButtonLater);
    void addDefaultsButton();

private:
    bool m_defaults = false;
};

}  // namespace velda
