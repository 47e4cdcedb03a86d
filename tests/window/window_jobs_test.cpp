// The jobs started from the main window: the checks before a job, the export
// as the command line writes it, cancelling, and errors.
#include <fcntl.h>
#include <unistd.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <filesystem>

#include "app/window/caption_button.h"
#include "app/window/folder_tree_model.h"
#include "app/window/radio_group.h"
#include "app/window/status_panels.h"
#include "app/window/window_jobs.h"
#include "platform/settings_store.h"
#include "preview/page_record.h"
#include "preview/preview_printer.h"
#include "support/deep_tree.h"
#include "window_fixture.h"

namespace tabulon::testing {
namespace {

class WindowJobsTest : public WindowTest {
 protected:
  // home/Data with two files and a subfolder, all dated kStamp.
  void MakeData() {
    AddFile("home/Data/a.txt", 1000);
    AddFile("home/Data/b.txt", 2000);
    AddFile("home/Data/notes.md", 300);
    AddFile("home/Data/Sub/c.txt", 500);
    AddFile("home/Data/.hidden.txt", 5);
  }
  std::string Data() const { return Home() + "/Data"; }

  // Many folders, so that a job lets events through many times.
  void MakeBigData() {
    for (int folder = 0; folder < 40; ++folder) {
      for (int file = 0; file < 15; ++file) {
        AddFile(
            "home/Big/folder" + std::to_string(folder) + "/file" + std::to_string(file) + ".txt",
            100);
      }
    }
  }

  // A press on the status bar's second panel, as the mouse makes it.
  void PressCancelPanel() {
    StatusPanels* bar = Window().Status1;
    QTest::mousePress(bar, Qt::LeftButton, {},
                      QPoint(bar->PanelWidth(0) + bar->PanelWidth(1) / 2, bar->height() / 2));
  }

  // Answers the save dialog with a file and a file type (1 to 3), and the
  // page header dialog with `header`.
  static std::function<void(QDialog&)> SaveAs(const std::string& file, int filterIndex,
                                              QString header = {}) {
    return [file, filterIndex, header](QDialog& dialog) {
      if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        // As a user types it into the file name box.
        files->selectNameFilter(files->nameFilters().at(filterIndex - 1));
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(file));
        static_cast<QDialog*>(files)->accept();  // the file dialog's own checks run
        return;
      }
      if (auto* text = dialog.findChild<QLineEdit*>("txtPageHeader")) text->setText(header);
      dialog.accept();
    };
  }

  // Clicks Preview and closes every window that opens with its Close
  // button or by rejecting it; returns the class names of those windows.
  static QStringList PreviewAndClose(TfrmMain& w) {
    QStringList shown;
    ModalAnswerer answerer([&](QDialog& dialog) {
      shown.append(QString::fromLatin1(dialog.metaObject()->className()));
      if (auto* close = dialog.findChild<QToolButton*>(QStringLiteral("SpeedButton4"))) {
        close->click();
      } else {
        dialog.reject();
      }
    });
    QTest::mouseClick(w.cmdPreview, Qt::LeftButton);
    return shown;
  }

  static bool AnyPageText(const TPreviewPrinter& printer, std::string_view start) {
    for (int page = 0; page < printer.PageCount(); ++page) {
      for (const PageText& text : printer.Pages(page).Texts()) {
        if (text.text.rfind(start, 0) == 0) return true;
      }
    }
    return false;
  }
};

TEST_F(WindowJobsTest, BlankIncludeBoxStopsPrintAndPreviewWithTheMessage) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  for (QPushButton* button : std::initializer_list<QPushButton*>{w.cmdPrint, w.cmdPreview}) {
    for (const char* include : {"", "    "}) {
      SCOPED_TRACE(button->text().toStdString() + " [" + include + "]");
      w.txtFilespec->setText(QString::fromLatin1(include));
      w.txtExclude->setText(" *.md ");
      ModalAnswerer answerer;
      QTest::mouseClick(button, Qt::LeftButton);
      EXPECT_EQ(answerer.Messages(),
                QStringList{"The Include Files box cannot be blank.\n\nIf you have checked the "
                            "List Directories Only option,\nyou must still enter *.* in this box "
                            "or else nothing will be printed."});
      // Nothing else: no trimming, no status, no document.
      EXPECT_EQ(w.txtFilespec->text(), QString::fromLatin1(include));
      EXPECT_EQ(w.txtExclude->text(), " *.md ");
      EXPECT_EQ(w.Status1->PanelText(0), "");
      EXPECT_EQ(w.Status1->PanelText(1), "");
      EXPECT_EQ(w.Preview1().PageCount(), 0);
    }
  }
  EXPECT_TRUE(shell_.OpenedPaths().empty());
}

// The top node is no folder: no job starts, and the print job has trimmed
// the mask boxes before it found out.
TEST_F(WindowJobsTest, TheTopNodeIsRefusedBeforeAnyDialog) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  w.Dir1->setCurrentIndex(static_cast<FolderTreeModel*>(w.Dir1->model())->TopIndex());
  w.txtFilespec->setText("  *.txt ");
  w.txtExclude->setText(" b* ");
  bool dialogShown = false;
  ModalAnswerer answerer([&](QDialog& dialog) {
    dialogShown = true;
    dialog.reject();
  });
  QTest::mouseClick(w.cmdExport, Qt::LeftButton);
  QTest::mouseClick(w.cmdPreview, Qt::LeftButton);
  const QString message = "A directory must be selected - You cannot select Computer";
  EXPECT_EQ(answerer.Messages(), (QStringList{message, message}));
  EXPECT_FALSE(dialogShown);
  EXPECT_EQ(w.txtFilespec->text(), "*.txt");
  EXPECT_EQ(w.txtExclude->text(), "b*");
  EXPECT_EQ(w.Preview1().PageCount(), 0);
}

// An export made in the window holds the same bytes as the command line's
// with the same options; the chosen file type decides the format.
TEST_F(WindowJobsTest, ExportWritesWhatTheCommandLineWrites) {
  MakeData();
  struct Case {
    int filterIndex;
    const char* file;
    const char* type;
  };
  const std::vector<Case> cases = {
      {1, "listing.txt", "txt"},
      {2, "listing.csv", "csv"},
      {3, "listing.txt", "html"},  // HTML, whatever the name says
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    shell_ = FakeShell();
    const std::string file = tree_.Path(std::string("out-") + c.type + "-" + c.file);
    TfrmMain& w = OpenWindow(Data());
    // A user's changes: short names shown, sorted by size, descending,
    // markdown left out.
    QTest::mouseClick(w.chkShortName, Qt::LeftButton, {}, QPoint(6, w.chkShortName->height() / 2));
    w.grpSortField->Button(4)->click();
    w.grpSortOrder->Button(1)->click();
    QTest::keyClicks(w.txtExclude, "*.md");
    {
      ModalAnswerer answerer(SaveAs(file, c.filterIndex));
      QTest::mouseClick(w.cmdExport, Qt::LeftButton);
      EXPECT_TRUE(answerer.Messages().isEmpty()) << answerer.Messages().join("|").toStdString();
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(shell_.OpenedPaths(), std::vector<std::string>{file});  // opened after creating
    EXPECT_EQ(w.Status1->PanelText(0), "");
    EXPECT_EQ(w.Status1->PanelText(1), "");
    CloseWindow();  // saves the options the command line reads

    const std::string reference = tree_.Path(std::string("cli-") + c.type);
    ASSERT_EQ(RunProgram({"--export", reference, "--type", c.type, Data()}, ConfigFolder(), Home()),
              0);
    const std::string written = ReadWholeFile(file);
    EXPECT_EQ(written, ReadWholeFile(reference));
    EXPECT_NE(written.find("a.txt"), std::string::npos);
    EXPECT_EQ(written.find("notes.md"), std::string::npos);
    if (std::string(c.type) == "html") {
      EXPECT_EQ(written.rfind("<", 0), 0u);
    }
    std::filesystem::remove_all(ConfigFolder() + "/Veltro");
  }
}

// The page header dialog comes before the save dialog, and its text goes
// into the listing.
TEST_F(WindowJobsTest, PageHeaderIsAskedBeforeTheFile) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  w.chkPageHeader->setChecked(true);
  const std::string file = tree_.Path("header.txt");
  std::vector<QString> titles;
  auto answer = SaveAs(file, 1, "  Inventory of the data folder");
  ModalAnswerer answerer([&](QDialog& dialog) {
    titles.push_back(dialog.windowTitle());
    answer(dialog);
  });
  QTest::mouseClick(w.cmdExport, Qt::LeftButton);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0], "Page Header");
  EXPECT_NE(ReadWholeFile(file).find("\r\n  Inventory of the data folder\r\n"), std::string::npos);
  EXPECT_EQ(w.ReadControls().txtPageHeader, "  Inventory of the data folder");
}

// The job's adjusted sort field and trimmed masks show in the window and
// are saved with the options.
TEST_F(WindowJobsTest, WhatAJobChangesShowsAndIsSaved) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  w.grpSortField->SetItemIndex(0);  // Short Name, but the column is not shown
  w.txtFilespec->setText(" *.txt  ");
  QStringList shown = PreviewAndClose(w);
  EXPECT_EQ(w.grpSortField->ItemIndex(), 1);
  EXPECT_EQ(w.txtFilespec->text(), "*.txt");
  EXPECT_EQ(shown, QStringList{"tabulon::TPreviewForm"});
  CloseWindow();
  auto store = Settings();
  EXPECT_EQ(store->ReadInteger("SortField"), 1);
  EXPECT_EQ(store->ReadText("IncludeFiles"), "*.txt");
}

// A preview cancelled by a press on the Cancel panel or by Esc: the
// cancel text, no totals drawn, no preview shown.
TEST_F(WindowJobsTest, CancellingAPreview) {
  MakeBigData();
  TfrmMain& w = OpenWindow(Home() + "/Big");
  struct Way {
    const char* what;
    std::function<void()> cancel;
  };
  const std::vector<Way> ways = {
      {"press on the Cancel panel", [this] { PressCancelPanel(); }},
      {"Esc", [&w] { QTest::keyClick(&w, Qt::Key_Escape); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    bool cancelledInJob = false;
    bool secondJobBlocked = false;
    QString cancelPanel;
    QTimer::singleShot(0, &w, [&] {
      cancelledInJob = w.JobRunning();
      cancelPanel = w.Status1->PanelText(1);
      // No second job starts inside this one.
      secondJobBlocked = !w.cmdExport->isEnabled() && !w.cmdPrint->isEnabled();
      w.cmdPrintClick(w.cmdPrint);
      w.cmdExportClick();
      way.cancel();
    });
    QStringList shown;
    ModalAnswerer answerer([&](QDialog& dialog) {
      shown.append(QString::fromLatin1(dialog.metaObject()->className()));
      dialog.reject();
    });
    QTest::mouseClick(w.cmdPreview, Qt::LeftButton);
    EXPECT_EQ(shown, QStringList());  // no preview window
    EXPECT_TRUE(cancelledInJob);
    EXPECT_TRUE(secondJobBlocked);
    EXPECT_EQ(cancelPanel, " Cancel");
    EXPECT_EQ(w.Status1->PanelText(0), " Preview canceled");
    EXPECT_EQ(w.Status1->PanelText(1), "");
    EXPECT_FALSE(w.Preview1().Printing());
    EXPECT_FALSE(AnyPageText(w.Preview1(), "Total:"));
    EXPECT_FALSE(w.JobRunning());
    EXPECT_TRUE(w.cmdPreview->isEnabled());
  }
}

// Print ends in the print dialog; a cancelled dialog prints nothing and
// leaves the status bar clear.
TEST_F(WindowJobsTest, PrintEndsInThePrintDialog) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  QStringList dialogs;
  ModalAnswerer answerer([&](QDialog& dialog) {
    dialogs.append(QString::fromLatin1(dialog.metaObject()->className()));
    dialog.reject();
  });
  QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
  EXPECT_EQ(dialogs, QStringList{"QPrintDialog"});
  EXPECT_TRUE(AnyPageText(w.Preview1(), "Total:"));
  EXPECT_EQ(w.Status1->PanelText(0), "");
  EXPECT_EQ(w.Status1->PanelText(1), "");
  EXPECT_TRUE(shell_.OpenedPaths().empty());
}

// Preview ends in the preview window: modal over the main window, captioned
// with the printer's Title, on the first of the recorded pages; its "&Print"
// shows the print dialog over it and the window stays; closing it leaves the
// pages and a clear status bar.
TEST_F(WindowJobsTest, PreviewEndsInThePreviewWindow) {
  for (int file = 0; file < 120; ++file)
    AddFile("home/Long/file" + std::to_string(file) + ".txt", 10);
  TfrmMain& w = OpenWindow(Home() + "/Long");
  struct Seen {
    QString className, title, page, printParent;
    bool modal = false, mainParent = false, stillOpen = false;
  } seen;
  ModalAnswerer answerer([&](QDialog& dialog) {
    if (qobject_cast<QPrintDialog*>(&dialog) != nullptr) {
      seen.printParent = QString::fromLatin1(dialog.parentWidget()->metaObject()->className());
      dialog.reject();
      return;
    }
    seen.className = QString::fromLatin1(dialog.metaObject()->className());
    seen.title = dialog.windowTitle();
    seen.modal = dialog.isModal();
    seen.mainParent = dialog.parentWidget() == &w;
    seen.page = dialog.findChild<QLabel*>(QStringLiteral("CurPageLabel"))->text();
    dialog.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    seen.stillOpen = dialog.isVisible();
    dialog.findChild<QToolButton*>(QStringLiteral("SpeedButton4"))->click();
  });
  QTest::mouseClick(w.cmdPreview, Qt::LeftButton);
  const int pages = w.Preview1().PageCount();
  ASSERT_GE(pages, 2);
  EXPECT_EQ(seen.className, "tabulon::TPreviewForm");
  EXPECT_EQ(seen.title, "Tabulon - Preview");
  EXPECT_TRUE(seen.modal);
  EXPECT_TRUE(seen.mainParent);
  EXPECT_EQ(seen.page, QStringLiteral("Page 1 of %1").arg(pages));
  EXPECT_EQ(seen.printParent, "tabulon::TPreviewForm");
  EXPECT_TRUE(seen.stillOpen);
  EXPECT_TRUE(AnyPageText(w.Preview1(), "Total:"));
  EXPECT_EQ(w.Status1->PanelText(0), "");
  EXPECT_EQ(w.Status1->PanelText(1), "");
  EXPECT_FALSE(w.JobRunning());
  EXPECT_TRUE(shell_.OpenedPaths().empty());
}

// Closing the window during a job cancels the job, saves the options and
// closes.
TEST_F(WindowJobsTest, ClosingDuringAJobCancelsSavesAndCloses) {
  MakeBigData();
  TfrmMain& w = OpenWindow(Home() + "/Big");
  w.chkShortName->setChecked(true);
  QTimer::singleShot(0, &w, [&w] { w.close(); });
  EXPECT_EQ(PreviewAndClose(w), QStringList());
  EXPECT_EQ(w.Status1->PanelText(0), " Preview canceled");
  EXPECT_TRUE(WaitFor([&w] { return !w.isVisible(); }));
  EXPECT_EQ(Settings()->ReadInteger("ShortName"), 1);
}

// Between jobs the Cancel panel is empty and a press on it does nothing.
TEST_F(WindowJobsTest, APressOnTheCancelPanelBetweenJobsDoesNothing) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  PressCancelPanel();
  EXPECT_EQ(w.Status1->PanelText(0), "");
  EXPECT_EQ(w.Status1->PanelText(1), "");

  EXPECT_EQ(PreviewAndClose(w), QStringList{"tabulon::TPreviewForm"});
  EXPECT_TRUE(AnyPageText(w.Preview1(), "Total:"));
  const int pages = w.Preview1().PageCount();

  PressCancelPanel();
  EXPECT_EQ(w.Status1->PanelText(0), "");
  EXPECT_EQ(w.Status1->PanelText(1), "");
  EXPECT_EQ(w.Preview1().PageCount(), pages);
  // The next job is not cancelled by the press before it.
  EXPECT_EQ(PreviewAndClose(w), QStringList{"tabulon::TPreviewForm"});
  EXPECT_TRUE(AnyPageText(w.Preview1(), "Total:"));
}

// Standard error, caught while a piece of code runs.
class CapturedStderr {
 public:
  explicit CapturedStderr(const std::string& file) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    close(fd);
  }
  ~CapturedStderr() { Restore(); }
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};

// A write error reaches the user with the file's name and the system's
// reason, and the window goes on.
TEST_F(WindowJobsTest, AnExportWriteErrorIsShownAndTheWindowGoesOn) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  const std::string errors = tree_.Path("stderr.txt");
  QStringList messages;
  {
    CapturedStderr captured(errors);
    ModalAnswerer answerer(SaveAs("/dev/full", 1));
    QTest::mouseClick(w.cmdExport, Qt::LeftButton);
    messages = answerer.Messages();
  }
  // The question whether to replace the existing file, then the error.
  ASSERT_FALSE(messages.isEmpty());
  const QString error = messages.last();
  EXPECT_TRUE(error.contains("\"/dev/full\"") && error.contains("No space left on device"))
      << error.toStdString();
  EXPECT_NE(ReadWholeFile(errors).find("No space left on device"), std::string::npos);
  EXPECT_EQ(w.Status1->PanelText(1), "");
  EXPECT_FALSE(w.JobRunning());
  EXPECT_TRUE(shell_.OpenedPaths().empty());

  const std::string good = tree_.Path("after.txt");
  ModalAnswerer answerer(SaveAs(good, 1));
  QTest::mouseClick(w.cmdExport, Qt::LeftButton);
  EXPECT_NE(ReadWholeFile(good).find("Total: 2 directories"), std::string::npos);
}

// Folders that cannot be read list as empty; the status bar says how many
// there were once the job is done, and the next job starts the count anew.
TEST_F(WindowJobsTest, TheStatusBarCountsTheFoldersThatCouldNotBeRead) {
  MakeData();
  AddFile("home/Data/Locked/x.txt", 1);
  AddFile("home/Data/Sealed/y.txt", 1);
  tree_.SetMode("home/Data/Locked", 0);
  tree_.SetMode("home/Data/Sealed", 0);
  // The job runs as a user without root's rights to read anything; the tree
  // and the folder of the listing let that user in.
  tree_.SetMode("", 0755);
  tree_.AddFolder("out");
  tree_.SetMode("out", 0777);
  TfrmMain& w = OpenWindow(Data());
  struct Case {
    const char* file;
    bool subfolders;
    const char* status;
  };
  for (const Case& c :
       {Case{"first.txt", true, " 2 folders could not be read"}, Case{"second.txt", false, ""}}) {
    SCOPED_TRACE(c.file);
    w.chkInclSub->setChecked(c.subfolders);
    UnprivilegedFileAccess nobody;
    ModalAnswerer answerer(SaveAs(tree_.Path(std::string("out/") + c.file), 1));
    QTest::mouseClick(w.cmdExport, Qt::LeftButton);
    EXPECT_TRUE(answerer.Messages().isEmpty()) << answerer.Messages().join("|").toStdString();
    EXPECT_EQ(w.Status1->PanelText(0), c.status);
    EXPECT_EQ(w.Status1->PanelText(1), "");
  }
  const std::string listing = ReadWholeFile(tree_.Path("out/first.txt"));
  EXPECT_NE(listing.find(Data() + "/Locked\r\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("x.txt"), std::string::npos);
  EXPECT_EQ(WindowJobHost::UnreadableFoldersNote(1), " 1 folder could not be read");
}

}  // namespace
}  // namespace tabulon::testing
