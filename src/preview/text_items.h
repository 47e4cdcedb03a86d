// The pieces a painter cuts a line of text into when it draws it: one per
// run of one script, direction and face, in the order it draws them. A PDF
// page places the first glyph of each piece by itself and the others from
// the glyph before, so a page written without the painter cuts its texts
// the same way.
#pragma once

#include <QFont>
#include <QString>
#include <vector>

namespace tabulon {

struct TextItemSpan {
  int start = 0;   // the first character (UTF-16 unit) of the piece
  int length = 0;  // its characters
};

// The pieces of `text` drawn in `font` on one line from the left. Empty
// when they could not be told (they do not cover the text in order).
std::vector<TextItemSpan> DrawnTextItems(const QString& text, const QFont& font);

}  // namespace tabulon
