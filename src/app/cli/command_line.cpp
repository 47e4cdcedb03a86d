#include "app/cli/command_line.h"

#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_export.h"
#include "app/cli/cli_job_host.h"
#include "app/cli/cli_options.h"
#include "app/cli/headless_job.h"
#include "app/cli/headless_pdf.h"
#include "app/cli/headless_print.h"
#include "app/host_services.h"
#include "app/window/run_window.h"
#include "listing/listing_settings.h"
#include "platform/file_system.h"
#include "preview/reference_device.h"

namespace tabulon {
namespace {

constexpr int kExitBadCommandLine = 2;

int BadCommandLine(const std::string& message) {
  std::fprintf(stderr, "tabulon: %s\n\n%s", message.c_str(), UsageText());
  return kExitBadCommandLine;
}

// A path made absolute, without a trailing "/" (the root keeps it); links are
// not resolved, so the listing names the folder as the user did.
std::string AbsolutePath(const std::string& folder) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(folder, error);
  if (error) path = folder;
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Qt's notes about the session (a missing XDG_RUNTIME_DIR and the like) are
// no business of a listing's user; real warnings still reach standard error.
void FilterQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (message.startsWith(QLatin1String("QStandardPaths:"))) return;
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Fonts and the shell need a QGuiApplication; a display is never required.
// The offscreen platform serves unless the user asked to open the file and a
// display is there to open it on.
std::unique_ptr<QGuiApplication> MakeGuiApplication(bool wantsDisplay, char* programName) {
  const bool haveDisplay =
      std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && !(wantsDisplay && haveDisplay)) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  qInstallMessageHandler(FilterQtMessages);
  static int qtArgc = 1;
  static char* qtArgv[] = {programName, nullptr};
  return std::make_unique<QGuiApplication>(qtArgc, qtArgv);
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedCommandLine parsed;
  if (auto error = ParseArguments(args, parsed)) return BadCommandLine(*error);
  if (parsed.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (parsed.version) {
    std::printf("tabulon %s\n", TABULON_VERSION);
    return 0;
  }
  if (parsed.exportFile.empty() && parsed.pdfFile.empty() && !parsed.print) {
    // Without a job: the desktop program, on the folder or file given.
    if (!parsed.settings.empty() || parsed.open || parsed.defaults || parsed.type) {
      return BadCommandLine("the listing options go with --export, --pdf or --print");
    }
    if (parsed.positionals.size() > 1) {
      return BadCommandLine("one FOLDER-OR-FILE only, not also \"" + parsed.positionals[1] + "\"");
    }
    return RunWindow(argv[0], parsed.positionals.empty()
                                  ? std::nullopt
                                  : std::optional<std::string>(parsed.positionals[0]));
  }
  if (parsed.positionals.empty()) return BadCommandLine("FOLDER is missing");
  if (parsed.positionals.size() > 1) {
    return BadCommandLine("one FOLDER only, not also \"" + parsed.positionals[1] + "\"");
  }

  std::unique_ptr<QGuiApplication> app = MakeGuiApplication(parsed.open, argv[0]);

  HostServices hostServices;
  const Services& services = hostServices.Lend();

  const std::string folder = AbsolutePath(parsed.positionals[0]);
  if (!services.fileSystem->IsDirectory(folder)) {
    return BadCommandLine("\"" + parsed.positionals[0] + "\" is not a folder");
  }

  HeadlessJob job;
  if (!parsed.defaults) {
    LoadListingOptions(*services.settings, hostServices.Fonts(), job.options);
    LoadExportOptions(*services.settings, job.options.exportPanel);
  }
  if (auto error = ApplySettings(parsed, *services.locale, job.options)) {
    return BadCommandLine(*error);
  }
  job.folder = folder;
  job.openFile = parsed.open;
  job.services = services;
  job.details = hostServices.Details();

  CliJobHost host(IsTerminal(stderr) ? stderr : nullptr);
  if (parsed.print) {
    const PrintTarget target{parsed.printer, parsed.copies.value_or(1)};
    std::string error;
    std::unique_ptr<ReferenceDevice> printer = FindTargetPrinter(target, error);
    if (!printer) {
      std::fprintf(stderr, "tabulon: %s\n", error.c_str());
      return 1;
    }
    return RunHeadlessPrint(job, printer.get(), target, host);
  }
  if (!parsed.pdfFile.empty()) {
    job.outputFile = parsed.pdfFile;
    return RunHeadlessPdf(job, host);
  }
  // Absolute, so that the shell can open it and messages name it whole.
  job.outputFile = AbsolutePath(parsed.exportFile);
  job.format = ChooseExportFormat(parsed);
  return RunHeadlessExport(job, host);
}

}  // namespace tabulon
