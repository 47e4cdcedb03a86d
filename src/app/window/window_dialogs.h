// What the main window and its small windows share: message boxes, placing
// a window, and the indent of controls set under a check box.
#pragma once

#include <QString>

class QWidget;

namespace tabulon {

// An error message box with an OK button, caption "Error".
void ShowError(QWidget* owner, const QString& text);
// A warning message box with an OK button, caption "Error".
void ShowWarning(QWidget* owner, const QString& text);

// Places a window in the middle of the screen its owner is on (the primary
// screen without an owner), or in the middle of its owner. The window is
// sized to its layout first.
void CenterOnScreen(QWidget* window, const QWidget* owner);
void CenterOverOwner(QWidget* window, const QWidget* owner);

// The room in front of a check box's caption, for controls set under it.
int IndicatorIndent(const QWidget* widget);

// Window flags of a small window with a fixed border and a close box only.
Qt::WindowFlags FixedDialogFlags();

}  // namespace tabulon
