// What the fuzz targets do with a reader's results: the detail texts the
// listing makes of them, through EntryDetails as a listing calls it, and
// every rendering of those texts (paper, plain text, comma-delimited, HTML).
#pragma once

#include <string>
#include <vector>

#include "details/column_text.h"
#include "details/detail_sources.h"
#include "details/detail_text.h"
#include "support/fake_locale.h"

namespace tabulon::fuzzing {

// The details of a file of this name with every detail option checked, as
// the sources give them, rendered for every output. The results are kept
// where the optimizer cannot drop the work.
inline void RenderDetails(const std::string& longName, const DetailSources& sources) {
  static const testing::FakeLocale locale;
  DetailOptions options;
  options.chkVersion = options.chkMP3 = options.chkImage = options.chkMSOffice = true;
  std::size_t total = 0;
  for (const bool forPrint : {false, true}) {
    options.forPrint = forPrint;
    const std::vector<ShownDetail> details =
        EntryDetails(longName, "/fuzz/" + longName, options, sources, locale);
    EntryValues values;
    values.shortName = longName;
    values.longName = longName;
    values.dateText = "12/31/2003  3:05pm";
    values.attrText = "   A";
    values.size = 1234;
    ShownColumns shown;
    shown.shortName = shown.fileType = true;
    for (const ShownDetail& detail : details) {
      total += PrintDetailText(detail).size() + HtmlDetailRow(detail).size();
    }
    for (const std::string& line : PlainTextEntryLines(values, shown, details, locale)) {
      total += line.size();
    }
    total += CsvEntryRow(values, shown, "/fuzz", CsvPathOption::kSeparate, details).size();
  }
  static volatile std::size_t sink;
  sink = total;
}

}  // namespace tabulon::fuzzing
