// The pictures of the main window's buttons and boxes: the desktop theme's
// icon where it has one, else our own drawing, which ships inside the
// program so that a bare machine shows it too.
#pragma once

#include <QIcon>

namespace tabulon {

enum class Picture { kExport, kPreview, kPrint, kNotes, kCalendar, kProgram };

QIcon ButtonPicture(Picture picture);

// Our own drawing alone, whatever the theme holds.
QIcon OwnPicture(Picture picture);

}  // namespace tabulon
