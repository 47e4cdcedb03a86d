/*
 * Builds the main window on real platform services over a temporary tree. The constructor points
 * HOME and XDG_CONFIG_HOME at the tree's folders before any service is made. OpenWindow makes a
 * new settings store and service table each time, then the window, and waits until the window is
 * exposed, browsing and active; CloseWindow closes and destroys it, so the next OpenWindow reads
 * what that close saved. ModalAnswerer polls for the active modal widget and answers it, so tests
 * can drive code that blocks in a dialog. OptionDifferences and RunProgram support comparisons of
 * option tables and of command-line output.
 */
#include "window_fixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/window/folder_tree_model.h"
#include "details/detail_sources.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "platform/locale.h"
#include "platform/settings_store.h"
#include "platform/text_measurer.h"
#include "platform/volumes.h"
#include "preview/reference_device.h"

extern char** environ;

namespace tabulon::testing {

struct ModalAnswerer::Impl {
  QTimer timer;
};

ModalAnswerer::ModalAnswerer(std::function<void(QDialog&)> onDialog)
    : impl_(std::make_unique<Impl>()) {
  // Every 20 ms the timer checks for a modal widget. The timer lives in impl_, so polling stops
  // when the answerer is destroyed, which keeps the captured this from outliving the object.
  impl_->timer.setInterval(20);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this, onDialog] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages_.append(box->text());
      boxes_.push_back({box->windowTitle(), box->text(), static_cast<int>(box->icon())});
      // Buttons are tried in order: the one set by AnswerBoxesWith if the box has it, then Yes, OK
      // and Close; a box with none of these is accepted. For example, a Yes/No question gets Yes,
      // and a lone OK gets OK.
      QAbstractButton* answer =
          boxAnswer_ != 0 ? box->button(static_cast<QMessageBox::StandardButton>(boxAnswer_))
                          : nullptr;
      if (answer == nullptr) answer = box->button(QMessageBox::Yes);
      if (answer == nullptr) answer = box->button(QMessageBox::Ok);
      if (answer == nullptr) answer = box->button(QMessageBox::Close);
      if (answer != nullptr) {
        answer->click();
      } else {
        box->accept();
      }
      return;
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    // The property keeps a dialog that is still open on later ticks from being handed to onDialog
    // a second time.
    if (dialog == nullptr || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    // Answered from the event loop, not from inside this timer, so that a
    // message box the answer opens is answered in turn.
    QTimer::singleShot(0, dialog, [dialog, onDialog] {
      if (onDialog) {
        onDialog(*dialog);
      } else {
        dialog->reject();
      }
      // A dialog the window keeps (the page header, the save dialog) is
      // answered again the next time it is shown.
      if (!dialog->isVisible()) dialog->setProperty("answered", false);
    });
  });
  impl_->timer.start();
}

ModalAnswerer::~ModalAnswerer() = default;

WindowTest::WindowTest() {
  tree_.AddFolder("home");
  tree_.AddFolder("config");
  // The variables are set before the services below are made, so every service sees the tree's
  // home and settings folders.
  setenv("HOME", Home().c_str(), 1);
  setenv("XDG_CONFIG_HOME", ConfigFolder().c_str(), 1);
  timeZone_ = MakeSystemTimeZone();
  fileSystem_ = MakeRealFileSystem(*timeZone_);
  locale_ = MakeSystemLocale();
  clock_ = MakeSystemClock();
  volumes_ = MakeSystemVolumes();
  measurer_ = MakeTextMeasurer();
  screen_ = std::make_unique<ScreenReferenceDevice>(96);
}

WindowTest::~WindowTest() {
  // The window is destroyed first, while the services, shell and fonts it holds pointers to still
  // exist.
  window_.reset();
}

void WindowTest::MakeServices() {
  // Each window gets a new settings store, so it reads the settings as they were last written,
  // including those of a previous window's close.
  settings_ = MakeSettingsStore();
  Services& s = services_.services;
  s.fileSystem = fileSystem_.get();
  s.timeZone = timeZone_.get();
  s.locale = locale_.get();
  s.clock = clock_.get();
  s.settings = settings_.get();
  s.shell = &shell_;
  s.volumes = volumes_.get();
  services_.fonts = &fonts_;
  services_.measurer = measurer_.get();
  // printer_ is copied here, so a test must set it before OpenWindow for the window to use it.
  services_.printer = printer_;
  services_.screen = screen_.get();
  services_.details = RealDetailSources();
}

TfrmMain& WindowTest::OpenWindow(std::optional<std::string> argument) {
  // Any previous window is destroyed without being closed.
  window_.reset();
  MakeServices();
  window_ = std::make_unique<TfrmMain>(services_, std::move(argument));
  window_->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  // The checks are EXPECTs, not ASSERTs, because this function returns a reference; a failure is
  // reported and the test goes on.
  EXPECT_TRUE(WaitFor([this] { return window_->BrowsingStarted(); }));
  window_->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  return *window_;
}

void WindowTest::CloseWindow() {
  if (!window_) return;
  window_->close();
  window_.reset();
}

void WindowTest::AddFile(const std::string& relative, std::uint64_t size) {
  tree_.AddFileOfSize(relative, size);
  tree_.SetTimes(relative, kStamp, kStamp);
}

// The condition is checked at least once. While it is false, events run for up to 20 ms, then 5 ms
// pass. It returns false only once more than ms milliseconds have elapsed.
bool WindowTest::WaitFor(const std::function<bool()>& condition, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

QStringList WindowTest::TreeChildren(const QString& folder) {
  auto* model = static_cast<FolderTreeModel*>(window_->Dir1->model());
  const QModelIndex parent = model->IndexOfPath(folder);
  QStringList names;
  if (!parent.isValid()) return names;
  // Children may be loaded lazily, so they are fetched before counting. A folder with no node
  // gives an empty list. This works only between OpenWindow and CloseWindow.
  if (model->canFetchMore(parent)) model->fetchMore(parent);
  for (int row = 0; row < model->rowCount(parent); ++row) {
    names.append(model->index(row, 0, parent).data().toString());
  }
  return names;
}

std::unique_ptr<SettingsStore> WindowTest::Settings() const {
  // A separate store from settings_, so it sees only what has been written out.
  return MakeSettingsStore();
}

// The macro needs locals named a, b and differences, and an operator<< for each field, so the
// message can show both values.
#define TABULON_COMPARE(field)                                        \
  if (!(a.field == b.field)) {                                        \
    std::ostringstream text;                                          \
    text << #field << ": [" << a.field << "] vs [" << b.field << "]"; \
    differences.push_back(text.str());                                \
  }

std::vector<std::string> OptionDifferences(const ListingOptions& a, const ListingOptions& b) {
  std::vector<std::string> differences;
  TABULON_COMPARE(txtFilespec)
  TABULON_COMPARE(txtExclude)
  TABULON_COMPARE(cboFontSize)
  TABULON_COMPARE(chkShortName)
  TABULON_COMPARE(chkLongName)
  TABULON_COMPARE(chkFileType)
  TABULON_COMPARE(chkFileSize)
  TABULON_COMPARE(chkFileDate)
  TABULON_COMPARE(chkFileAttr)
  TABULON_COMPARE(chkVersion)
  TABULON_COMPARE(chkMP3)
  TABULON_COMPARE(chkImage)
  TABULON_COMPARE(chkMSOffice)
  TABULON_COMPARE(grpDate)
  TABULON_COMPARE(grpSortField)
  TABULON_COMPARE(grpSortOrder)
  TABULON_COMPARE(grpColumns)
  TABULON_COMPARE(grpOrientation)
  TABULON_COMPARE(chkInclSub)
  TABULON_COMPARE(chkExcludeEmpty)
  TABULON_COMPARE(cboLevels)
  TABULON_COMPARE(chkDirOnly)
  TABULON_COMPARE(chkTree)
  TABULON_COMPARE(chkPageHeader)
  TABULON_COMPARE(chkShade)
  TABULON_COMPARE(chkHidden)
  TABULON_COMPARE(chkDateRange)
  TABULON_COMPARE(txtFromDate)
  TABULON_COMPARE(txtToDate)
  TABULON_COMPARE(cboFont)
  TABULON_COMPARE(exportPanel.chkOpenFile)
  TABULON_COMPARE(exportPanel.chkBorders)
  TABULON_COMPARE(exportPanel.chkShade)
  TABULON_COMPARE(exportPanel.chkNoTotals)
  TABULON_COMPARE(exportPanel.chkFullPath)
  TABULON_COMPARE(exportPanel.grpFullPath)
  return differences;
}

#undef TABULON_COMPARE

int RunProgram(const std::vector<std::string>& args, const std::string& configFolder,
               const std::string& home) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  // The program is found relative to the test's own executable, through the Linux /proc/self/exe
  // link.
  const std::string program =
      (self.parent_path() / "../../src/app/tabulon").lexically_normal().string();
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  // The child gets only this environment, not the test's, so its time zone, locale, clock and
  // settings folder are fixed.
  std::vector<std::string> env = {"SOURCE_DATE_EPOCH=" + std::to_string(kStamp),
                                  "TZ=UTC",
                                  "LC_ALL=en_US.UTF-8",
                                  "XDG_CONFIG_HOME=" + configFolder,
                                  "HOME=" + home,
                                  "QT_QPA_PLATFORM=offscreen",
                                  "XDG_RUNTIME_DIR=" + home,
                                  "PATH=/usr/bin:/bin"};
  std::vector<char*> argp, envp;
  // The pointers point into the strings of argv and env, which must not change until the spawn is
  // done.
  for (std::string& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argp.data(), envp.data()) != 0) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Failing to spawn, or ending by a signal, returns -1; otherwise the child's exit code is
  // returned.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty string.
  text << in.rdbuf();
  return text.str();
}

}  // namespace tabulon::testing
