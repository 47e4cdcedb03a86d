// The pictures of the preview window's toolbar and its window icon, drawn in
// code so that they look the same with every icon theme, or none.
#pragma once

#include <QIcon>

namespace tabulon {

enum class PreviewPicture { kPrint, kFirstPage, kPreviousPage, kNextPage, kLastPage, kWindow };

QIcon PreviewIcon(PreviewPicture picture);

}  // namespace tabulon
