// The small dialogs the main window opens. The page header dialog, the
// export save dialog, the notes, the help problem and the about texts are
// plain versions here; fuller windows replace them.
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace tabulon {

// Asks for the page header text, at most 100 characters; `text` keeps its
// value between jobs.
void AskPageHeader(QWidget* owner, std::string& text);

// The export save dialog's state within a run: the folder and file type
// chosen last.
struct SaveDialogState {
  QString folder;
  int filterIndex = 1;  // 1 text, 2 comma-delimited, 3 HTML
};

// The export file's name and type (filter index, counted from 1). False when
// the user cancels.
bool AskExportFile(QWidget* owner, SaveDialogState& state, std::string& fileName, int& filterIndex);

void ShowNotes(QWidget* owner);
void ShowHelpProblem(QWidget* owner, const QString& helpPage);
void ShowAbout(QWidget* owner);

// An error message box with an OK button.
void ShowError(QWidget* owner, const QString& text);

}  // namespace tabulon
