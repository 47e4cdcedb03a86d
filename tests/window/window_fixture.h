// The main window under test: real services over a temporary tree (home
// folder and settings included), a shell that only records, a fixed font
// list, and helpers that answer the window's modal dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/window_services.h"
#include "support/fake_font_catalog.h"
#include "support/fake_shell.h"
#include "support/temp_tree.h"

class QDialog;
class QWidget;

namespace tabulon {

class Clock;
class FileSystem;
class Locale;
class SettingsStore;
class TextMeasurer;
class TimeZone;
class Volumes;
class ReferenceDevice;
class PrinterReferenceDevice;

namespace testing {

constexpr std::int64_t kStamp = 1072883100;  // 2003-12-31 15:05 UTC

// A message box as the user saw it.
struct SeenBox {
  QString title;
  QString text;
  int icon = 0;  // QMessageBox::Icon
};

// Answers the modal dialogs that open while it lives: a message box is read
// and closed with Yes or OK (or the button set by AnswerBoxesWith); a file
// dialog and any other dialog go to `onDialog`, which must close them.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(QDialog&)> onDialog = {});
  ~ModalAnswerer();
  const QStringList& Messages() const { return messages_; }
  const std::vector<SeenBox>& Boxes() const { return boxes_; }
  // A QMessageBox::StandardButton; 0 goes back to Yes, else OK.
  void AnswerBoxesWith(int button) { boxAnswer_ = button; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  QStringList messages_;
  std::vector<SeenBox> boxes_;
  int boxAnswer_ = 0;
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  // A new window on the tree's home folder (or the argument given), with
  // the settings stored under the tree. Shown and exposed.
  TfrmMain& OpenWindow(std::optional<std::string> argument = std::nullopt);
  // Closes the window as the user would, and destroys it.
  void CloseWindow();
  TfrmMain& Window() { return *window_; }

  // A file dated kStamp.
  void AddFile(const std::string& relative, std::uint64_t size);
  std::string Home() const { return tree_.Path("home"); }
  std::string ConfigFolder() const { return tree_.Path("config"); }

  // Lets events run until the condition holds (at most `ms`).
  static bool WaitFor(const std::function<bool()>& condition, int ms = 5000);

  // The visible child folder names under the node that shows `folder` in
  // Dir1.
  QStringList TreeChildren(const QString& folder);

  // The window's settings as another run would read them.
  std::unique_ptr<SettingsStore> Settings() const;

  TempTree tree_;
  FakeShell shell_;
  // The printer the window's jobs record against; none unless a test sets
  // one before OpenWindow.
  PrinterReferenceDevice* printer_ = nullptr;
  FakeFontCatalog fonts_{{"Arial", "Courier New", "DejaVu Sans", "Times New Roman"}};

 private:
  void MakeServices();

  std::unique_ptr<TimeZone> timeZone_;
  std::unique_ptr<FileSystem> fileSystem_;
  std::unique_ptr<Locale> locale_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<Volumes> volumes_;
  std::unique_ptr<TextMeasurer> measurer_;
  std::unique_ptr<ReferenceDevice> screen_;
  WindowServices services_;
  std::unique_ptr<TfrmMain> window_;
};

// Every field of both option tables that differs, by name; empty when none.
std::vector<std::string> OptionDifferences(const ListingOptions& a, const ListingOptions& b);

// Runs the real program with the tests' time zone, locale, clock and the
// given settings folder; returns its exit status.
int RunProgram(const std::vector<std::string>& args, const std::string& configFolder,
               const std::string& home);

std::string ReadWholeFile(const std::string& path);

}  // namespace testing
}  // namespace tabulon
