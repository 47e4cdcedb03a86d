// The one way a measured font becomes a Qt font, for the text measurer and
// for whatever draws the measured texts, so that what is measured is what is
// drawn.
#pragma once

#include <QFont>

#include "platform/text_measurer.h"

namespace tabulon {

// The family at the pixel size (at least 1), without hinting or kerning, so
// that a text is as wide as its characters together at any size.
QFont ToQFont(const MeasureFont& font);

}  // namespace tabulon
