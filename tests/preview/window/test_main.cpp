// The widget tests run in one QApplication on the offscreen platform (96
// dots per inch), with the Fusion style so that sizes are the same everywhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform says this of every window it shows.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
  defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The print dialog asks CUPS for printers: never the machine's own.
  setenv("CUPS_SERVER", "/nonexistent/tabulon-test-cups.sock", 1);
  defaultHandler = qInstallMessageHandler(QuietHandler);
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
