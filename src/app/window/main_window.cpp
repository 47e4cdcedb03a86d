/*
 * Builds and drives the main window. Its first column holds the folder tree, the mask boxes and
 * the listing options; the second holds the file-information and sort choices; the third holds the
 * file list, page layout, font and job buttons. The constructor builds the menus and controls,
 * creates the job host and jobs, wires the handlers, loads the saved options into the controls and
 * picks a starting folder. Folder reading waits for the first paint (or a timer after show), then
 * StartBrowsing selects that folder. Print, Preview and Export read the controls into
 * ListingOptions and run a job between BeginJob and EndJob; closing saves the options, or first
 * waits for a running job to stop.
 */
#include "app/window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStringListModel>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

#include "app/window/about_box.h"
#include "app/window/button_pictures.h"
#include "app/window/caption_button.h"
#include "app/window/date_box.h"
#include "app/window/export_panel.h"
#include "app/window/export_save_dialog.h"
#include "app/window/file_list.h"
#include "app/window/folder_tree_model.h"
#include "app/window/help_problem_window.h"
#include "app/window/notes_window.h"
#include "app/window/page_header_dialog.h"
#include "app/window/radio_group.h"
#include "app/window/starting_folder.h"
#include "app/window/status_panels.h"
#include "app/window/window_jobs.h"
#include "listing/folder_selection.h"
#include "listing/line_writer.h"
#include "listing/listing_job.h"
#include "listing/listing_settings.h"
#include "platform/font_catalog.h"
#include "platform/shell.h"
#include "preview/preview_printer.h"
#include "preview/printer_device.h"

namespace tabulon {
namespace {

// Shown by cmdPrintClick when the Include box is empty or holds only blanks.
const char* const kBlankIncludeMessage =
    "The Include Files box cannot be blank.\n\nIf you have checked the List Directories Only "
    "option,\nyou must still enter *.* in this box or else nothing will be printed.";
const char* const kUnreadableFolderMessage = "The selected drive is empty or cannot be read";

// FromBytes and ToBytes treat std::string as UTF-8 text for what the user reads and types.
// PathBytes and PathText go through QFile::encodeName and decodeName instead, the encoding Qt uses
// for local file names.
QString FromBytes(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToBytes(const QString& text) {
  return text.toUtf8().toStdString();
}

std::string PathBytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// Gives the text before the last slash. "/home/u" gives "/home" and "/home" gives "/" because its
// slash is at 0. "/" itself, and a path with no slash at all, also give "/".
QString ParentFolder(const QString& path) {
  const auto slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash <= 0) return QStringLiteral("/");
  return path.left(slash);
}

QCheckBox* MakeCheck(const char* caption, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QGroupBox* MakeGroup(const char* caption, QWidget* parent) {
  return new QGroupBox(QString::fromUtf8(caption), parent);
}

}  // namespace

TfrmMain::TfrmMain(const WindowServices& services, std::optional<std::string> startArgument,
                   QWidget* parent)
    : QMainWindow(parent), services_(services) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Tabulon"));
  // Menus and controls come first, because the job host's status callback, ConnectHandlers and
  // ShowOptions all reach into the widgets built here.
  BuildMenus();
  BuildControls();

  // The host hands a job's status text to one status-bar panel. The text arrives as UTF-8 bytes,
  // and repaintNow is passed straight on.
  host_ =
      std::make_unique<WindowJobHost>([this](int panel, const std::string& text, bool repaintNow) {
        Status1->SetPanelText(panel, FromBytes(text), repaintNow);
      });
  jobs_ = std::make_unique<WindowJobs>(services_, *host_, this);
  ConnectHandlers();
  // The page header and save-dialog extension windows must exist before ShowOptions writes the
  // header text and export values into them, and before ReadControls reads those values back.
  frmPageHeader = new TfrmPageHeader(this);
  // Hidden until the save dialog takes it in.
  frmSaveDialogExt = new TfrmSaveDialogExt(this);
  frmSaveDialogExt->hide();

  // The saved options, or the first-run values.
  ListingOptions options;
  LoadListingOptions(*services_.services.settings, *services_.fonts, options);
  LoadExportOptions(*services_.services.settings, options.exportPanel);
  // The font families are added before ShowOptions, so that the saved font name can be found among
  // them by an exact, case-sensitive match.
  for (const std::string& family : services_.fonts->Families()) cboFont->addItem(FromBytes(family));
  ShowOptions(options);

  std::error_code error;
  // On failure current_path sets error and returns an empty path, so current is empty instead of
  // an exception being thrown.
  const std::string current = std::filesystem::current_path(error).string();
  // This comes after ShowOptions because it reads chkHidden as restored from the settings. The
  // folder is only remembered here; StartBrowsing selects it once the tree model has started.
  startFolder_ = PathText(ChooseStartingFolder(startArgument, chkHidden->isChecked(),
                                               *services_.services.fileSystem,
                                               PathBytes(QDir::homePath()), current));
  SizeToDefault();
}

// The first paint schedules StartBrowsing on a zero-delay timer, so the window finishes that paint
// before the folder model starts reading the disk. paintSeen_ stops later paints from scheduling
// it again.
bool TfrmMain::event(QEvent* event) {
  if (event->type() == QEvent::Paint && !paintSeen_) {
    paintSeen_ = true;
    QTimer::singleShot(0, this, &TfrmMain::StartBrowsing);
  }
  return QMainWindow::event(event);
}

// A press, wheel turn or key on the tree or its viewport means the user is moving about.
// keepSelectionInView_ is therefore cleared, and later rows arriving from the model no longer pull
// the view back to the current node. The event is passed on, never consumed.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Dir1 || watched == Dir1->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::Wheel:
      case QEvent::KeyPress:
        keepSelectionInView_ = false;
        break;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// The 500 ms timer covers a window shown minimized; if the first paint has already started
// browsing, StartBrowsing returns at once.
void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window shown minimized is not painted; it still gets its folders.
  if (!browsingStarted_) QTimer::singleShot(500, this, &TfrmMain::StartBrowsing);
}

// browsingStarted_ makes StartBrowsing run once, although the paint timer and the show timer may
// both call it. Start comes before SelectFolder because the places show no folders until the model
// has started, so a selection made earlier could only land on the top node.
void TfrmMain::StartBrowsing() {
  if (browsingStarted_) return;
  browsingStarted_ = true;
  dirModel_->Start();
  SelectFolder(startFolder_);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  mnuRefresh = file->addAction(QStringLiteral("&Refresh"));
  mnuRefresh->setShortcut(QKeySequence(Qt::Key_F5));
  file->addSeparator();
  mnuPrintSetup = file->addAction(QStringLiteral("&Print Setup"));
  file->addSeparator();
  mnuExit = file->addAction(QStringLiteral("E&xit"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  mnuContents = help->addAction(QStringLiteral("Contents"));
  mnuContents->setShortcut(QKeySequence(Qt::Key_F1));
  mnuHelpProblem = help->addAction(QStringLiteral("&How to Fix Problem Accessing Help"));
  help->addSeparator();
  mnuAbout = help->addAction(QStringLiteral("&About"));
}

// The three columns are added side by side with stretch factors 244, 0 and 226. Spare width goes
// to the first and third columns in that ratio, and the middle column keeps its natural width.
void TfrmMain::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The thin bevel line under the menu.
  auto* bevel = new QFrame(central);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  outer->addWidget(bevel);

  auto* body = new QHBoxLayout();
  body->setContentsMargins(4, 6, 4, 4);
  body->setSpacing(6);
  outer->addLayout(body, 1);
  const Locale& locale = *services_.services.locale;

  // First column: the folder tree, the masks and the options.
  auto* first = new QVBoxLayout();
  first->setSpacing(3);
  QGroupBox* directories = MakeGroup(" Directories ", central);
  auto* directoriesLayout = new QVBoxLayout(directories);
  directoriesLayout->setContentsMargins(4, 4, 4, 4);
  // The tree shows the machine's places under "Computer". The top node is expanded at once, even
  // though its places show no folders until Start.
  dirModel_ = new FolderTreeModel(FolderTreeModel::MachinePlaces(), this);
  Dir1 = new QTreeView(directories);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  Dir1->setAccessibleName(QStringLiteral("Directories"));
  Dir1->setModel(dirModel_);
  Dir1->setHeaderHidden(true);
  Dir1->setUniformRowHeights(true);
  Dir1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Dir1->setSelectionMode(QAbstractItemView::SingleSelection);
  Dir1->setContextMenuPolicy(Qt::CustomContextMenu);
  Dir1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Dir1->header()->setStretchLastSection(false);
  Dir1->setExpanded(dirModel_->TopIndex(), true);
  {
    // The selection stays as visible when the tree loses the focus.
    QPalette palette = Dir1->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    Dir1->setPalette(palette);
  }
  directoriesLayout->addWidget(Dir1);
  first->addWidget(directories, 1);

  auto* masks = new QHBoxLayout();
  masks->setSpacing(6);
  QGroupBox* include = MakeGroup(" Include files ", central);
  auto* includeLayout = new QVBoxLayout(include);
  includeLayout->setContentsMargins(4, 2, 4, 4);
  txtFilespec = new QLineEdit(include);
  txtFilespec->setObjectName(QStringLiteral("txtFilespec"));
  txtFilespec->setAccessibleName(QStringLiteral("Include files"));
  includeLayout->addWidget(txtFilespec);
  QGroupBox* exclude = MakeGroup(" Exclude files ", central);
  auto* excludeLayout = new QVBoxLayout(exclude);
  excludeLayout->setContentsMargins(4, 2, 4, 4);
  txtExclude = new QLineEdit(exclude);
  txtExclude->setObjectName(QStringLiteral("txtExclude"));
  txtExclude->setAccessibleName(QStringLiteral("Exclude files"));
  excludeLayout->addWidget(txtExclude);
  masks->addWidget(include, 1);
  masks->addWidget(exclude, 1);
  first->addLayout(masks);

  QGroupBox* optionsGroup = MakeGroup(" Options ", central);
  auto* optionsLayout = new QVBoxLayout(optionsGroup);
  optionsLayout->setSpacing(2);
  chkInclSub = MakeCheck("&Include subdirectories", "chkInclSub", optionsGroup);
  optionsLayout->addWidget(chkInclSub);
  auto* levelsRow = new QHBoxLayout();
  // The Levels row is indented by IndicatorIndent(chkInclSub) so it sits under the check box it
  // belongs to; the tree, date-kind and date rows below use the same indent.
  levelsRow->setContentsMargins(IndicatorIndent(chkInclSub), 0, 0, 0);
  auto* levelsLabel = new QLabel(QStringLiteral("Levels"), optionsGroup);
  cboLevels = new QComboBox(optionsGroup);
  cboLevels->setObjectName(QStringLiteral("cboLevels"));
  for (int i = 0; i < kLevelsItemCount; ++i) cboLevels->addItem(QString::fromLatin1(LevelsItem(i)));
  cboLevels->setMaxVisibleItems(6);
  // Index -1 leaves the box empty until ShowOptions sets the saved index.
  cboLevels->setCurrentIndex(-1);
  levelsLabel->setBuddy(cboLevels);
  levelsRow->addWidget(levelsLabel);
  levelsRow->addWidget(cboLevels);
  levelsRow->addStretch(1);
  optionsLayout->addLayout(levelsRow);
  chkDirOnly = MakeCheck("List directories &only (no files)", "chkDirOnly", optionsGroup);
  optionsLayout->addWidget(chkDirOnly);
  chkTree = MakeCheck("Indented tree-style listing", "chkTree", optionsGroup);
  // chkTree starts disabled; chkDirOnlyClick enables it only while chkDirOnly is checked.
  chkTree->setEnabled(false);
  auto* treeRow = new QHBoxLayout();
  treeRow->setContentsMargins(IndicatorIndent(chkDirOnly), 0, 0, 0);
  treeRow->addWidget(chkTree);
  optionsLayout->addLayout(treeRow);
  chkPageHeader = MakeCheck("Page header", "chkPageHeader", optionsGroup);
  optionsLayout->addWidget(chkPageHeader);
  chkExcludeEmpty = MakeCheck("Exclude empty subdirectories", "chkExcludeEmpty", optionsGroup);
  optionsLayout->addWidget(chkExcludeEmpty);
  chkHidden = MakeCheck("Include hidden and system files", "chkHidden", optionsGroup);
  optionsLayout->addWidget(chkHidden);
  chkDateRange = MakeCheck("Include only files in date range", "chkDateRange", optionsGroup);
  optionsLayout->addWidget(chkDateRange);
  auto* datesRow = new QHBoxLayout();
  datesRow->setContentsMargins(IndicatorIndent(chkDateRange), 0, 0, 0);
  auto* fromLabel = new QLabel(QStringLiteral("From"), optionsGroup);
  txtFromDate = new DateBox(locale, optionsGroup);
  txtFromDate->setObjectName(QStringLiteral("txtFromDate"));
  fromLabel->setBuddy(txtFromDate);
  auto* toLabel = new QLabel(QStringLiteral("To"), optionsGroup);
  txtToDate = new DateBox(locale, optionsGroup);
  txtToDate->setObjectName(QStringLiteral("txtToDate"));
  toLabel->setBuddy(txtToDate);
  datesRow->addWidget(fromLabel);
  datesRow->addWidget(txtFromDate, 1);
  datesRow->addSpacing(4);
  datesRow->addWidget(toLabel);
  datesRow->addWidget(txtToDate, 1);
  optionsLayout->addLayout(datesRow);
  first->addWidget(optionsGroup);
  // Stretch 244 for the first column against 226 for the third, with the second at 0.
  body->addLayout(first, 244);

  // Second column: the file information, the sort and the notes.
  auto* second = new QVBoxLayout();
  second->setSpacing(3);
  QGroupBox* information = MakeGroup(" File Information ", central);
  auto* informationLayout = new QVBoxLayout(information);
  informationLayout->setSpacing(2);
  chkShortName = MakeCheck("&Short Name", "chkShortName", information);
  chkLongName = MakeCheck("&Long Name", "chkLongName", information);
  chkFileType = MakeCheck("File &Type", "chkFileType", information);
  chkFileSize = MakeCheck("Si&ze", "chkFileSize", information);
  chkFileDate = MakeCheck("&Date/Time", "chkFileDate", information);
  for (QCheckBox* box : {chkShortName, chkLongName, chkFileType, chkFileSize, chkFileDate}) {
    informationLayout->addWidget(box);
  }
  grpDate = new RadioGroup(
      QString(),
      {QStringLiteral("Modified"), QStringLiteral("Created"), QStringLiteral("Accessed")},
      Qt::Vertical, information);
  grpDate->setObjectName(QStringLiteral("grpDate"));
  grpDate->setAccessibleName(QStringLiteral("Date/Time kind"));
  grpDate->layout()->setContentsMargins(4, 2, 4, 2);
  auto* dateRow = new QHBoxLayout();
  dateRow->setContentsMargins(IndicatorIndent(chkFileDate), 0, 0, 0);
  dateRow->addWidget(grpDate);
  informationLayout->addLayout(dateRow);
  chkFileAttr = MakeCheck("&Attributes", "chkFileAttr", information);
  chkVersion = MakeCheck("&Version Info", "chkVersion", information);
  chkMP3 = MakeCheck("&MP3 Info", "chkMP3", information);
  chkImage = MakeCheck("Ima&ge Info", "chkImage", information);
  chkMSOffice = MakeCheck("MS &Word/Excel", "chkMSOffice", information);
  for (QCheckBox* box : {chkFileAttr, chkVersion, chkMP3, chkImage, chkMSOffice}) {
    informationLayout->addWidget(box);
  }
  // The second line of chkMSOffice's caption.
  auto* properties = new QLabel(QStringLiteral("File Properties"), information);
  properties->setContentsMargins(IndicatorIndent(chkMSOffice), 0, 0, 0);
  chkMSOffice->setAccessibleDescription(QStringLiteral("File Properties"));
  informationLayout->addWidget(properties);
  second->addWidget(information);

  QStringList sortItems;
  for (int i = 0; i < kSortFieldItemCount; ++i) sortItems << QString::fromLatin1(SortFieldItem(i));
  grpSortField = new RadioGroup(QStringLiteral(" Sort By "), sortItems, Qt::Vertical, central);
  grpSortField->setObjectName(QStringLiteral("grpSortField"));
  second->addWidget(grpSortField);
  grpSortOrder = new RadioGroup(QStringLiteral(" Sort Order "),
                                {QStringLiteral("Ascending"), QStringLiteral("Descending")},
                                Qt::Vertical, central);
  grpSortOrder->setObjectName(QStringLiteral("grpSortOrder"));
  second->addWidget(grpSortOrder);
  second->addStretch(1);
  cmdNotes =
      new QPushButton(ButtonPicture(Picture::kNotes), QStringLiteral("Important Notes  "), central);
  cmdNotes->setObjectName(QStringLiteral("cmdNotes"));
  cmdNotes->setIconSize(QSize(20, 20));
  second->addWidget(cmdNotes);
  body->addLayout(second, 0);

  // Third column: the files, the page layout, the font and the job buttons.
  auto* third = new QVBoxLayout();
  third->setSpacing(3);
  QGroupBox* files = MakeGroup(" Files in Current Directory ", central);
  auto* filesLayout = new QVBoxLayout(files);
  filesLayout->setContentsMargins(4, 4, 4, 4);
  fileModel_ = new QStringListModel(this);
  File1 = new QListView(files);
  File1->setObjectName(QStringLiteral("File1"));
  File1->setAccessibleName(QStringLiteral("Files in Current Directory"));
  File1->setModel(fileModel_);
  File1->setUniformItemSizes(true);
  File1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  filesLayout->addWidget(File1);
  third->addWidget(files, 1);

  auto* pageRow = new QHBoxLayout();
  pageRow->setSpacing(6);
  grpColumns = new RadioGroup(QStringLiteral(" Columns "),
                              {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")},
                              Qt::Horizontal, central);
  grpColumns->setObjectName(QStringLiteral("grpColumns"));
  grpColumns->setToolTip(
      QStringLiteral("See online help for information\nabout restrictions on columns."));
  grpOrientation = new RadioGroup(QStringLiteral(" Orientation "),
                                  {QStringLiteral("Portrait"), QStringLiteral("Landscape")},
                                  Qt::Vertical, central);
  grpOrientation->setObjectName(QStringLiteral("grpOrientation"));
  // The Columns and Orientation groups share the row's width 112 to 103; Columns is aligned to the
  // top because its single horizontal row of choices is shorter than the two stacked orientation
  // choices.
  pageRow->addWidget(grpColumns, 112, Qt::AlignTop);
  pageRow->addWidget(grpOrientation, 103);
  third->addLayout(pageRow);

  QGroupBox* font = MakeGroup(" Font ", central);
  auto* fontLayout = new QGridLayout(font);
  fontLayout->setVerticalSpacing(3);
  cboFont = new QComboBox(font);
  cboFont->setObjectName(QStringLiteral("cboFont"));
  cboFont->setAccessibleName(QStringLiteral("Font"));
  cboFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cboFont->setMinimumContentsLength(12);
  cboFontSize = new QComboBox(font);
  cboFontSize->setObjectName(QStringLiteral("cboFontSize"));
  cboFontSize->setAccessibleName(QStringLiteral("Font size"));
  for (int i = 0; i < kFontSizeItemCount; ++i) {
    cboFontSize->addItem(QString::fromLatin1(FontSizeItem(i)));
  }
  // As with Levels, no size is shown until ShowOptions sets the saved index.
  cboFontSize->setCurrentIndex(-1);
  chkShade = MakeCheck("Shade alternate lines", "chkShade", font);
  fontLayout->addWidget(cboFont, 0, 0);
  fontLayout->addWidget(cboFontSize, 0, 1);
  fontLayout->setColumnStretch(0, 1);
  fontLayout->addWidget(chkShade, 1, 0, 1, 2);
  third->addWidget(font);

  auto* jobRow = new QHBoxLayout();
  jobRow->setSpacing(5);
  jobRow->addStretch(1);
  cmdExport =
      new CaptionAboveButton(QStringLiteral("&Export"), ButtonPicture(Picture::kExport), central);
  cmdExport->setObjectName(QStringLiteral("cmdExport"));
  cmdPreview =
      new CaptionAboveButton(QStringLiteral("Pre&view"), ButtonPicture(Picture::kPreview), central);
  cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
  cmdPrint =
      new CaptionAboveButton(QStringLiteral("&Print"), ButtonPicture(Picture::kPrint), central);
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  // One width for the three, as they stand side by side.
  const std::initializer_list<QPushButton*> jobButtons = {cmdExport, cmdPreview, cmdPrint};
  int buttonWidth = 0;
  for (QPushButton* button : jobButtons) {
    // The widest size hint of the three becomes the minimum width of each. If Preview's hint is 90
    // and the others are 80, all three get 90.
    buttonWidth = std::max(buttonWidth, button->sizeHint().width());
  }
  for (QPushButton* button : jobButtons) {
    button->setMinimumWidth(buttonWidth);
    button->setAutoDefault(false);
    jobRow->addWidget(button);
  }
  third->addLayout(jobRow);
  body->addLayout(third, 226);

  Status1 = new StatusPanels(this);
  Status1->setObjectName(QStringLiteral("Status1"));
  setStatusBar(Status1);
}

void TfrmMain::ConnectHandlers() {
  connect(chkDirOnly, &QCheckBox::toggled, this, &TfrmMain::chkDirOnlyClick);
  connect(grpColumns, &RadioGroup::Click, this, &TfrmMain::grpColumnsClick);
  connect(chkHidden, &QCheckBox::toggled, this, &TfrmMain::chkHiddenClick);
  connect(txtFilespec, &QLineEdit::textChanged, this, &TfrmMain::txtFilespecChange);
  connect(txtExclude, &QLineEdit::textChanged, this, &TfrmMain::txtExcludeChange);
  // Dir1Change follows the current index rather than the selection, so keyboard moves and
  // SelectFolder's setCurrentIndex both fill the file list.
  connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TfrmMain::Dir1Change);
  connect(Dir1, &QWidget::customContextMenuRequested, this, &TfrmMain::ShowFolderMenu);
  connect(Status1, &StatusPanels::MouseDown, this, &TfrmMain::Status1MouseDown);
  // Print and Preview share one handler, which tells them apart by the button passed in.
  connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrintClick(cmdPrint); });
  connect(cmdPreview, &QPushButton::clicked, this, [this] { cmdPrintClick(cmdPreview); });
  connect(cmdExport, &QPushButton::clicked, this, &TfrmMain::cmdExportClick);
  connect(cmdNotes, &QPushButton::clicked, this, &TfrmMain::cmdNotesClick);
  // Menu commands run once the menu has closed: one that opens a window
  // does not keep whoever triggered it (a menu, a screen reader) waiting.
  connect(mnuRefresh, &QAction::triggered, this, &TfrmMain::mnuRefreshClick, Qt::QueuedConnection);
  connect(mnuPrintSetup, &QAction::triggered, this, &TfrmMain::mnuPrintSetupClick,
          Qt::QueuedConnection);
  connect(mnuExit, &QAction::triggered, this, &QWidget::close, Qt::QueuedConnection);
  connect(mnuContents, &QAction::triggered, this, &TfrmMain::mnuContentsClick,
          Qt::QueuedConnection);
  connect(mnuHelpProblem, &QAction::triggered, this, &TfrmMain::mnuHelpProblemClick,
          Qt::QueuedConnection);
  connect(mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick, Qt::QueuedConnection);

  // A single-shot timer with zero interval turns a burst of rowsInserted and layoutChanged
  // signals, as the model reads folders, into one scroll after they have been handled. Restarting
  // it while it is pending only postpones that scroll.
  scrollToSelection_ = new QTimer(this);
  scrollToSelection_->setSingleShot(true);
  scrollToSelection_->setInterval(0);
  connect(scrollToSelection_, &QTimer::timeout, this, [this] {
    if (keepSelectionInView_ && Dir1->currentIndex().isValid()) {
      Dir1->scrollTo(Dir1->currentIndex(), QAbstractItemView::PositionAtCenter);
    }
  });
  const auto keepInView = [this] {
    if (keepSelectionInView_) scrollToSelection_->start();
  };
  // Only while keepSelectionInView_ is set, from SelectFolder until the user touches the tree,
  // does the growing model pull the current node back to the centre.
  connect(dirModel_, &QAbstractItemModel::rowsInserted, this, keepInView);
  connect(dirModel_, &QAbstractItemModel::layoutChanged, this, keepInView);
  Dir1->installEventFilter(this);
  Dir1->viewport()->installEventFilter(this);

  // Escape cancels a running job. It is enabled only between BeginJob and EndJob, so at other
  // times the key is left to other uses.
  escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape_->setContext(Qt::WindowShortcut);
  escape_->setEnabled(false);
  connect(escape_, &QShortcut::activated, this, &TfrmMain::RequestCancel);
}

// At a 13-pixel line the size is 622 x 504 plus the menu bar. At 16 pixels the scale is 16/13 ≈
// 1.23, giving 766 x 620 plus the menu bar.
void TfrmMain::SizeToDefault() {
  // The default client area is 622 x 504 at a 13-pixel line of text; the
  // window keeps those proportions at the user's font, and never clips.
  const double scale = std::max(1.0, fontMetrics().height() / 13.0);
  QSize size(qRound(622 * scale), qRound(504 * scale) + menuBar()->sizeHint().height());
  // The size first grows to the layout's hints and is then bounded by the screen's free area, so
  // the screen limit wins over the hints. The window is centred on that area; without a screen it
  // is only resized.
  size = size.expandedTo(sizeHint()).expandedTo(minimumSizeHint());
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    size = size.boundedTo(room.size());
    resize(size);
    move(room.center() - QPoint(size.width() / 2, size.height() / 2));
  } else {
    resize(size);
  }
}

// ---------------------------------------------------------------------------
// The options in the controls

ListingOptions TfrmMain::ReadControls() const {
  // Every control goes into one ListingOptions. Texts are converted to UTF-8, and combo boxes are
  // stored as indexes, -1 when nothing is chosen. The export values come from the save-dialog
  // extension and the header text from the page header window, so the result is complete whether
  // or not those windows were ever shown.
  ListingOptions o;
  o.txtFilespec = ToBytes(txtFilespec->text());
  o.txtExclude = ToBytes(txtExclude->text());
  o.cboFontSize = cboFontSize->currentIndex();
  o.chkShortName = chkShortName->isChecked();
  o.chkLongName = chkLongName->isChecked();
  o.chkFileType = chkFileType->isChecked();
  o.chkFileSize = chkFileSize->isChecked();
  o.chkFileDate = chkFileDate->isChecked();
  o.chkFileAttr = chkFileAttr->isChecked();
  o.chkVersion = chkVersion->isChecked();
  o.chkMP3 = chkMP3->isChecked();
  o.chkImage = chkImage->isChecked();
  o.chkMSOffice = chkMSOffice->isChecked();
  o.grpDate = grpDate->ItemIndex();
  o.grpSortField = grpSortField->ItemIndex();
  o.grpSortOrder = grpSortOrder->ItemIndex();
  o.grpColumns = grpColumns->ItemIndex();
  o.grpOrientation = grpOrientation->ItemIndex();
  o.chkInclSub = chkInclSub->isChecked();
  o.chkExcludeEmpty = chkExcludeEmpty->isChecked();
  o.cboLevels = cboLevels->currentIndex();
  o.chkDirOnly = chkDirOnly->isChecked();
  o.chkTree = chkTree->isChecked();
  o.chkPageHeader = chkPageHeader->isChecked();
  o.chkShade = chkShade->isChecked();
  o.chkHidden = chkHidden->isChecked();
  o.chkDateRange = chkDateRange->isChecked();
  o.txtFromDate = ToBytes(txtFromDate->BoxText());
  o.txtToDate = ToBytes(txtToDate->BoxText());
  o.cboFont = ToBytes(cboFont->currentText());
  o.exportPanel = frmSaveDialogExt->Values();
  o.txtPageHeader = ToBytes(frmPageHeader->Text());
  return o;
}

void TfrmMain::ShowOptions(const ListingOptions& o) {
  // In the order the options are loaded, so each rule sees what it depends on.
  txtFilespec->setText(FromBytes(o.txtFilespec));
  txtExclude->setText(FromBytes(o.txtExclude));
  cboFontSize->setCurrentIndex(o.cboFontSize);
  chkShortName->setChecked(o.chkShortName);
  chkLongName->setChecked(o.chkLongName);
  chkFileType->setChecked(o.chkFileType);
  chkFileSize->setChecked(o.chkFileSize);
  chkFileDate->setChecked(o.chkFileDate);
  chkFileAttr->setChecked(o.chkFileAttr);
  chkVersion->setChecked(o.chkVersion);
  chkMP3->setChecked(o.chkMP3);
  chkImage->setChecked(o.chkImage);
  chkMSOffice->setChecked(o.chkMSOffice);
  grpDate->SetItemIndex(o.grpDate);
  grpSortField->SetItemIndex(o.grpSortField);
  grpSortOrder->SetItemIndex(o.grpSortOrder);
  grpColumns->SetItemIndex(o.grpColumns);
  grpOrientation->SetItemIndex(o.grpOrientation);
  chkInclSub->setChecked(o.chkInclSub);
  chkExcludeEmpty->setChecked(o.chkExcludeEmpty);
  cboLevels->setCurrentIndex(o.cboLevels);
  // chkDirOnly is set before chkTree, and its toggled handler enables chkTree when it turns on, so
  // a saved tree setting lands on an enabled box. When it turns off, the handler unchecks chkTree
  // before the saved value is applied.
  chkDirOnly->setChecked(o.chkDirOnly);
  chkTree->setChecked(o.chkTree);
  chkPageHeader->setChecked(o.chkPageHeader);
  chkShade->setChecked(o.chkShade);
  // A change here fires chkHiddenClick. In the constructor selectedFolder_ and listedFolder_ are
  // still empty, so that only passes the hidden flag to the tree model.
  chkHidden->setChecked(o.chkHidden);
  chkDateRange->setChecked(o.chkDateRange);
  txtFromDate->SetBoxText(FromBytes(o.txtFromDate));
  txtToDate->SetBoxText(FromBytes(o.txtToDate));
  const QString fontName = FromBytes(o.cboFont);
  int font = cboFont->findText(fontName, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (font < 0 && !fontName.isEmpty()) {
    // No font list to choose from: the name is kept as it was.
    cboFont->addItem(fontName);
    font = cboFont->count() - 1;
  }
  // An empty saved name leaves the index at -1, so the box shows no font.
  cboFont->setCurrentIndex(font);
  frmSaveDialogExt->SetValues(o.exportPanel);
  frmPageHeader->SetText(FromBytes(o.txtPageHeader));
}

// ---------------------------------------------------------------------------
// Enabling rules and browsing

void TfrmMain::chkDirOnlyClick() {
  // Unchecking chkDirOnly also clears chkTree, so a tree listing is never left checked while the
  // box is disabled.
  if (chkDirOnly->isChecked()) {
    chkTree->setEnabled(true);
  } else {
    chkTree->setEnabled(false);
    chkTree->setChecked(false);
  }
}

void TfrmMain::grpColumnsClick() {
  // One column (index 0), or no choice (-1), leaves the orientation free. Two or four columns
  // force Portrait, index 0, and lock the group.
  if (grpColumns->ItemIndex() <= 0) {
    grpOrientation->setEnabled(true);
  } else {
    grpOrientation->SetItemIndex(0);
    grpOrientation->setEnabled(false);
  }
}

void TfrmMain::chkHiddenClick() {
  dirModel_->SetShowHidden(chkHidden->isChecked());
  // A hidden folder that was selected is gone from the tree: the nearest
  // folder above it takes its place.
  if (!selectedFolder_.isEmpty() && (!Dir1->currentIndex().isValid() ||
                                     dirModel_->ShownFolder(selectedFolder_) != selectedFolder_)) {
    SelectFolder(selectedFolder_);
  }
  // The list is read again because the hidden flag is also one of its masks.
  RefreshFileList();
}

void TfrmMain::txtFilespecChange() {
  RefreshFileList();
}

void TfrmMain::txtExcludeChange() {
  // The include mask is applied again together with the new exclusions.
  RefreshFileList();
}

// A folder can be listed only if it exists, is a directory, and can be both read (its names) and
// entered (execute permission).
bool TfrmMain::FolderReadable(const QString& path) const {
  const QFileInfo info(path);
  return info.exists() && info.isDir() && info.isReadable() && info.isExecutable();
}

void TfrmMain::Dir1Change() {
  const QModelIndex current = Dir1->currentIndex();
  if (!current.isValid()) return;
  const QString path = dirModel_->PathOf(current);
  selectedFolder_ = path;
  // The top node has an empty path, so the file list is emptied and no folder counts as listed.
  // selectedFolder_ is recorded even for an unreadable folder, so chkHiddenClick can reselect from
  // it.
  if (path.isEmpty()) {
    listedFolder_.clear();
    fileModel_->setStringList({});
    return;
  }
  if (!FolderReadable(path)) {
    // The message waits for the tree to finish the click that chose it.
    QTimer::singleShot(0, this,
                       [this] { ShowError(this, QString::fromLatin1(kUnreadableFolderMessage)); });
    return;
  }
  // This point is reached only for a readable folder. After an unreadable choice listedFolder_
  // still names the previous folder, and the file list keeps its old names.
  listedFolder_ = path;
  RefreshFileList();
}

void TfrmMain::RefreshFileList() {
  // No folder is read before one has been chosen and found readable. The names come back from
  // ListFolderFiles as UTF-8 text, filtered by the current masks and hidden flag.
  if (listedFolder_.isEmpty()) return;
  FileListMasks masks;
  masks.txtFilespec = ToBytes(txtFilespec->text());
  masks.txtExclude = ToBytes(txtExclude->text());
  masks.chkHidden = chkHidden->isChecked();
  const Services& s = services_.services;
  const std::vector<std::string> names =
      ListFolderFiles(*s.fileSystem, *s.timeZone, *s.locale, PathBytes(listedFolder_), masks);
  QStringList list;
  list.reserve(static_cast<qsizetype>(names.size()));
  for (const std::string& name : names) list.append(FromBytes(name));
  fileModel_->setStringList(list);
}

QString TfrmMain::SelectedFolder() const {
  return dirModel_->PathOf(Dir1->currentIndex());
}

void TfrmMain::SelectFolder(const QString& path) {
  // The search walks upward from the folder the tree can show until a node is found. With
  // "/home/u/gone/x", where gone does not exist, it tries that path, then "/home/u/gone", then
  // finds "/home/u". It stops at "/" even without a node, and then falls back to the top node.
  QString folder = dirModel_->ShownFolder(path);
  QModelIndex index;
  while (!folder.isEmpty()) {
    index = dirModel_->IndexOfPath(folder);
    if (index.isValid() || folder == QLatin1String("/")) break;
    folder = ParentFolder(folder);
  }
  if (!index.isValid()) index = dirModel_->TopIndex();
  // setCurrentIndex signals currentChanged only for a different node, so the unchanged case calls
  // Dir1Change directly.
  const bool changed = Dir1->currentIndex() != index;
  Dir1->setCurrentIndex(index);
  Dir1->scrollTo(index, QAbstractItemView::PositionAtCenter);
  // From here until the user touches the tree, rows the model adds recentre the view on this node.
  keepSelectionInView_ = true;
  // The same node again (Refresh): File1 is read again all the same.
  if (!changed) Dir1Change();
}

QStringList TfrmMain::FileNames() const {
  return fileModel_->stringList();
}

void TfrmMain::ShowFolderMenu(const QPoint& position) {
  // A click on empty space gives an invalid index, and PathOf gives an empty path for it as for
  // the top node; Open and Copy are then disabled while Refresh always stays available. exec
  // returns nullptr when the menu is dismissed, which matches none of the actions.
  const QModelIndex index = Dir1->indexAt(position);
  const QString path = dirModel_->PathOf(index);
  QMenu menu(this);
  QAction* open = menu.addAction(QStringLiteral("&Open in File Manager"));
  QAction* copy = menu.addAction(QStringLiteral("&Copy Path"));
  menu.addSeparator();
  QAction* refresh = menu.addAction(QStringLiteral("&Refresh"));
  open->setEnabled(!path.isEmpty());
  copy->setEnabled(!path.isEmpty());
  QAction* chosen = menu.exec(Dir1->viewport()->mapToGlobal(position));
  if (chosen == open) {
    services_.services.shell->Open(PathBytes(path));
  } else if (chosen == copy) {
    QApplication::clipboard()->setText(path);
  } else if (chosen == refresh) {
    mnuRefreshClick();
  }
}

void TfrmMain::mnuRefreshClick() {
  // The selection is remembered by path, not by index, across Reload. If the folder is gone
  // afterwards, SelectFolder walks up to the nearest node that remains.
  const QString selected = SelectedFolder();
  const bool top = dirModel_->IsTopNode(Dir1->currentIndex());
  dirModel_->Reload();
  // The top node is expanded again after the reload.
  Dir1->setExpanded(dirModel_->TopIndex(), true);
  if (top || selected.isEmpty()) {
    Dir1->setCurrentIndex(dirModel_->TopIndex());
  } else {
    SelectFolder(selected);
  }
}

// ---------------------------------------------------------------------------
// Jobs

FolderSelection TfrmMain::CurrentSelection() const {
  // With no current node the selection counts as the top node, with the "Computer" caption and an
  // empty path.
  const QModelIndex current = Dir1->currentIndex();
  FolderSelection selection;
  selection.path = PathBytes(dirModel_->PathOf(current));
  selection.isTopNode = !current.isValid() || dirModel_->IsTopNode(current);
  selection.caption =
      ToBytes(current.isValid() ? dirModel_->CaptionOf(current) : FolderTreeModel::TopCaption());
  return selection;
}

bool TfrmMain::CheckFolderSelection() {
  // A returned message means the job must not start; the message is shown and the caller stops.
  if (const auto error = ValidateFolderSelection(CurrentSelection())) {
    ShowError(this, FromBytes(*error));
    return false;
  }
  return true;
}

void TfrmMain::BeginJob() {
  jobRunning_ = true;
  // The unreadable-folder count is reset so that EndJob reports this job's folders alone.
  host_->ResetUnreadableFolders();
  // A second job cannot start inside this one; the options stay open.
  for (QPushButton* button : std::initializer_list<QPushButton*>{cmdExport, cmdPreview, cmdPrint}) {
    button->setEnabled(false);
  }
  mnuPrintSetup->setEnabled(false);
  escape_->setEnabled(true);
}

void TfrmMain::EndJob() {
  jobRunning_ = false;
  // Folders that listed as empty because they could not be read are told
  // after the job's own last word.
  if (host_->UnreadableFolders() > 0) {
    const QString done = Status1->PanelText(0);
    const QString note =
        FromBytes(WindowJobHost::UnreadableFoldersNote(host_->UnreadableFolders()));
    Status1->SetPanelText(0, done.isEmpty() ? note : done + QLatin1Char(';') + note);
  }
  for (QPushButton* button : std::initializer_list<QPushButton*>{cmdExport, cmdPreview, cmdPrint}) {
    button->setEnabled(true);
  }
  mnuPrintSetup->setEnabled(true);
  escape_->setEnabled(false);
  // The close is posted on a zero timer, so closeEvent runs after the job handler has returned. By
  // then jobRunning_ is already false, so the close goes ahead and saves the options.
  if (closeAfterJob_) {
    closeAfterJob_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void TfrmMain::ShowJobResult(int sortField, const std::string& filespec,
                             const std::string& exclude) {
  grpSortField->SetItemIndex(sortField);
  // A box is rewritten only when its text differs, so an unchanged mask does not fire textChanged
  // and read the file list again.
  if (ToBytes(txtFilespec->text()) != filespec) txtFilespec->setText(FromBytes(filespec));
  if (ToBytes(txtExclude->text()) != exclude) txtExclude->setText(FromBytes(exclude));
}

void TfrmMain::ReportError(const std::string& message) {
  // The message also goes to stderr, flushed at once, besides the dialog below.
  std::fprintf(stderr, "tabulon: %s\n", message.c_str());
  std::fflush(stderr);
  // No " Cancel" is left behind a job that failed.
  Status1->SetPanelText(1, QString());
  ShowError(this, FromBytes(message));
}

void TfrmMain::cmdPrintClick(QObject* sender) {
  // Returns at once while a job is running, so no second job starts inside the first.
  if (jobRunning_) return;
  const PrintButton button = sender == cmdPrint ? PrintButton::kPrint : PrintButton::kPreview;
  // The mask is trimmed before the test, so a box holding only blanks counts as blank.
  if (TrimBlanks(ToBytes(txtFilespec->text())).empty()) {
    ShowError(this, QString::fromLatin1(kBlankIncludeMessage));
    return;
  }
  // The search set-up trims the mask boxes before the folder is checked.
  ShowJobResult(grpSortField->ItemIndex(), TrimBlanks(ToBytes(txtFilespec->text())),
                TrimBlanks(ToBytes(txtExclude->text())));
  // The boxes already show the trimmed masks at this point, even if the folder check then fails.
  if (!CheckFolderSelection()) return;
  if (chkPageHeader->isChecked()) frmPageHeader->Execute();
  const ListingOptions options = ReadControls();
  const std::string folder = CurrentSelection().path;
  BeginJob();
  // The job runs within this call. Any std::exception is reported, and EndJob runs in every case,
  // so the buttons and the print setup menu are enabled again.
  try {
    const PrintJobResult result = jobs_->RunPrintJob(options, folder, button);
    ShowJobResult(result.grpSortField, result.txtFilespec, result.txtExclude);
  } catch (const std::exception& error) {
    ReportError(error.what());
  }
  EndJob();
}

void TfrmMain::cmdExportClick() {
  if (jobRunning_) return;
  if (!CheckFolderSelection()) return;
  if (chkPageHeader->isChecked()) frmPageHeader->Execute();
  // The save dialog is made on the first export and kept afterwards, with frmSaveDialogExt as its
  // extension. Cancelling it returns before BeginJob, so nothing has been disabled.
  if (SaveDialog1 == nullptr) SaveDialog1 = new TExportSaveDialog(frmSaveDialogExt, this);
  if (!SaveDialog1->Execute()) return;
  const std::string fileName = SaveDialog1->FileName();
  // The type chosen decides the format, whatever the name's extension.
  const ExportFormat format = TExportSaveDialog::FormatOf(SaveDialog1->FilterIndex());
  const ListingOptions options = ReadControls();
  const std::string folder = CurrentSelection().path;
  BeginJob();
  try {
    const ExportResult result = jobs_->RunExportJob(options, folder, fileName, format);
    ShowJobResult(result.grpSortField, result.txtFilespec, result.txtExclude);
  } catch (const std::exception& error) {
    ReportError(error.what());
  }
  EndJob();
}

void TfrmMain::RequestCancel() {
  if (!jobRunning_) return;
  // A preview document ends at once; the job stops at its next check.
  TPreviewPrinter& printer = jobs_->Preview1();
  if (printer.Printing()) printer.EndDoc();
  // The flag is only set here; the job reads it at its next check.
  host_->SetCancelRequested(true);
}

void TfrmMain::Status1MouseDown(Qt::MouseButton, int x) {
  // A press counts only to the right of panel 0, and only while panel 1 reads " Cancel". With
  // panel 0 120 pixels wide, x = 80 is ignored and x = 150 cancels.
  if (x < Status1->PanelWidth(0)) return;
  if (Status1->PanelText(1) != QLatin1String(" Cancel")) return;
  RequestCancel();
}

TPreviewPrinter& TfrmMain::Preview1() {
  return jobs_->Preview1();
}

const ListingSession& TfrmMain::Session() const {
  return jobs_->Session();
}

// ---------------------------------------------------------------------------
// Menus and the small windows

void TfrmMain::mnuPrintSetupClick() {
  if (jobRunning_) return;
  if (services_.printer == nullptr) {
    ShowError(this, QStringLiteral("No printer is installed."));
    return;
  }
  // The dialog edits the printer object held by the printer service, so later jobs print with the
  // setup chosen here.
  QPageSetupDialog dialog(&services_.printer->Printer(), this);
  dialog.exec();
}

#ifndef TABULON_HELP_FROM_PROGRAM
// The help folder is given relative to the program's folder; a build may define it otherwise.
#define TABULON_HELP_FROM_PROGRAM "../share/doc/tabulon"
#endif

QString TfrmMain::HelpPage() const {
  // Installed, the help lives in the documentation folder beside the
  // program's; in the build tree, in the program's own folder.
  const QString programFolder = QCoreApplication::applicationDirPath();
  // With the program in /usr/bin, cleanPath turns the first candidate into
  // /usr/share/doc/tabulon/help.html.
  const QStringList candidates = {
      QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(TABULON_HELP_FROM_PROGRAM) +
                      QStringLiteral("/help.html")),
      programFolder + QStringLiteral("/help.html")};
  for (const QString& candidate : candidates) {
    if (QFileInfo::exists(candidate)) return candidate;
  }
  // When neither candidate exists, the installed path is returned, so the help problem window
  // shows where the page belongs.
  return candidates.constFirst();
}

void TfrmMain::mnuContentsClick() {
  // When the desktop cannot show the page, the user learns why and what to
  // do instead.
  if (!services_.services.shell->Open(PathBytes(HelpPage()))) mnuHelpProblemClick();
}

// The notes, help problem and about windows are made for one showing.
void TfrmMain::mnuHelpProblemClick() {
  // exec runs the window modally; it is destroyed when this handler returns.
  TfrmHelpProblem frmHelpProblem(HelpPage(), *services_.services.shell, this);
  frmHelpProblem.exec();
}

void TfrmMain::mnuAboutClick() {
  TfrmAbout frmAbout(*services_.services.shell, this);
  frmAbout.exec();
}

void TfrmMain::cmdNotesClick() {
  TfrmNotes frmNotes(this);
  frmNotes.exec();
}

// ---------------------------------------------------------------------------
// Activation and close

void TfrmMain::FormActivate() {
  // The date formats are chosen again each time the window becomes active, so they follow the
  // locale service's current answer.
  formats_ = ChooseDateFormats(*services_.services.locale);
}

bool TfrmMain::FormClose() {
  // Returns true when the options are saved. Otherwise the reason goes to stderr and to an error
  // dialog, and false is returned.
  std::string reason;
  if (SaveListingOptions(ReadControls(), *services_.services.settings, &reason)) return true;
  const std::string message = "The options could not be saved: " + reason;
  std::fprintf(stderr, "tabulon: %s\n", message.c_str());
  ShowError(this, FromBytes(message));
  return false;
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (jobRunning_) {
    // The job ends first; the window closes as soon as it has.
    closeAfterJob_ = true;
    RequestCancel();
    event->ignore();
    return;
  }
  // The options are saved on every close. A failed save is reported, but the close is still
  // accepted.
  FormClose();
  event->accept();
}

}  // namespace tabulon
