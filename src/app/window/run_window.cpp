#include "app/window/run_window.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/window/button_pictures.h"
#include "app/window/main_window.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_services.h"

namespace tabulon {
namespace {

constexpr int kExitNoDisplay = 2;
constexpr int kHintShowDelay = 200;    // ms before a hint shows
constexpr int kHintHideDelay = 32000;  // ms before it goes

// The hint timings of the program.
class HintStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return kHintShowDelay;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// The application object, which also reports what no handler caught: the
// message goes to a message box and standard error, and the program goes on.
class TabulonApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      if (event->type() == QEvent::ToolTip && receiver->isWidgetType()) {
        // Hints stay up for 32 seconds, however long their text.
        auto* widget = static_cast<QWidget*>(receiver);
        if (!widget->toolTip().isEmpty()) {
          const auto* help = static_cast<QHelpEvent*>(event);
          QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), kHintHideDelay);
          return true;
        }
      }
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      Report(error.what());
    } catch (...) {
      Report("unexpected error");
    }
    return false;
  }

 private:
  static void Report(const std::string& message) {
    std::fprintf(stderr, "tabulon: %s\n", message.c_str());
    std::fflush(stderr);
    ShowError(activeWindow(), QString::fromStdString(message));
  }
};

// Qt's notes about the session (a missing XDG_RUNTIME_DIR and the like) are
// no business of the user; real warnings still reach standard error.
void FilterQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (message.startsWith(QLatin1String("QStandardPaths:"))) return;
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool HaveDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') {
    const std::string name(platform);
    if (name.rfind("xcb", 0) == 0) return IsSet("DISPLAY");
    if (name.rfind("wayland", 0) == 0) return IsSet("WAYLAND_DISPLAY");
    return true;  // offscreen, vnc, eglfs and the like need no display server
  }
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

int RunWindow(char* programName, const std::optional<std::string>& startArgument) {
  if (!HaveDisplay()) {
    std::fputs(
        "tabulon: no display to open the window on; without one, run a job with "
        "\"tabulon --export FILE FOLDER\" or \"tabulon --pdf FILE FOLDER\"\n",
        stderr);
    return kExitNoDisplay;
  }
  qInstallMessageHandler(FilterQtMessages);
  // Qt sees only the program's name: a folder argument is never taken for
  // one of Qt's own options.
  static int qtArgc = 1;
  static char* qtArgv[] = {programName, nullptr};
  TabulonApplication app(qtArgc, qtArgv);
  QApplication::setOrganizationName(QStringLiteral("Veltro"));
  QApplication::setApplicationName(QStringLiteral("Tabulon"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tabulon"));
  QApplication::setDesktopFileName(QStringLiteral("tabulon"));
  QApplication::setStyle(new HintStyle());
  QApplication::setWindowIcon(ButtonPicture(Picture::kProgram));

  DesktopServices services;
  TfrmMain frmMain(services.View(), startArgument);
  frmMain.show();
  return app.exec();
}

}  // namespace tabulon
