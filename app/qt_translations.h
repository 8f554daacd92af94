#pragma once
// Qt's own texts (file dialogs, their overwrite question, page set-up, the child windows' system
// menu, standard buttons) in Dutch, like the rest of the program.
#include <QTranslator>
#include <memory>

namespace velda {

/// Loads Qt's Dutch translations from Qt's translations folder and installs them for the whole
/// program. Null when they are not installed (Qt's texts then stay English).
std::unique_ptr<QTranslator> installQtTranslations();

}  // namespace velda
