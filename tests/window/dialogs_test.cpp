// The main window's small windows: the page header dialog, the export save
// dialog with its options panel, the notes, the help problem window and the
// about box.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "app/window/about_box.h"
#include "app/window/button_pictures.h"
#include "app/window/caption_button.h"
#include "app/window/export_panel.h"
#include "app/window/export_save_dialog.h"
#include "app/window/help_problem_window.h"
#include "app/window/link_label.h"
#include "app/window/notes_window.h"
#include "app/window/page_header_dialog.h"
#include "app/window/radio_group.h"
#include "platform/settings_store.h"
#include "preview/page_record.h"
#include "preview/preview_printer.h"
#include "window_fixture.h"

namespace tabulon::testing {
namespace {

// A character typed as the keyboard delivers it: one key event with the
// whole character, a surrogate pair included.
void TypeCharacter(QWidget* widget, const QString& character) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
  QApplication::sendEvent(widget, &release);
}

void Paste(QLineEdit* edit, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keySequence(edit, QKeySequence::Paste);
}

QString Repeat(const QString& piece, int times) {
  QString text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The page texts of a recorded listing, where they stand.
using Placed = std::tuple<int, int, int, std::string>;  // page, x, y, text
std::vector<Placed> PageTexts(const TPreviewPrinter& printer) {
  std::vector<Placed> texts;
  for (int page = 0; page < printer.PageCount(); ++page) {
    for (const PageText& text : printer.Pages(page).Texts()) {
      texts.emplace_back(page, text.x, text.y, std::string(text.text));
    }
  }
  return texts;
}

class DialogsTest : public WindowTest {
 protected:
  void MakeData() {
    AddFile("home/Data/a.txt", 1000);
    AddFile("home/Data/b.txt", 2000);
    AddFile("home/Data/Sub/c.txt", 500);
  }
  std::string Data() const { return Home() + "/Data"; }
  QString Out(const std::string& name) const { return QString::fromStdString(tree_.Path(name)); }

  // Chooses a file type in the save dialog as a user does, from the list.
  static void ChooseType(QFileDialog& dialog, int filterIndex) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    // With the arrow keys on the closed list, which reports each step as the
    // user's choice.
    types->setFocus();
    while (types->currentIndex() < filterIndex - 1) QTest::keyClick(types, Qt::Key_Down);
    while (types->currentIndex() > filterIndex - 1) QTest::keyClick(types, Qt::Key_Up);
    ASSERT_EQ(dialog.selectedNameFilter(), dialog.nameFilters().at(filterIndex - 1));
  }

  static void TypeFileName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, name);
  }

  // Answers the page header dialog with `header` and the save dialog in
  // `folder` with the type (0 leaves it as it is) and the name typed, after
  // `also` has had its look at the dialog.
  // Closes the preview window a preview job ends in; false for any other
  // dialog.
  static bool ClosePreview(QDialog& dialog) {
    auto* close = dialog.findChild<QToolButton*>(QStringLiteral("SpeedButton4"));
    if (close == nullptr) return false;
    close->click();
    return true;
  }

  static std::function<void(QDialog&)> Answer(const QString& folder, int type, const QString& name,
                                              const QString& header = {},
                                              std::function<void(TExportSaveDialog&)> also = {}) {
    return [=](QDialog& dialog) {
      if (ClosePreview(dialog)) return;
      if (auto* headerDialog = qobject_cast<TfrmPageHeader*>(&dialog)) {
        headerDialog->txtPageHeader->setText(header);
        QTest::mouseClick(headerDialog->cmdOK, Qt::LeftButton);
        return;
      }
      auto* save = qobject_cast<TExportSaveDialog*>(&dialog);
      ASSERT_NE(save, nullptr) << dialog.metaObject()->className();
      if (also) also(*save);
      save->setDirectory(folder);
      if (type != 0) ChooseType(*save, type);
      TypeFileName(*save, name);
      static_cast<QDialog*>(save)->accept();  // the file dialog's own checks run
    };
  }
};

// The box takes at most 100 characters, counted as characters: an accented
// letter or a character beyond the 16-bit range counts one, and none is ever
// cut in half.
TEST_F(DialogsTest, PageHeaderTakesAtMostOneHundredCharacters) {
  TfrmMain& w = OpenWindow();
  QLineEdit* box = w.frmPageHeader->txtPageHeader;
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
  const QString e = QString::fromUtf8("\xC3\xA9");              // é
  struct Case {
    const char* what;
    QString before;
    std::function<void()> edit;
    QString after;
  };
  const std::vector<Case> cases = {
      {"101st letter typed", Repeat("a", 100), [&] { TypeCharacter(box, "b"); }, Repeat("a", 100)},
      {"100th letter typed", Repeat("a", 99), [&] { TypeCharacter(box, "b"); },
       Repeat("a", 99) + "b"},
      {"accented 101st", Repeat(e, 100), [&] { TypeCharacter(box, e); }, Repeat(e, 100)},
      {"a two-unit character as the 100th", Repeat("a", 99), [&] { TypeCharacter(box, emoji); },
       Repeat("a", 99) + emoji},
      {"a two-unit character as the 101st", Repeat(emoji, 100), [&] { TypeCharacter(box, emoji); },
       Repeat(emoji, 100)},
      {"a long paste keeps what fits", QString(), [&] { Paste(box, Repeat("x", 150)); },
       Repeat("x", 100)},
      {"a paste ending in two-unit characters", Repeat("a", 98),
       [&] { Paste(box, Repeat(emoji, 5)); }, Repeat("a", 98) + emoji + emoji},
      {"a paste in the middle", Repeat("a", 98),
       [&] {
         box->setCursorPosition(10);
         Paste(box, "XYZ");
       },
       Repeat("a", 10) + "XY" + Repeat("a", 88)},
      {"a paste over the whole text", Repeat("a", 100),
       [&] {
         box->selectAll();
         Paste(box, "new");
       },
       "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box->setText(c.before);
    box->setFocus();
    box->end(false);
    c.edit();
    EXPECT_EQ(box->text(), c.after);
    EXPECT_LE(CharacterCount(box->text()), 100);
    EXPECT_TRUE(box->text().isValidUtf16());
    // What the listing gets is whole UTF-8.
    const std::string bytes = w.ReadControls().txtPageHeader;
    EXPECT_EQ(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), c.after);
  }
  // Typing refused leaves the undo history as it was.
  box->clear();
  box->setText(Repeat("a", 99));
  TypeCharacter(box, "b");
  TypeCharacter(box, "c");
  EXPECT_EQ(box->text(), Repeat("a", 99) + "b");
  box->undo();
  EXPECT_EQ(box->text(), Repeat("a", 99));
}

// The page header dialog comes before the job, as "Page Header" with its
// label; its text stays from one job to the next, however the dialog was
// closed, and is never saved.
TEST_F(DialogsTest, PageHeaderDialogKeepsItsTextForTheRun) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  w.chkPageHeader->setChecked(true);
  QStringList shown;
  {
    ModalAnswerer answerer([&](QDialog& dialog) {
      if (ClosePreview(dialog)) return;
      auto* header = qobject_cast<TfrmPageHeader*>(&dialog);
      ASSERT_NE(header, nullptr);
      shown << header->windowTitle() << header->lblPageHeader->text() << header->Text();
      EXPECT_TRUE(header->isModal());
      QTest::keyClicks(header->txtPageHeader, "Inventory");
      QTest::mouseClick(header->cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(w.cmdPreview, Qt::LeftButton);
  }
  {
    ModalAnswerer answerer([&](QDialog& dialog) {
      if (ClosePreview(dialog)) return;
      auto* header = qobject_cast<TfrmPageHeader*>(&dialog);
      ASSERT_NE(header, nullptr);
      shown << header->Text();
      // The text shows selected, to be typed over; the user goes to its end.
      EXPECT_EQ(header->txtPageHeader->selectedText(), "Inventory");
      QTest::keyClick(header->txtPageHeader, Qt::Key_End);
      QTest::keyClicks(header->txtPageHeader, " 2");
      QTest::keyClick(header, Qt::Key_Escape);  // closed, not confirmed
    });
    QTest::mouseClick(w.cmdPreview, Qt::LeftButton);
  }
  EXPECT_EQ(shown, (QStringList{"Page Header", "Page header text (maximum 100 characters)", "",
                                "Inventory"}));
  EXPECT_EQ(w.ReadControls().txtPageHeader, "Inventory 2");
  EXPECT_FALSE(w.frmPageHeader->isVisible());
  CloseWindow();
  auto store = Settings();
  EXPECT_EQ(store->ReadInteger("PageHeader"), 1);
  TfrmMain& again = OpenWindow(Data());
  EXPECT_EQ(again.ReadControls().txtPageHeader, "");
}

// A blank page header adds no line; one with leading blanks is written
// with them, in a preview and in an export started from the window.
TEST_F(DialogsTest, PageHeaderLineInPreviewAndExport) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  const QString folder = QString::fromStdString(tree_.Path(""));

  // Without a page header, for reference.
  {
    ModalAnswerer answerer([](QDialog& dialog) { ClosePreview(dialog); });
    QTest::mouseClick(w.cmdPreview, Qt::LeftButton);
  }
  const std::vector<Placed> plainPages = PageTexts(w.Preview1());
  {
    ModalAnswerer answerer(Answer(folder, 1, "plain.txt"));
    QTest::mouseClick(w.cmdExport, Qt::LeftButton);
  }
  const std::string plainFile = ReadWholeFile(tree_.Path("plain.txt"));
  ASSERT_FALSE(plainFile.empty());

  w.chkPageHeader->setChecked(true);
  struct Case {
    const char* header;
    bool lineShown;
  };
  const std::vector<Case> cases = {
      {"   ", false},
      {"", false},
      {"  Inventory of Data  ", true},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.header + "]");
    {
      ModalAnswerer answerer(Answer(folder, 0, {}, QString::fromLatin1(c.header)));
      QTest::mouseClick(w.cmdPreview, Qt::LeftButton);
    }
    const std::string file = "header" + std::to_string(++run) + ".txt";
    {
      ModalAnswerer answerer(
          Answer(folder, 1, QString::fromStdString(file), QString::fromLatin1(c.header)));
      QTest::mouseClick(w.cmdExport, Qt::LeftButton);
    }
    const std::vector<Placed> pages = PageTexts(w.Preview1());
    const std::string written = ReadWholeFile(tree_.Path(file));
    if (!c.lineShown) {
      EXPECT_EQ(pages, plainPages);
      EXPECT_EQ(written, plainFile);
      continue;
    }
    // The untrimmed text, one line under the rest of the heading; what
    // follows moves down by one line.
    const auto line = std::find_if(pages.begin(), pages.end(),
                                   [&](const Placed& p) { return std::get<3>(p) == c.header; });
    ASSERT_NE(line, pages.end());
    ASSERT_EQ(pages.size(), plainPages.size() + 1);
    const int lineHeight = std::get<2>(*line) - std::get<2>(*(line - 1));
    EXPECT_GT(lineHeight, 0);
    for (std::size_t i = 0, j = 0; i < pages.size(); ++i) {
      if (pages.begin() + static_cast<std::ptrdiff_t>(i) == line) continue;
      const bool below = pages.begin() + static_cast<std::ptrdiff_t>(i) > line;
      Placed expected = plainPages[j++];
      if (below) std::get<2>(expected) += lineHeight;
      EXPECT_EQ(pages[i], expected);
    }
    std::string withoutLine = written;
    const std::string headerLine = std::string("\r\n") + c.header + "\r\n";
    const auto at = withoutLine.find(headerLine);
    ASSERT_NE(at, std::string::npos);
    withoutLine.erase(at, headerLine.size() - 2);
    EXPECT_EQ(withoutLine, plainFile);
  }
}

// The file type decides the extension of a name typed without one (from the
// first change of type on) and the format, whatever the name says.
TEST_F(DialogsTest, SaveDialogTypeGivesExtensionAndFormat) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  const QString folder = QString::fromStdString(tree_.Path("out"));
  std::filesystem::create_directories(folder.toStdString());
  struct Case {
    int type;  // 0: left as it is
    const char* typed;
    const char* saved;
    char format;
  };
  const std::vector<Case> cases = {
      {0, "first", "first", 'T'},  // no type chosen yet: no extension added
      {3, "list", "list.html", 'H'},
      {2, "list", "list.csv", 'D'},
      {1, "list", "list.txt", 'T'},
      {3, "named.txt", "named.txt", 'H'},
      {2, "report.final", "report.final", 'D'},
      {0, "again", "again.csv", 'D'},  // the last type stays, with its extension
      {1, "spaced name", "spaced name.txt", 'T'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString())) {
      before.push_back(entry.path().filename().string());
    }
    ModalAnswerer answerer(Answer(folder, c.type, QString::fromLatin1(c.typed)));
    QTest::mouseClick(w.cmdExport, Qt::LeftButton);
    EXPECT_TRUE(answerer.Messages().isEmpty()) << answerer.Messages().join("|").toStdString();
    const std::string saved = folder.toStdString() + "/" + c.saved;
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(shell_.OpenedPaths().back(), saved);
    EXPECT_EQ(std::count(before.begin(), before.end(), c.saved), 0) << "written before";
    const std::string text = ReadWholeFile(saved);
    const char format = text.rfind("<", 0) == 0                        ? 'H'
                        : text.find("\"a.txt\",") != std::string::npos ? 'D'
                                                                       : 'T';
    EXPECT_EQ(format, c.format);
  }
  EXPECT_EQ(
      TExportSaveDialog::Filters(),
      (QStringList{"Text file (*.txt)", "Comma-delimited file (*.csv)", "HTML file (*.html)"}));
  for (int index : {0, 4, -1}) EXPECT_EQ(TExportSaveDialog::FormatOf(index), ExportFormat::kHtml);
}

// The panel sits in the save dialog, under its controls, every control
// enabled whatever the type; what was chosen shows the next time, and after
// the program is started again.
TEST_F(DialogsTest, ExportPanelValuesStayForTheRunAndAreSaved) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  const QString folder = QString::fromStdString(tree_.Path(""));
  const auto panelState = [](const TfrmSaveDialogExt& p) {
    return std::vector<bool>{p.chkOpenFile->isChecked(), p.chkNoTotals->isChecked(),
                             p.chkFullPath->isChecked(), p.grpFullPath->ItemIndex() == 1,
                             p.chkBorders->isChecked(),  p.chkShade->isChecked()};
  };
  std::vector<std::vector<bool>> seen;
  {
    ModalAnswerer answerer(Answer(folder, 2, "paths.csv", {}, [&](TExportSaveDialog& dialog) {
      auto* panel = dialog.findChild<TfrmSaveDialogExt*>();
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(panel, w.frmSaveDialogExt);
      EXPECT_EQ(panel->window(), &dialog);  // one window
      EXPECT_TRUE(panel->isVisible());
      // Under the dialog's own controls.
      auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      EXPECT_GT(panel->mapTo(&dialog, QPoint(0, 0)).y(),
                types->mapTo(&dialog, QPoint(0, types->height())).y());
      auto* sidebar = dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
      EXPECT_TRUE(sidebar == nullptr || !sidebar->isVisible());
      EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
      seen.push_back(panelState(*panel));
      for (QWidget* control : std::initializer_list<QWidget*>{
               panel->chkOpenFile, panel->chkNoTotals, panel->chkFullPath, panel->grpFullPath,
               panel->grpFullPath->Button(0), panel->grpFullPath->Button(1), panel->chkBorders,
               panel->chkShade}) {
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
      }
      EXPECT_EQ(panel->grpCsvOptions->title(), " Comma-delimited file options ");
      EXPECT_EQ(panel->grpHtmlOptions->title(), " HTML file options ");
      EXPECT_EQ(panel->grpFullPath->title(), " Full path options ");
      // The user's choices.
      QTest::mouseClick(panel->chkOpenFile, Qt::LeftButton, {}, QPoint(6, 6));
      QTest::mouseClick(panel->chkFullPath, Qt::LeftButton, {}, QPoint(6, 6));
      panel->grpFullPath->Button(1)->click();
      QTest::mouseClick(panel->chkBorders, Qt::LeftButton, {}, QPoint(6, 6));
    }));
    QTest::mouseClick(w.cmdExport, Qt::LeftButton);
  }
  // Not opened, and the paths in front of the names.
  EXPECT_TRUE(shell_.OpenedPaths().empty());
  EXPECT_NE(ReadWholeFile(tree_.Path("paths.csv")).find("\"" + Data() + "/a.txt\","),
            std::string::npos);
  {
    ModalAnswerer answerer([&](QDialog& dialog) {
      auto* panel = dialog.findChild<TfrmSaveDialogExt*>();
      ASSERT_NE(panel, nullptr);
      seen.push_back(panelState(*panel));
      dialog.reject();
    });
    QTest::mouseClick(w.cmdExport, Qt::LeftButton);
  }
  const std::vector<bool> firstRun = {true, false, false, false, true, true};
  const std::vector<bool> chosen = {false, false, true, true, false, true};
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], firstRun);
  EXPECT_EQ(seen[1], chosen);

  CloseWindow();
  auto store = Settings();
  EXPECT_EQ(store->ReadInteger("OpenExport"), 0);
  EXPECT_EQ(store->ReadInteger("CSVFullPath"), 1);
  EXPECT_EQ(store->ReadInteger("CSVFullPathOption"), 1);
  EXPECT_EQ(store->ReadInteger("TableBorders"), 0);
  TfrmMain& again = OpenWindow(Data());
  EXPECT_EQ(panelState(*again.frmSaveDialogExt), chosen);
  ExportPanelOptions expected{false, false, true, false, true, 1};
  const ExportPanelOptions loaded = again.ReadControls().exportPanel;
  EXPECT_TRUE(
      loaded.chkOpenFile == expected.chkOpenFile && loaded.chkBorders == expected.chkBorders &&
      loaded.chkShade == expected.chkShade && loaded.chkNoTotals == expected.chkNoTotals &&
      loaded.chkFullPath == expected.chkFullPath && loaded.grpFullPath == expected.grpFullPath);
}

// An existing file is replaced only when the user says so; "No" goes back
// to the dialog.
TEST_F(DialogsTest, SaveDialogAsksBeforeReplacingAFile) {
  MakeData();
  TfrmMain& w = OpenWindow(Data());
  const std::string target = tree_.Path("kept.txt");
  { std::ofstream(target) << "old"; }
  const QString folder = QString::fromStdString(tree_.Path(""));
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "Yes" : "No");
    bool stayedOpen = false;
    ModalAnswerer answerer([&](QDialog& dialog) {
      auto* save = qobject_cast<QFileDialog*>(&dialog);
      ASSERT_NE(save, nullptr);
      save->setDirectory(folder);
      TypeFileName(*save, "kept.txt");
      static_cast<QDialog*>(save)->accept();
      stayedOpen = save->isVisible();
      if (stayedOpen) save->reject();
    });
    answerer.AnswerBoxesWith(replace ? QMessageBox::Yes : QMessageBox::No);
    QTest::mouseClick(w.cmdExport, Qt::LeftButton);
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_TRUE(answerer.Boxes()[0].text.contains("kept.txt"))
        << answerer.Messages()[0].toStdString();
    EXPECT_TRUE(answerer.Boxes()[0].text.contains("replace"));
    EXPECT_EQ(stayedOpen, !replace);
    const std::string text = ReadWholeFile(target);
    if (replace) {
      EXPECT_EQ(text.rfind("Directory of: ", 0), 0u);
    } else {
      EXPECT_EQ(text, "old");
    }
  }
}

// Each of the three windows opens from its menu item or button, modal,
// where it belongs, and is gone once closed with its button.
TEST_F(DialogsTest, NotesHelpProblemAndAboutOpenAndClose) {
  TfrmMain& w = OpenWindow();
  struct Case {
    const char* title;
    std::function<void()> open;
    std::function<void(QDialog&)> check;  // checks the window and closes it
    bool overOwner;                       // else over the screen
  };
  const std::vector<Case> cases = {
      {"Important Notes on Usage of Tabulon",
       [&] { QTest::mouseClick(w.cmdNotes, Qt::LeftButton); },
       [](QDialog& dialog) {
         auto& notes = dynamic_cast<TfrmNotes&>(dialog);
         const QString text = notes.lblNotes->text();
         for (const char* option : {"List directories only (no files)", "File Information"}) {
           EXPECT_TRUE(text.contains(QStringLiteral("<font color=\"#0000FF\">%1</font>")
                                         .arg(QString::fromLatin1(option))))
               << option;
         }
         EXPECT_EQ(text.count(QStringLiteral("<li")), 2);
         EXPECT_TRUE(text.contains("comma-delimited") && text.contains("2-column"));
         EXPECT_EQ(notes.lblNotes->font().pointSize(), 9);
         EXPECT_GE(notes.width(), 530);
         EXPECT_GE(notes.height(), 265);
         QTest::mouseClick(notes.cmdOK, Qt::LeftButton);
       },
       false},
      {"How to Fix Problem Accessing Help", [&] { w.mnuHelpProblem->trigger(); },
       [&w](QDialog& dialog) {
         auto& help = dynamic_cast<TfrmHelpProblem&>(dialog);
         EXPECT_EQ(help.txtHelpPage->text(), w.HelpPage());
         EXPECT_TRUE(help.lblExplanation->text().contains("browser"));
         EXPECT_TRUE(help.lblMore->text().contains("xdg-settings"));
         EXPECT_EQ(help.cmdGetFix->text(), "&Get Update");
         EXPECT_EQ(help.cmdClose->text(), "Close");
         QTest::mouseClick(help.cmdClose, Qt::LeftButton);
       },
       true},
      {"About", [&] { w.mnuAbout->trigger(); },
       [](QDialog& dialog) {
         auto& about = dynamic_cast<TfrmAbout&>(dialog);
         EXPECT_EQ(about.palette().color(QPalette::Window), QColor(0, 128, 128));
         EXPECT_EQ(about.lblTitle->text(), "Tabulon");
         EXPECT_EQ(about.lblTitle->font().pixelSize(), 16);
         EXPECT_TRUE(about.lblTitle->font().bold());
         EXPECT_EQ(about.lblTitle->palette().color(QPalette::WindowText), QColor(Qt::yellow));
         EXPECT_EQ(about.lblVersion->text(), "Version " TABULON_VERSION);
         EXPECT_FALSE(about.lblCredit->text().isEmpty());
         EXPECT_EQ(about.lblCredit->palette().color(QPalette::WindowText), QColor(Qt::white));
         QTest::mouseClick(about.cmdOK, Qt::LeftButton);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    QString title;
    bool modal = false;
    QPoint centre, expectedCentre;
    bool checked = false;
    ModalAnswerer answerer([&](QDialog& dialog) {
      title = dialog.windowTitle();
      modal = dialog.isModal();
      centre = dialog.frameGeometry().center();
      expectedCentre =
          c.overOwner ? w.frameGeometry().center() : w.screen()->availableGeometry().center();
      c.check(dialog);
      checked = true;
    });
    c.open();
    ASSERT_TRUE(WaitFor([&] { return checked; }));
    EXPECT_EQ(title, c.title);
    EXPECT_TRUE(modal);
    EXPECT_LE((centre - expectedCentre).manhattanLength(), 4);
    // Made for one showing.
    EXPECT_TRUE(WaitFor([&] {
      return w.findChildren<TfrmNotes*>().isEmpty() && w.findChildren<TfrmAbout*>().isEmpty() &&
             w.findChildren<TfrmHelpProblem*>().isEmpty();
    }));
  }
}

// Get Update opens the help on the web; when the desktop cannot open it the
// user is told, and the window stays open either way.
TEST_F(DialogsTest, GetUpdateReportsAFailingShell) {
  TfrmMain& w = OpenWindow();
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens ? "opens" : "fails");
    shell_ = FakeShell();
    shell_.SetOpenResult(opens);
    bool stayedOpen = false;
    std::vector<SeenBox> boxes;
    bool done = false;
    ModalAnswerer windows([&](QDialog& dialog) {
      auto& help = dynamic_cast<TfrmHelpProblem&>(dialog);
      QTest::mouseClick(help.cmdGetFix, Qt::LeftButton);
      stayedOpen = help.isVisible();
      QTest::mouseClick(help.cmdClose, Qt::LeftButton);
      done = true;
    });
    w.mnuHelpProblem->trigger();
    ASSERT_TRUE(WaitFor([&] { return done; }));
    EXPECT_EQ(shell_.OpenedPaths(), std::vector<std::string>{"https://tabulon.example.org/help/"});
    EXPECT_TRUE(stayedOpen);
    boxes = windows.Boxes();
    if (opens) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].title, "Error");
      EXPECT_EQ(boxes[0].text, "Unable to connect to Web page");
      EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    }
  }
  // Help > Contents that the desktop cannot open leads to the same window.
  shell_ = FakeShell();
  shell_.SetOpenResult(false);
  QString title;
  ModalAnswerer answerer([&](QDialog& dialog) {
    title = dialog.windowTitle();
    dialog.reject();
  });
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F1);
  ASSERT_TRUE(WaitFor([&] { return !title.isEmpty(); }));
  EXPECT_EQ(title, "How to Fix Problem Accessing Help");
}

// The two links of the about box open the web page and a mail to the
// project through the desktop; they turn aqua under the mouse.
TEST_F(DialogsTest, AboutLinksOpenThroughTheDesktop) {
  TfrmMain& w = OpenWindow();
  bool done = false;
  std::vector<QColor> colours;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  ModalAnswerer answerer([&](QDialog& dialog) {
    auto& about = dynamic_cast<TfrmAbout&>(dialog);
    LinkLabel* web = about.lblWebPage;
    EXPECT_TRUE(web->font().bold() && web->font().underline());
    colours.push_back(web->palette().color(QPalette::WindowText));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), web->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(web, &enter);
    colours.push_back(web->palette().color(QPalette::WindowText));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(web, &leave);
    colours.push_back(web->palette().color(QPalette::WindowText));
    cursor = web->cursor().shape();
    QTest::mouseClick(web, Qt::LeftButton);
    about.lblMail->setFocus();
    QTest::keyClick(about.lblMail, Qt::Key_Return);
    QTest::mouseClick(about.cmdOK, Qt::LeftButton);
    done = true;
  });
  w.mnuAbout->trigger();
  ASSERT_TRUE(WaitFor([&] { return done; }));
  EXPECT_EQ(colours, (std::vector<QColor>{Qt::white, QColor(0, 255, 255), Qt::white}));
  EXPECT_EQ(cursor, Qt::PointingHandCursor);
  EXPECT_EQ(shell_.OpenedPaths(), (std::vector<std::string>{"https://tabulon.example.org/",
                                                            "mailto:tabulon@example.org"}));
}

// The pictures of the buttons show without any icon theme: our own
// drawings are built into the program.
TEST_F(DialogsTest, ButtonPicturesShowOnABareMachine) {
  for (Picture picture : {Picture::kExport, Picture::kPreview, Picture::kPrint, Picture::kNotes,
                          Picture::kCalendar, Picture::kProgram}) {
    SCOPED_TRACE(static_cast<int>(picture));
    const QIcon icon = OwnPicture(picture);
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(32, 32).toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 100);
  }
  TfrmMain& w = OpenWindow();
  for (QPushButton* button :
       std::initializer_list<QPushButton*>{w.cmdExport, w.cmdPreview, w.cmdPrint, w.cmdNotes}) {
    EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
  }
}

}  // namespace
}  // namespace tabulon::testing
