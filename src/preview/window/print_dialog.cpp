#include "preview/window/print_dialog.h"

#include <QAbstractPrintDialog>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <algorithm>

#include "preview/printer_device.h"

namespace tabulon {
namespace {

// Where Qt keeps the options it hands to CUPS with a job (name, value, name,
// value ...).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Removes the CUPS "page-ranges" option the dialog may have set, so that a
// range the recorder prints itself is not cut a second time by CUPS.
void DropCupsPageRanges(QPrinter& printer) {
  QPrintEngine* engine = printer.printEngine();
  if (engine == nullptr) return;
  const QStringList options = engine->property(kCupsOptions).toStringList();
  QStringList kept;
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] == QLatin1String("page-ranges")) continue;
    kept << options[i] << options[i + 1];
  }
  if (kept.size() != options.size()) engine->setProperty(kCupsOptions, kept);
}

}  // namespace

QtPrintDialog::QtPrintDialog(PrinterReferenceDevice& device, QWidget* parent)
    : printer_(device.Printer()), parent_(parent), device_(&device) {}

bool QtPrintDialog::Execute(int minPage, int maxPage, PrintDialogChoice& choice) {
  printer_.setPrintRange(QPrinter::AllPages);
  printer_.setFromTo(0, 0);
  printer_.setCopyCount(1);
  DropCupsPageRanges(printer_);
  QPrintDialog dialog(&printer_, parent_);
  // The page range and the page size on top of what the dialog offers by
  // itself, printing to a PDF file among it.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setMinMax(minPage, maxPage);
  printer_.setFromTo(choice.fromPage, choice.toPage);
  if (dialog.exec() != QDialog::Accepted) return false;

  const QPageRanges ranges = printer_.pageRanges();
  choice.pageRange = false;
  if (printer_.printRange() == QPrinter::PageRange && !ranges.isEmpty()) {
    if (ranges.toRangeList().size() == 1) {
      // One range: the recorder prints just those pages.
      choice.pageRange = true;
      choice.fromPage = std::clamp(ranges.firstPage(), minPage, maxPage);
      choice.toPage = std::clamp(ranges.lastPage(), choice.fromPage, maxPage);
      DropCupsPageRanges(printer_);
    }
    // Several ranges ("1-2,5") are only offered for CUPS printers, which
    // pick the pages themselves: the whole document goes to them.
  }
  choice.copies = std::max(printer_.copyCount(), 1);
  choice.device = device_;
  // The recorder prints the range and makes one job per copy itself; the
  // printer must not repeat either.
  printer_.setPrintRange(QPrinter::AllPages);
  printer_.setPageRanges(QPageRanges());
  printer_.setCopyCount(1);
  return true;
}

}  // namespace tabulon
