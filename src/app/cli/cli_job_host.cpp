#include "app/cli/cli_job_host.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <iterator>

#include "platform/code_points.h"
#include "platform/control_chars.h"

namespace tabulon {
namespace {

// Ctrl+C, a terminal hanging up and a polite kill all cancel the job.
constexpr int kCancelSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The one piece of state a signal handler may touch: the signal that came.
volatile sig_atomic_t interrupted = 0;
struct sigaction previousActions[std::size(kCancelSignals)];

void OnInterrupt(int signal) {
  interrupted = signal;
}

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

bool IsFrequent(const std::string& text) {
  return text.rfind(" Processing directory ", 0) == 0 ||
         text.rfind(" Retrieving directory names: ", 0) == 0;
}

// The text cut to the terminal's width, never inside a UTF-8 sequence.
std::string FitToWidth(const std::string& text, int fd) {
  winsize size{};
  std::size_t width = 80;
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) width = size.ws_col;
  // One column stays free, so the line never wraps.
  return std::string(utf8::Left(text, width - 1));
}

}  // namespace

bool IsTerminal(std::FILE* stream) {
  return stream != nullptr && isatty(fileno(stream)) == 1;
}

CliJobHost::CliJobHost(std::FILE* progress) : progress_(progress) {
  interrupted = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int signal : kCancelSignals) sigaddset(&action.sa_mask, signal);
  // A second signal ends the program at once.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (std::size_t i = 0; i < std::size(kCancelSignals); ++i) {
    sigaction(kCancelSignals[i], &action, &previousActions[i]);
  }
}

CliJobHost::~CliJobHost() {
  FinishProgress();
  for (std::size_t i = 0; i < std::size(kCancelSignals); ++i) {
    sigaction(kCancelSignals[i], &previousActions[i], nullptr);
  }
}

bool CliJobHost::CancelRequested() const {
  return cancelRequested_ || interrupted != 0;
}

bool CliJobHost::Interrupted() const {
  return interrupted != 0;
}

int CliJobHost::InterruptExitStatus() const {
  return 128 + (interrupted != 0 ? int(interrupted) : SIGINT);
}

void CliJobHost::SetStatus(int panel, const std::string& text) {
  if (progress_ == nullptr || panel != 0) return;
  auto now = std::chrono::steady_clock::now();
  if (IsFrequent(text) && lineOpen_ && now - lastShown_ < kProgressInterval) return;
  lastShown_ = now;
  std::string line = "\r\033[K" + FitToWidth(text, fileno(progress_));
  std::fputs(line.c_str(), progress_);
  std::fflush(progress_);
  lineOpen_ = !text.empty();
}

void CliJobHost::UnreadableFolder(const std::string& path, const std::string& reason) {
  // On a line of its own, below the progress line if one is showing.
  FinishProgress();
  const std::string line = "tabulon: cannot read \"" + ShownText(path) + "\": " + reason + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void CliJobHost::FinishProgress() {
  if (progress_ != nullptr && lineOpen_) {
    std::fputs("\n", progress_);
    std::fflush(progress_);
  }
  lineOpen_ = false;
}

}  // namespace tabulon
