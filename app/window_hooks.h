#pragma once
// How tests answer the questions and dialogs of the program's windows: one struct of hooks per
// window, which the window holds and reaches through `hooks()`. A hook that is set takes the
// place of the dialog or the question; an empty one lets the window ask the user.
#include <QString>
#include <functional>
#include <optional>

#include "app/velda_document.h"

class QDialog;
class QPrinter;

namespace velda {

class GraphicOutputDialog;
class SolveProgressDialog;
class TextOutputDialog;

/// The main window's questions and dialogs.
struct MainWindowHooks {
    /// "Opslaan Als": the current path in, the chosen one out (nothing cancels).
    std::function<std::optional<QString>(const QString& current)> savePath;
    /// "Wijzigingen opslaan?" for the document of that name.
    std::function<DocumentUi::SaveChoice(const QString& documentName)> saveChanges;
    /// "Openen": the folder the dialog starts in, the chosen file out (nothing cancels).
    std::function<std::optional<QString>(const QString& folder)> openPath;
    /// Called with the calculation window before it runs (to watch it, or press Escape).
    std::function<void(SolveProgressDialog&)> calculationWindow;
    /// Called with the window of "Nauwkeurigheid..." before its study runs.
    std::function<void(SolveProgressDialog&)> studyWindow;
    /// Answers the page set-up dialog of "Printerinstelling..." (then accepts or rejects it).
    std::function<void(QDialog&)> pageSetup;
    /// Answers the title dialog, also as Undo and Redo of a title change open it.
    std::function<void(QDialog&)> titleDialog;
};

/// The questions and dialogs of the graphical and the text output window.
struct OutputWindowHooks {
    /// The file dialogs: the proposed path in, the chosen one out (nothing cancels).
    std::function<std::optional<QString>(const QString& proposed)> savePath;
    /// The other dialogs: fill in fields, then accept or reject.
    std::function<void(QDialog&)> dialog;
    /// The print dialog: sets up the printer (a PDF file, say); false cancels.
    std::function<bool(QPrinter&)> print;
    /// Drive the open window instead of its event loop (show it, act, then close it).
    std::function<void(GraphicOutputDialog&)> graphicalOutput;
    std::function<void(TextOutputDialog&)> textOutput;
};

}  // namespace velda
