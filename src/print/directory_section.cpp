// One directory's section of a printed listing: its heading (or its line in
// a directories-only listing), its entries in one, two or four columns with
// their detail lines and grey bands, and the counts that close it.
#include <algorithm>
#include <vector>

#include "details/column_text.h"
#include "details/detail_text.h"
#include "details/size_text.h"
#include "listing/file_entry.h"
#include "listing/listing_session.h"
#include "platform/control_chars.h"
#include "platform/file_system.h"
#include "platform/folder_path.h"
#include "preview/page_canvas.h"
#include "preview/preview_printer.h"
#include "print/print_job.h"
#include "print/text_fit.h"

namespace tabulon {
namespace {

constexpr PageColor kShadeColor = PageRgb(204, 204, 204);

}  // namespace

// Fitting in the canvas's current font: the measurer finds the cut.
FitLengthOf PrintJob::CanvasFit() {
  return [this](std::string_view text, int width) { return Canvas().FitLength(text, width); };
}

void PrintJob::PrintDirectory(const std::string& path) {
  session_.ListDirectory(path);
}

void PrintJob::Entry(const FileEntry& entry, std::size_t i, const std::string& folder) {
  const ListingOptions& o = Options();
  const PageMetrics& m = metrics_;
  // The heading leaves the font bold; entries are drawn in the regular one.
  SetBold(false);
  if (columns_ == 1 || (i + 1) % std::size_t(columns_) == 1) state_.CurrentY += m.LineHeight;
  if (state_.CurrentY >= m.BottomLimit) BreakPage();
  int k = 1;
  if (columns_ == 2) k = (i + 1) % 2 == 0 ? 2 : 1;
  if (columns_ == 4) k = (i + 1) % 4 == 0 ? 4 : int((i + 1) % 4);
  state_.CurrentX = ColumnStartX(m, columns_, k);
  if (o.chkShade && columns_ == 1 && i % 2 == 1) ShadeBand(state_.CurrentY, 1);
  DrawEntry(entry);
  DrawDetails(folder, entry);
}

void PrintJob::DirectoryEnd(const ListingTotals& totals, bool listed) {
  const ListingOptions& o = Options();
  const PageMetrics& m = metrics_;
  if (listed) {
    const Locale& locale = *services_.locale;
    if (o.chkDirOnly) {
      // The counts complete the directory's line.
      DrawText(
          m.DirFilesX, state_.CurrentY,
          SizeText(totals.DirFileCount, locale) + (totals.DirFileCount == 1 ? " file" : " files"));
      DrawText(m.DirBytesX, state_.CurrentY, SizeText(totals.DirByteCount, locale) + " bytes");
      state_.CurrentY += m.LineHeight;
    } else {
      state_.CurrentY += m.LineHeight;
      state_.CurrentX = m.TextLeft;
      SetBold(true);
      DrawText(state_.CurrentX, state_.CurrentY,
               SizeText(totals.DirFileCount, locale) +
                   (totals.DirFileCount == 1 ? " file;  " : " files;  ") +
                   SizeText(totals.DirByteCount, locale) + " bytes");
      state_.CurrentY += 2 * m.LineHeight;
    }
  }
  // Tested after every directory, listed or not.
  if (state_.CurrentY >= m.BottomLimit) BreakPage();
  SetBold(false);
}

void PrintJob::ShadeBand(int y, int lineCount) {
  TPageMetaFileCanvas& canvas = Canvas();
  canvas.SetBrushStyle(BrushStyle::kSolid);
  canvas.SetBrushColor(kShadeColor);
  canvas.FillRect(metrics_.ShadeLeft, y, metrics_.ShadeRight, y + lineCount * metrics_.LineHeight);
  // Texts are drawn without a background, so they show on the band.
  canvas.SetBrushStyle(BrushStyle::kClear);
}

void PrintJob::PrintDirectoryHeading(std::string_view folderText, bool deferred) {
  const ListingOptions& o = Options();
  // Measured, fitted and drawn as shown.
  const std::string shown = ShownText(folderText);
  const std::string_view text = shown;
  const PageMetrics& m = metrics_;
  // The Cancel panel may have ended the document while the search ran.
  if (!printer_.Printing()) return;
  state_.CurrentX = m.TextLeft;
  const FitLengthOf fit = CanvasFit();
  if (!o.chkDirOnly) {
    SetBold(true);
    TwoLines lines = SplitToFit(text, m.TextAreaWidth, fit, false);
    DrawText(state_.CurrentX, state_.CurrentY, lines.first);
    if (lines.wrapped) {
      state_.CurrentY += m.LineHeight;
      DrawText(m.TextLeft, state_.CurrentY, lines.second);
    }
    return;  // bold until the entries begin
  }
  SetBold(false);
  if (o.chkTree) {
    if (IsRootPath(text) && !deferred) {
      DrawText(state_.CurrentX, state_.CurrentY, text);
      return;
    }
    std::string line;
    if (IsRootPath(text)) {
      line = std::string(text);
    } else {
      line.assign(std::size_t(std::max(0, 4 * listing_.TreeDepth(text))), ' ');
      line += LastComponent(text);
    }
    if (o.chkShade && state_.ShadeCounter % 2 == 1) ShadeBand(state_.CurrentY, 1);
    DrawText(state_.CurrentX, state_.CurrentY, line);
    if (o.chkShade) state_.ShadeCounter += 1;
    return;
  }
  TwoLines lines = SplitToFit(text, m.DirNameWidth, fit, true);
  if (o.chkShade && state_.ShadeCounter % 2 == 1) {
    ShadeBand(state_.CurrentY, lines.wrapped ? 2 : 1);
  }
  DrawText(state_.CurrentX, state_.CurrentY, lines.first);
  if (lines.wrapped) {
    state_.CurrentY += m.LineHeight;
    DrawText(m.TextLeft, state_.CurrentY, lines.second);
  }
  if (o.chkShade) state_.ShadeCounter += 1;
}

void PrintJob::DrawEntry(const FileEntry& entry) {
  const ListingOptions& o = Options();
  const PageMetrics& m = metrics_;
  const Locale& locale = *services_.locale;
  EntryValues values;
  values.shortName = entry.ShortName;
  values.longName = entry.LongName;
  values.typeName = entry.TypeName;
  values.dateText = entry.DateText;
  values.attrText = entry.AttrText;
  values.size = entry.Size;
  int& x = state_.CurrentX;
  if (o.chkShortName) {
    DrawText(x, state_.CurrentY, PrintColumnText(Column::kShortName, values, locale));
    x += m.ShortNameColumnWidth + m.ColumnGap;
  }
  if (o.chkLongName) {
    const std::string longName = PrintColumnText(Column::kLongName, values, locale);
    TwoLines lines = SplitToFit(longName, longNameWidth_, CanvasFit(), true);
    DrawText(x, state_.CurrentY, lines.first);
    if (lines.wrapped) {
      state_.CurrentY += m.LineHeight;
      DrawText(x, state_.CurrentY, lines.second);
    }
    x += longNameWidth_ + m.ColumnGap;
  }
  if (o.chkFileType) {
    DrawText(x, state_.CurrentY, PrintColumnText(Column::kFileType, values, locale));
    x += m.TypeColumnWidth + m.ColumnGap;
  }
  if (o.chkFileSize) {
    const std::string size = SizeText(entry.Size, locale);
    DrawText(x + m.SizeColumnWidth - TextWidth(size), state_.CurrentY, size);
    x += m.SizeColumnWidth + m.ColumnGap;
  }
  if (o.chkFileDate) {
    DrawText(x, state_.CurrentY, PrintColumnText(Column::kDateTime, values, locale));
    x += m.DateColumnWidth + m.ColumnGap;
  }
  if (o.chkFileAttr) {
    DrawText(x, state_.CurrentY, PrintColumnText(Column::kAttributes, values, locale));
  }
}

void PrintJob::DrawDetails(const std::string& folder, const FileEntry& entry) {
  const ListingOptions& o = Options();
  if (!(o.chkVersion || o.chkMP3 || o.chkImage || o.chkMSOffice)) return;
  DetailOptions detailOptions;
  detailOptions.chkVersion = o.chkVersion;
  detailOptions.chkMP3 = o.chkMP3;
  detailOptions.chkImage = o.chkImage;
  detailOptions.chkMSOffice = o.chkMSOffice;
  detailOptions.forPrint = true;
  std::string fullPath = EnsureTrailingBackslash(folder);
  fullPath.append(entry.LongName);
  const std::vector<ShownDetail> details =
      EntryDetails(entry.LongName, fullPath, detailOptions, details_, *services_.locale);
  // A cancel during the reads may have ended the preview document.
  if (host_.CancelRequested()) return;
  for (const ShownDetail& detail : details) {
    state_.CurrentY += metrics_.LineHeight;
    if (state_.CurrentY >= metrics_.BottomLimit) BreakPage();
    DrawText(metrics_.DetailX, state_.CurrentY, PrintDetailText(detail));
  }
}

std::string PrintJob::FitTypeName(const std::string& typeName) {
  // Measured in the body font the column is drawn in, whatever the heading
  // left set.
  TPageMetaFileCanvas& canvas = Canvas();
  const bool bold = canvas.FontBold();
  canvas.SetFontBold(false);
  // Fitted as shown, so that the width is that of what is drawn.
  const std::string shown = ShownText(typeName);
  std::string fitted(FitText(shown, metrics_.TypeColumnWidth, CanvasFit()));
  canvas.SetFontBold(bold);
  return fitted;
}

}  // namespace tabulon
