// The heading block at the top of every printed page: the folder and its
// masks, the date range, the page number with the job time and the sort,
// the options line and the page header.
#include <optional>
#include <string>

#include "platform/control_chars.h"
#include "preview/page_canvas.h"
#include "print/print_job.h"
#include "print/text_fit.h"

namespace tabulon {
namespace {

constexpr std::string_view kFiveBlanks = "     ";

}  // namespace

void PrintJob::PrintHeadingBlock() {
  const ListingOptions& o = Options();
  const PageMetrics& m = metrics_;
  state_.PageNumber += 1;
  state_.CurrentX = m.TextLeft;
  state_.CurrentY = m.TextTop;
  SetBold(true);
  const WidthOf widthOf = CanvasWidths();

  // The folder, the masks, the typed dates, the disk label and the page
  // header are shown with "?" for each control character, before the folder
  // line is measured.
  const std::string folderLine = ShownText("Directory of " + listing_.RootSpec());
  TwoLines folder = SplitToWidth(folderLine, m.TextAreaWidth, widthOf, false);
  DrawText(state_.CurrentX, state_.CurrentY, folder.first);
  if (folder.wrapped) {
    state_.CurrentY += m.LineHeight;
    DrawText(m.TextLeft, state_.CurrentY, folder.second);
  }
  if (!o.txtExclude.empty()) {
    state_.CurrentY += m.LineHeight;
    DrawText(m.TextLeft, state_.CurrentY, ShownText("(Excluding " + o.txtExclude + ")"));
  }
  state_.CurrentY += m.LineHeight;
  if (std::optional<std::string> range = listing_.DateRangeText()) {
    DrawText(m.TextLeft, state_.CurrentY, ShownText(*range));
    state_.CurrentY += m.LineHeight;
  }
  std::string pageLine = "Page " + std::to_string(state_.PageNumber);
  pageLine += kFiveBlanks;
  pageLine += listing_.JobTimeText();
  if (o.chkDirOnly) {
    pageLine += "     Directories only";
  } else {
    pageLine += "     Sorted by " + listing_.SortFieldCaption();
  }
  DrawText(m.TextLeft, state_.CurrentY, pageLine);
  state_.CurrentY += m.LineHeight;
  DrawText(m.TextLeft, state_.CurrentY, ShownText(listing_.FilesOptionsText(kFiveBlanks)));
  if (std::optional<std::string> header = listing_.PageHeaderText()) {
    state_.CurrentY += m.LineHeight;
    DrawText(m.TextLeft, state_.CurrentY, ShownText(*header));
  }
  state_.CurrentY += 2 * m.LineHeight;
  SetBold(false);
  state_.CurrentX = m.TextLeft;
}

}  // namespace tabulon
