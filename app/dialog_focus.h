#pragma once
// The keyboard order of a form dialog: the fields in reading order, then the buttons from left to
// right, and the first field with the focus and its text selected, so that typing at once
// replaces the first value.
#include <QList>

class QDialogButtonBox;
class QWidget;

namespace velda {

/// Sets the tab order of `fields` and then of the buttons of `buttons` (as they stand on the
/// screen), and gives the first enabled field the focus with its whole text selected. Called when
/// the dialog is shown, once its layout has placed the buttons.
void focusFormFields(const QList<QWidget*>& fields, QDialogButtonBox* buttons);

}  // namespace velda
