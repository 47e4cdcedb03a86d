// The main window's start, its options and their enabling rules, and the
// folder tree with the file list.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "app/window/date_box.h"
#include "app/window/folder_tree_model.h"
#include "app/window/radio_group.h"
#include "app/window/starting_folder.h"
#include "app/window/status_panels.h"
#include "listing/listing_settings.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "window_fixture.h"

namespace tabulon::testing {
namespace {

using MainWindowTest = WindowTest;

// Each case opens a fresh window on its own font catalog. After closing, it deletes the folder
// that closing wrote under ConfigFolder(), so the second case again starts with no stored options.
TEST_F(MainWindowTest, FirstRunShowsTheFirstRunValues) {
  struct Case {
    std::vector<std::string> fonts;
    std::string font;  // the font the window selects
  };
  const std::vector<Case> cases = {
      {{"Arial", "Courier New", "DejaVu Sans", "Times New Roman"}, "Arial"},
      // Without Arial (and nothing matching it) the third font is taken.
      {{"Cantarell", "DejaVu Sans", "Noto Serif", "Ubuntu"}, "Noto Serif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    // fonts_ must be replaced before OpenWindow, because MakeServices hands the window a pointer
    // to it; changing it later would not affect the choice already made.
    fonts_ = FakeFontCatalog(c.fonts);
    TfrmMain& w = OpenWindow();
    // A default-constructed table serves as the first-run reference, so only the font differs from
    // the defaults.
    ListingOptions expected;
    expected.cboFont = c.font;
    // OptionDifferences names every field that differs and shows both values, so an empty vector
    // means the controls hold exactly the expected table, and a failure lists the fields by name.
    const ListingOptions shown = w.ReadControls();
    EXPECT_EQ(OptionDifferences(shown, expected), std::vector<std::string>{});
    // What the user sees, named as the first-run list names it.
    EXPECT_TRUE(w.chkLongName->isChecked() && w.chkFileSize->isChecked() &&
                w.chkFileDate->isChecked() && w.chkFileAttr->isChecked());
    EXPECT_FALSE(w.chkShortName->isChecked() || w.chkFileType->isChecked() ||
                 w.chkVersion->isChecked() || w.chkMP3->isChecked() || w.chkImage->isChecked() ||
                 w.chkMSOffice->isChecked());
    EXPECT_TRUE(w.grpDate->Button(0)->isChecked());
    EXPECT_TRUE(w.grpSortField->Button(1)->isChecked());  // Long Name
    EXPECT_TRUE(w.grpSortOrder->Button(0)->isChecked());  // Ascending
    EXPECT_TRUE(w.grpColumns->Button(0)->isChecked());
    EXPECT_TRUE(w.grpOrientation->Button(0)->isChecked());
    // Orientation is enabled here because one column is chosen; EnablingRulesFollowClicks shows
    // that more columns grey it out.
    EXPECT_TRUE(w.grpOrientation->isEnabled());
    EXPECT_TRUE(w.chkInclSub->isChecked());
    EXPECT_EQ(w.cboLevels->currentText(), "All");
    EXPECT_TRUE(w.chkHidden->isChecked());
    // Tree style stays greyed because directories-only is off at first run; it is enabled only
    // while chkDirOnly is checked.
    EXPECT_FALSE(w.chkTree->isEnabled());
    EXPECT_EQ(w.cboFont->currentText().toStdString(), c.font);
    EXPECT_EQ(w.cboFontSize->currentText(), "10");
    // An empty box shows only the mask's separators, with spaces where the mm, dd and yyyy digits
    // go.
    EXPECT_EQ(w.txtFromDate->BoxText(), "  /  /    ");
    EXPECT_TRUE(shown.exportPanel.chkOpenFile && shown.exportPanel.chkBorders &&
                shown.exportPanel.chkShade);
    EXPECT_EQ(w.windowTitle(), "Tabulon");
    EXPECT_EQ(w.Status1->PanelText(0), "");
    EXPECT_EQ(w.Status1->PanelText(1), "");
    // Panel 0 takes 85 percent of the bar, truncated to an int; for example, a 600-pixel bar gives
    // 510 and leaves 90 for panel 1.
    EXPECT_EQ(w.Status1->PanelWidth(0), static_cast<int>(w.Status1->width() * 0.85));
    CloseWindow();
    std::filesystem::remove_all(ConfigFolder() + "/Veltro");
  }
}

TEST_F(MainWindowTest, ActivationChoosesTheDatePatterns) {
  TfrmMain& w = OpenWindow();
  w.activateWindow();
  // This is an ASSERT because the pattern checks below mean nothing if the window never became
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // en_US: month first, a 12-hour clock.
  EXPECT_EQ(w.Formats().DateTimeFormat, "mm/dd/yyyy  h:mmam/pm");
  EXPECT_EQ(w.Formats().DateOnlyFormat, "mm/dd/yyyy");
}

// Every value of both tables, set in the controls, comes back after the
// window is closed and opened again.
TEST_F(MainWindowTest, CloseAndReopenRestoresEveryValue) {
  // changed moves many fields away from their first-run values; for example, chkLongName is false,
  // where first run has it checked.
  ListingOptions changed;
  changed.txtFilespec = "*.txt;*.md";
  // The text holds a backslash and a semicolon, so it must come back character for character, with
  // neither one split nor escaped.
  changed.txtExclude = "old\\;*.bak";
  changed.cboFontSize = 4;
  changed.chkShortName = true;
  changed.chkLongName = false;
  changed.chkFileType = true;
  changed.chkFileSize = false;
  changed.chkFileDate = false;
  changed.chkFileAttr = false;
  changed.chkVersion = true;
  changed.chkMP3 = true;
  changed.chkImage = true;
  changed.chkMSOffice = true;
  changed.grpDate = 2;
  changed.grpSortField = 6;
  changed.grpSortOrder = 1;
  // With more than one column, orientation is greyed and forced to 0, so grpOrientation must be 0
  // here or the rules would alter it and the comparison would fail.
  changed.grpColumns = 2;
  changed.grpOrientation = 0;
  changed.chkInclSub = false;
  changed.chkExcludeEmpty = true;
  changed.cboLevels = 10;
  changed.chkDirOnly = true;
  // Tree style can only stay checked while chkDirOnly is checked, which it is on the line above.
  changed.chkTree = true;
  changed.chkPageHeader = true;
  changed.chkShade = true;
  changed.chkHidden = false;
  changed.chkDateRange = true;
  changed.txtFromDate = "01/02/2003";
  changed.txtToDate = "12/31/2003";
  changed.cboFont = "Times New Roman";
  changed.exportPanel = {false, false, false, true, true, 1};

  // Apart from these three fields the table keeps its defaults, so this pass also checks that
  // default values survive a save and a load. Landscape is allowed because one column is the
  // default.
  ListingOptions blank;  // an empty exclude box and blank date boxes
  blank.txtExclude = "";
  blank.grpOrientation = 1;
  blank.cboFont = "Courier New";

  for (const ListingOptions& options : {changed, blank}) {
    SCOPED_TRACE(options.cboFont);
    TfrmMain& w = OpenWindow();
    w.ShowOptions(options);
    // This ASSERT runs before the close, so a mismatch after reopening can only come from saving
    // or loading, not from ShowOptions.
    ASSERT_EQ(OptionDifferences(w.ReadControls(), options), std::vector<std::string>{});
    CloseWindow();
    // CloseWindow destroyed the window that w referred to, so the check must use the new
    // reference, which reads the options as saved.
    TfrmMain& again = OpenWindow();
    EXPECT_EQ(OptionDifferences(again.ReadControls(), options), std::vector<std::string>{});
    CloseWindow();
  }
}

// The date boxes keep their text as typed and say when it is no date.
TEST_F(MainWindowTest, DateBoxesKeepTheTextAndFlagWhatIsNoDate) {
  TfrmMain& w = OpenWindow();
  struct Case {
    const char* typed;
    const char* shown;
    bool valid;
  };
  // Typing fills the mask from the left. "12" fills only the month and is invalid. "02302003" has
  // the right shape, but February has no 30th, so the text is kept as typed and only flagged.
  const std::vector<Case> cases = {
      {"", "  /  /    ", true},
      {"12312003", "12/31/2003", true},
      {"02302003", "02/30/2003", false},
      {"12", "12/  /    ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Clearing the box and moving to its start makes each case type into an empty mask from the
    // first position.
    w.txtFromDate->SetBoxText(QString());
    w.txtFromDate->setFocus();
    w.txtFromDate->home(false);
    QTest::keyClicks(w.txtFromDate, QString::fromLatin1(c.typed));
    // The test emits the signal itself, so the box reacts as when the user leaves it, while focus
    // stays put.
    emit w.txtFromDate->editingFinished();
    EXPECT_EQ(w.txtFromDate->BoxText(), QString::fromLatin1(c.shown));
    EXPECT_EQ(w.ReadControls().txtFromDate, c.shown);
    EXPECT_EQ(w.txtFromDate->IsEmptyOrValid(), c.valid);
    // The tooltip is empty exactly when the text is empty or a valid date, and carries the warning
    // otherwise.
    EXPECT_EQ(w.txtFromDate->toolTip().isEmpty(), c.valid);
  }
}

// The enabling rules, by clicks on the controls as a user makes them.
TEST_F(MainWindowTest, EnablingRulesFollowClicks) {
  TfrmMain& w = OpenWindow();
  struct State {
    bool treeEnabled, treeChecked, orientationEnabled;
    int orientation;
  };
  // state() captures the four values the rules touch, read fresh after each step.
  auto state = [&w] {
    return State{w.chkTree->isEnabled(), w.chkTree->isChecked(), w.grpOrientation->isEnabled(),
                 w.grpOrientation->ItemIndex()};
  };
  auto click = [](QAbstractButton* button) {
    // The click lands near the left edge, at half height, where the indicator sits, rather than at
    // the widget's centre.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  };
  struct Step {
    const char* what;
    std::function<void()> action;
    State expected;
  };
  // Steps build on one another. After columns 2, going back to one column re-enables orientation
  // but leaves portrait, not the earlier landscape. Leaving directories-only unchecks tree style
  // and greys it, and a click on the greyed box changes nothing.
  const std::vector<Step> steps = {
      {"Landscape", [&] { click(w.grpOrientation->Button(1)); }, {false, false, true, 1}},
      {"columns 2", [&] { click(w.grpColumns->Button(1)); }, {false, false, false, 0}},
      {"columns 1", [&] { click(w.grpColumns->Button(0)); }, {false, false, true, 0}},
      {"Landscape again", [&] { click(w.grpOrientation->Button(1)); }, {false, false, true, 1}},
      {"columns 4", [&] { click(w.grpColumns->Button(2)); }, {false, false, false, 0}},
      {"directories only", [&] { click(w.chkDirOnly); }, {true, false, false, 0}},
      {"tree style", [&] { click(w.chkTree); }, {true, true, false, 0}},
      {"not directories only", [&] { click(w.chkDirOnly); }, {false, false, false, 0}},
      {"tree style while greyed", [&] { click(w.chkTree); }, {false, false, false, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.action();
    const State s = state();
    EXPECT_EQ(s.treeEnabled, step.expected.treeEnabled);
    EXPECT_EQ(s.treeChecked, step.expected.treeChecked);
    EXPECT_EQ(s.orientationEnabled, step.expected.orientationEnabled);
    EXPECT_EQ(s.orientation, step.expected.orientation);
  }
}

// Loaded options go through the same rules as clicks.
TEST_F(MainWindowTest, LoadedOptionsFollowTheRules) {
  {
    // The store is written and flushed in its own scope, so it is gone before the window reads the
    // same settings.
    auto store = Settings();
    store->WriteInteger("DirOnly", 1);
    store->WriteInteger("Tree", 1);
    store->WriteInteger("Columns", 1);
    // One column would allow landscape on its own; the expectations below show the stored Columns
    // value still greys orientation and resets it to 0.
    store->WriteInteger("Orientation", 1);
    store->WriteInteger("FontSize", 7);
    ASSERT_TRUE(store->Flush());
  }
  TfrmMain& w = OpenWindow();
  EXPECT_TRUE(w.chkTree->isEnabled());
  EXPECT_TRUE(w.chkTree->isChecked());
  EXPECT_FALSE(w.grpOrientation->isEnabled());
  EXPECT_EQ(w.grpOrientation->ItemIndex(), 0);
  // A stored FontSize of 7 is not shown as is; the box falls back to 10, the first-run value.
  EXPECT_EQ(w.cboFontSize->currentText(), "10");
}

TEST_F(MainWindowTest, StartingFolder) {
  tree_.AddFolder("home/Data/Sub");
  tree_.AddFile("home/Data/report.txt", "x");
  tree_.AddFolder("home/.secret");
  struct Case {
    const char* what;
    std::optional<std::string> argument;
    bool hidden;
    std::string expected;
  };
  const std::string home = Home();
  // Resolution rules: a trailing slash is dropped, a file or missing file gives its nearest
  // existing folder (for ".../gone/x/missing.txt" that is Data), a hidden folder is refused when
  // Hidden is 0 and home is used, and a relative path is taken from the current directory.
  const std::vector<Case> cases = {
      {"none", std::nullopt, true, home},
      {"a folder", home + "/Data/Sub", true, home + "/Data/Sub"},
      {"a folder with a trailing slash", home + "/Data/", true, home + "/Data"},
      {"a file", home + "/Data/report.txt", true, home + "/Data"},
      {"a missing file", home + "/Data/missing.txt", true, home + "/Data"},
      {"a missing file in a missing folder", home + "/Data/gone/x/missing.txt", true,
       home + "/Data"},
      {"a hidden folder", home + "/.secret", true, home + "/.secret"},
      {"a hidden folder while hidden ones are left out", home + "/.secret", false, home},
      {"a relative path", "Data/Sub", true, home + "/Data/Sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto store = Settings();
      // Hidden is stored before each open, because whether a dot-folder argument is accepted
      // depends on it.
      store->WriteInteger("Hidden", c.hidden ? 1 : 0);
      ASSERT_TRUE(store->Flush());
    }
    const auto current = std::filesystem::current_path();
    // The current directory is home only while the window opens, so "Data/Sub" resolves under
    // home. It is restored at once so that later cases and tests are unaffected.
    std::filesystem::current_path(home);
    TfrmMain& w = OpenWindow(c.argument);
    std::filesystem::current_path(current);
    EXPECT_EQ(w.SelectedFolder().toStdString(), c.expected);
    CloseWindow();
  }
}

// File1 shows what a listing would take: the include masks, the exclusions
// and the hidden files as the boxes say, as they change.
TEST_F(MainWindowTest, FileListFollowsTheMaskBoxes) {
  // The hidden dot-file is listed because hidden files are included at first run; D.TXT checks
  // that matching ignores case.
  for (const char* name : {"a.txt", "b.txt", "c.md", "D.TXT", ".hidden.txt"}) {
    tree_.AddFile(std::string("home/") + name, "x");
  }
  // A folder whose name matches "*.txt" must never appear in the file list.
  tree_.AddFolder("home/folder.txt");
  TfrmMain& w = OpenWindow();
  struct Case {
    const char* include;
    const char* exclude;
    QStringList expected;
  };
  // Results are ordered without regard to case, so D.TXT comes last. "?.md" matches exactly one
  // character before the dot, and an empty include box lists nothing.
  const std::vector<Case> cases = {
      {"*.*", "", {".hidden.txt", "a.txt", "b.txt", "c.md", "D.TXT"}},
      {"*.txt", "", {".hidden.txt", "a.txt", "b.txt", "D.TXT"}},
      {"*.txt;*.md", "b*", {".hidden.txt", "a.txt", "c.md", "D.TXT"}},
      {"?.md", "", {"c.md"}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.include) + " / " + c.exclude);
    // Ctrl+A selects the old text, so the typed text replaces it.
    QTest::keyClick(w.txtFilespec, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.txtFilespec, QString::fromLatin1(c.include));
    // Typing an empty string replaces nothing, so Delete removes the still-selected old text.
    if (c.include[0] == '\0') QTest::keyClick(w.txtFilespec, Qt::Key_Delete);
    w.txtExclude->clear();
    QTest::keyClicks(w.txtExclude, QString::fromLatin1(c.exclude));
    EXPECT_EQ(w.FileNames(), c.expected);
  }
}

// Unchecking "Include hidden and system files" takes a dot-folder out of the
// tree and a dot-file out of the file list at once, and checking it brings
// them back.
TEST_F(MainWindowTest, HiddenOffHidesDotFoldersAndFilesAtOnce) {
  tree_.AddFolder("home/.cache");
  tree_.AddFolder("home/Music");
  tree_.AddFile("home/.profile", "x");
  tree_.AddFile("home/notes.txt", "x");
  TfrmMain& w = OpenWindow();
  const QString home = QString::fromStdString(Home());
  // The tree may fill in only after events run, so this waits for the dot-folder before the change
  // is made.
  ASSERT_TRUE(WaitFor([&] { return TreeChildren(home).contains(".cache"); }));
  EXPECT_TRUE(w.FileNames().contains(".profile"));

  w.chkHidden->click();  // no events are let through before the checks
  // These checks run with no event processing in between, so the change must take effect within
  // click() itself.
  EXPECT_FALSE(TreeChildren(home).contains(".cache"));
  EXPECT_TRUE(TreeChildren(home).contains("Music"));
  EXPECT_EQ(w.FileNames(), QStringList{"notes.txt"});

  w.chkHidden->click();
  EXPECT_TRUE(TreeChildren(home).contains(".cache"));
  EXPECT_TRUE(w.FileNames().contains(".profile"));
}

// A hidden folder that is selected when hidden folders go gives way to the
// folder above it.
TEST_F(MainWindowTest, HiddenOffMovesTheSelectionOutOfAHiddenFolder) {
  tree_.AddFolder("home/.config/app");
  tree_.AddFile("home/top.txt", "x");
  TfrmMain& w = OpenWindow(Home() + "/.config/app");
  ASSERT_EQ(w.SelectedFolder().toStdString(), Home() + "/.config/app");
  w.chkHidden->click();
  // Both .config/app and .config are hidden, so the selection climbs to home, and the file list
  // follows it to home's one file.
  EXPECT_EQ(w.SelectedFolder().toStdString(), Home());
  EXPECT_EQ(w.FileNames(), QStringList{"top.txt"});
}

TEST_F(MainWindowTest, RefreshKeepsTheSelectionAndReadsTheDiskAgain) {
  tree_.AddFolder("home/Projects/Deep/Deeper");
  tree_.AddFile("home/Projects/Deep/Deeper/one.txt", "x");
  const QString deeper = QString::fromStdString(Home() + "/Projects/Deep/Deeper");
  TfrmMain& w = OpenWindow(deeper.toStdString());
  ASSERT_EQ(w.SelectedFolder(), deeper);
  // The new file and folder are added after the window has read the disk, so only a refresh should
  // show the file.
  tree_.AddFile("home/Projects/Deep/Deeper/two.txt", "x");
  tree_.AddFolder("home/Projects/Deep/Added");
  QTest::keyClick(&w, Qt::Key_F5);
  // The refreshed list arrives through events, so this waits until it holds both files.
  ASSERT_TRUE(WaitFor([&] { return w.FileNames().size() == 2; }));
  EXPECT_EQ(w.SelectedFolder(), deeper);
  EXPECT_EQ(w.FileNames(), (QStringList{"one.txt", "two.txt"}));
  EXPECT_TRUE(WaitFor([&] {
    return TreeChildren(QString::fromStdString(Home() + "/Projects/Deep")).contains("Added");
  }));
  // The tree is rebuilt, yet a current node remains selected.
  EXPECT_TRUE(w.Dir1->currentIndex().isValid());
}

// The tree follows the disk by itself: a folder made or removed by another
// program shows or goes without a Refresh.
TEST_F(MainWindowTest, TheTreeFollowsChangesOnDisk) {
  tree_.AddFolder("home/Old");
  OpenWindow();
  const QString home = QString::fromStdString(Home());
  ASSERT_TRUE(WaitFor([&] { return TreeChildren(home).contains("Old"); }));
  tree_.AddFolder("home/New");
  std::filesystem::remove(Home() + "/Old");
  // This allows 10000 ms rather than the default 5000; on failure it prints the names the tree
  // does show.
  EXPECT_TRUE(WaitFor([&] { return TreeChildren(home) == QStringList{"New"}; }, 10000))
      << TreeChildren(home).join(",").toStdString();
}

// A folder that is gone when it is chosen: the message, and the file list
// keeps what it showed.
TEST_F(MainWindowTest, VanishedFolderLeavesTheFileListUnchanged) {
  tree_.AddFile("home/A/kept.txt", "x");
  tree_.AddFolder("home/B");
  TfrmMain& w = OpenWindow(Home() + "/A");
  auto* model = static_cast<FolderTreeModel*>(w.Dir1->model());
  // B's index is taken while B still exists; removing B afterwards makes the chosen node point at
  // nothing.
  const QModelIndex b = model->IndexOfPath(QString::fromStdString(Home() + "/B"));
  ASSERT_TRUE(b.isValid());
  std::filesystem::remove(Home() + "/B");
  // The answerer must exist before the selection changes, or the message box would block the call.
  ModalAnswerer answerer;
  w.Dir1->setCurrentIndex(b);
  ASSERT_TRUE(WaitFor([&] { return !answerer.Messages().isEmpty(); }));
  EXPECT_EQ(answerer.Messages(), QStringList{"The selected drive is empty or cannot be read"});
  EXPECT_EQ(w.FileNames(), QStringList{"kept.txt"});
}

TEST_F(MainWindowTest, TheTreeStartsAtComputerWithHomeAndTheFileSystem) {
  TfrmMain& w = OpenWindow();
  auto* model = static_cast<FolderTreeModel*>(w.Dir1->model());
  const QModelIndex top = model->TopIndex();
  EXPECT_EQ(model->CaptionOf(top), "Computer");
  EXPECT_EQ(model->PathOf(top), "");
  // At least Home and File System are under Computer, in that order.
  ASSERT_GE(model->rowCount(top), 2);
  EXPECT_EQ(model->CaptionOf(model->index(0, 0, top)), "Home");
  EXPECT_EQ(model->PathOf(model->index(0, 0, top)).toStdString(), Home());
  EXPECT_EQ(model->CaptionOf(model->index(1, 0, top)), "File System");
  EXPECT_EQ(model->PathOf(model->index(1, 0, top)), "/");
  // A folder under home is shown under Home, not under File System.
  tree_.AddFolder("home/Letters");
  const QModelIndex letters = model->IndexOfPath(QString::fromStdString(Home() + "/Letters"));
  ASSERT_TRUE(letters.isValid());
  EXPECT_EQ(letters.parent(), model->index(0, 0, top));
  EXPECT_EQ(model->PathOf(letters).toStdString(), Home() + "/Letters");
  // Folders only, and no renaming.
  EXPECT_FALSE(model->flags(letters) & Qt::ItemIsEditable);
}

TEST_F(MainWindowTest, HelpContentsOpensTheHelpPageThroughTheShell) {
  TfrmMain& w = OpenWindow();
  QTest::keyClick(&w, Qt::Key_F1);
  ASSERT_TRUE(WaitFor([&] { return !shell_.OpenedPaths().empty(); }));
  ASSERT_EQ(shell_.OpenedPaths().size(), 1u);
  EXPECT_EQ(QString::fromStdString(shell_.OpenedPaths()[0]), w.HelpPage());
  // Either an installed help path or any path ending in help.html is accepted.
  EXPECT_TRUE(w.HelpPage().endsWith("/share/doc/tabulon/help.html") ||
              w.HelpPage().endsWith("/help.html"));
}

// Options that cannot be written are not lost without a word.
TEST_F(MainWindowTest, ASaveFailureIsShown) {
  tree_.AddFile("not-a-folder", "x");
  // XDG_CONFIG_HOME now names a regular file, so no settings folder can be made under it when the
  // window saves.
  setenv("XDG_CONFIG_HOME", tree_.Path("not-a-folder").c_str(), 1);
  OpenWindow();
  // The answerer is made after opening, so only messages from the close are counted, and exactly
  // one is expected.
  ModalAnswerer answerer;
  CloseWindow();
  ASSERT_EQ(answerer.Messages().size(), 1);
  EXPECT_TRUE(answerer.Messages()[0].startsWith("The options could not be saved: "))
      << answerer.Messages()[0].toStdString();
}

}  // namespace
}  // namespace tabulon::testing
