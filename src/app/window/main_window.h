// TfrmMain, the program's main window: every option of a listing, the
// folder tree with the files of the chosen folder, the three job buttons and
// the status bar with its Cancel panel.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "app/window/window_dialogs.h"
#include "app/window/window_services.h"
#include "listing/date_patterns.h"
#include "listing/listing_options.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QShortcut;
class QStringListModel;
class QTimer;
class QTreeView;

namespace tabulon {

class CaptionAboveButton;
class DateBox;
class FolderTreeModel;
class ListingSession;
class RadioGroup;
class StatusPanels;
class TExportSaveDialog;
class TfrmPageHeader;
class TfrmSaveDialogExt;
class TPreviewPrinter;
class WindowJobHost;
class WindowJobs;
struct ExportResult;
struct FolderSelection;
struct PrintJobResult;

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // `services` must outlive the window. `startArgument` is the command
  // line's folder or file, if any.
  explicit TfrmMain(const WindowServices& services,
                    std::optional<std::string> startArgument = std::nullopt,
                    QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The controls, by their names in the listing options.
  QTreeView* Dir1 = nullptr;
  QListView* File1 = nullptr;
  QLineEdit* txtFilespec = nullptr;
  QLineEdit* txtExclude = nullptr;
  QCheckBox* chkInclSub = nullptr;
  QComboBox* cboLevels = nullptr;
  QCheckBox* chkDirOnly = nullptr;
  QCheckBox* chkTree = nullptr;
  QCheckBox* chkPageHeader = nullptr;
  QCheckBox* chkExcludeEmpty = nullptr;
  QCheckBox* chkHidden = nullptr;
  QCheckBox* chkDateRange = nullptr;
  DateBox* txtFromDate = nullptr;
  DateBox* txtToDate = nullptr;
  QCheckBox* chkShortName = nullptr;
  QCheckBox* chkLongName = nullptr;
  QCheckBox* chkFileType = nullptr;
  QCheckBox* chkFileSize = nullptr;
  QCheckBox* chkFileDate = nullptr;
  RadioGroup* grpDate = nullptr;
  QCheckBox* chkFileAttr = nullptr;
  QCheckBox* chkVersion = nullptr;
  QCheckBox* chkMP3 = nullptr;
  QCheckBox* chkImage = nullptr;
  QCheckBox* chkMSOffice = nullptr;
  RadioGroup* grpSortField = nullptr;
  RadioGroup* grpSortOrder = nullptr;
  QPushButton* cmdNotes = nullptr;
  RadioGroup* grpColumns = nullptr;
  RadioGroup* grpOrientation = nullptr;
  QComboBox* cboFont = nullptr;
  QComboBox* cboFontSize = nullptr;
  QCheckBox* chkShade = nullptr;
  CaptionAboveButton* cmdExport = nullptr;
  CaptionAboveButton* cmdPreview = nullptr;
  CaptionAboveButton* cmdPrint = nullptr;
  StatusPanels* Status1 = nullptr;

  // The page header dialog and the export options panel, made with the
  // window and kept to the end; the export save dialog, made at the first
  // export and kept too.
  TfrmPageHeader* frmPageHeader = nullptr;
  TfrmSaveDialogExt* frmSaveDialogExt = nullptr;
  TExportSaveDialog* SaveDialog1 = nullptr;

  QAction* mnuRefresh = nullptr;
  QAction* mnuPrintSetup = nullptr;
  QAction* mnuExit = nullptr;
  QAction* mnuContents = nullptr;
  QAction* mnuHelpProblem = nullptr;
  QAction* mnuAbout = nullptr;

  // The options as the controls hold them, with the export panel's values
  // and the page header text; and the other way round. Setting the controls
  // runs their handlers, so the enabling rules follow.
  ListingOptions ReadControls() const;
  void ShowOptions(const ListingOptions& options);

  // The folder selected in Dir1 ("" for the top node), and selecting one by
  // path; a folder the tree does not show selects the nearest one above it
  // that it does.
  QString SelectedFolder() const;
  void SelectFolder(const QString& path);
  // The names File1 shows.
  QStringList FileNames() const;

  // The folder tree and the file list are filled once the window has been
  // painted for the first time.
  bool BrowsingStarted() const { return browsingStarted_; }
  bool JobRunning() const { return jobRunning_; }
  const DateFormats& Formats() const { return formats_; }
  TPreviewPrinter& Preview1();
  const ListingSession& Session() const;
  // The help page Help > Contents opens.
  QString HelpPage() const;

 public slots:
  // Handlers, named for the control and the event.
  void chkDirOnlyClick();
  void grpColumnsClick();
  void chkHiddenClick();
  void txtFilespecChange();
  void txtExcludeChange();
  void Dir1Change();
  void Status1MouseDown(Qt::MouseButton button, int x);
  void cmdPrintClick(QObject* sender);
  void cmdExportClick();
  void cmdNotesClick();
  void mnuRefreshClick();
  void mnuPrintSetupClick();
  void mnuContentsClick();
  void mnuHelpProblemClick();
  void mnuAboutClick();
  // Window activation: rebuilds the date patterns.
  void FormActivate();
  // Window close: writes the options; false (after telling the user) when
  // they could not be written.
  bool FormClose();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void StartBrowsing();
  void BuildMenus();
  void BuildControls();
  void ConnectHandlers();
  void SizeToDefault();
  void RefreshFileList();
  FolderSelection CurrentSelection() const;
  bool CheckFolderSelection();
  void RequestCancel();
  void ShowJobResult(int sortField, const std::string& filespec, const std::string& exclude);
  void ReportError(const std::string& message);
  void BeginJob();
  void EndJob();
  void ShowFolderMenu(const QPoint& position);
  bool FolderReadable(const QString& path) const;

  const WindowServices& services_;
  FolderTreeModel* dirModel_ = nullptr;
  QStringListModel* fileModel_ = nullptr;
  QShortcut* escape_ = nullptr;
  std::unique_ptr<WindowJobHost> host_;
  std::unique_ptr<WindowJobs> jobs_;
  DateFormats formats_;
  QString listedFolder_;    // the folder File1 shows
  QString selectedFolder_;  // the folder last chosen in Dir1
  QString startFolder_;     // selected once the window has been painted
  bool paintSeen_ = false;
  // The tree keeps its selection in view while it fills, until the user
  // takes over.
  bool keepSelectionInView_ = false;
  QTimer* scrollToSelection_ = nullptr;
  bool browsingStarted_ = false;
  bool jobRunning_ = false;
  bool closeAfterJob_ = false;
  bool saved_ = false;
};

}  // namespace tabulon
