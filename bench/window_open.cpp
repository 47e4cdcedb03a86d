// Start to first paint of the main window: the program's set-up of the
// window (services, options, font list, folder tree), shown, until its first
// paint has been flushed; then until the starting folder is selected and its
// files are listed. Prints the milliseconds since TABULON_BENCH_T0
// (nanoseconds since 1970, taken by the caller just before starting this
// program), else since main().
//   bench_window_open [FOLDER-OR-FILE]
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "app/window/main_window.h"
#include "app/window/window_services.h"

namespace {

double NowNs() {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count());
}

// Notes the first paint of any widget of the window; the paint is done and
// flushed once the event loop is back.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(std::function<void()> done) : done_(std::move(done)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
      seen_ = true;
      QTimer::singleShot(0, done_);
    }
    return false;
  }

 private:
  std::function<void()> done_;
  bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const double start = NowNs();
  const char* given = std::getenv("TABULON_BENCH_T0");
  const double t0 = given != nullptr ? std::atof(given) : start;
  static int qtArgc = 1;
  static char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("Tabulon"));
  const double appReady = NowNs();

  tabulon::DesktopServices services;
  std::optional<std::string> argument;
  if (argc > 1) argument = argv[1];
  tabulon::TfrmMain window(services.View(), argument);
  const double windowReady = NowNs();

  double painted = 0;
  QTimer browsing;
  browsing.setInterval(1);
  QObject::connect(&browsing, &QTimer::timeout, [&] {
    if (!window.BrowsingStarted()) return;
    const double listed = NowNs();
    std::printf(
        "first_paint_ms %.1f files_listed_ms %.1f process_start_ms %.1f "
        "application_ms %.1f window_ms %.1f show_to_paint_ms %.1f files %lld\n",
        (painted - t0) / 1e6, (listed - t0) / 1e6, (start - t0) / 1e6, (appReady - start) / 1e6,
        (windowReady - appReady) / 1e6, (painted - windowReady) / 1e6,
        static_cast<long long>(window.FileNames().size()));
    QApplication::quit();
  });
  FirstPaint filter([&] {
    painted = NowNs();
    browsing.start();
  });
  app.installEventFilter(&filter);
  window.show();
  return app.exec();
}
