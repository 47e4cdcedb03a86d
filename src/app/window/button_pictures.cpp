#include "app/window/button_pictures.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <array>

// The pictures live in the window library, which is static: its resources
// are registered by hand before their first use.
static void RegisterPictures() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(window);
    return true;
  }();
  (void)registered;
}

namespace tabulon {
namespace {

struct PictureSource {
  std::array<const char*, 2> themeNames;  // tried in order; nullptr: none
  const char* resource;
};

PictureSource SourceOf(Picture picture) {
  switch (picture) {
    case Picture::kExport:
      return {{"document-export", "document-save-as"}, ":/pictures/export.svg"};
    case Picture::kPreview:
      return {{"document-print-preview"}, ":/pictures/preview.svg"};
    case Picture::kPrint:
      return {{"document-print"}, ":/pictures/print.svg"};
    case Picture::kNotes:
      return {{"dialog-information"}, ":/pictures/notes.svg"};
    case Picture::kCalendar:
      return {{"x-office-calendar", "view-calendar"}, ":/pictures/calendar.svg"};
    case Picture::kProgram:
      return {{"tabulon"}, ":/pictures/tabulon.svg"};
  }
  return {{nullptr, nullptr}, ":/pictures/notes.svg"};
}

}  // namespace

QIcon OwnPicture(Picture picture) {
  // Drawn with the SVG renderer itself rather than through an icon plugin,
  // so that nothing the program needs is left to a plugin search.
  RegisterPictures();
  QSvgRenderer renderer(QString::fromLatin1(SourceOf(picture).resource));
  QIcon icon;
  if (!renderer.isValid()) return icon;
  for (int size : {16, 20, 24, 32, 40, 48, 64, 96, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon ButtonPicture(Picture picture) {
  for (const char* name : SourceOf(picture).themeNames) {
    if (name == nullptr) continue;
    const QString themeName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  }
  return OwnPicture(picture);
}

}  // namespace tabulon
