// The model of the folder tree: a top node "Computer" (no path) holding
// Home, File System and the mounted volumes, each the directories-only
// subtree of a QFileSystemModel of its own, which follows changes on disk.
#pragma once

#include <QAbstractItemModel>
#include <QPersistentModelIndex>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class QFileSystemModel;

namespace tabulon {

class FolderTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  struct Place {
    QString caption;  // "Home", "File System", a volume's name
    QString path;     // the folder it shows, absolute, without a trailing "/" but for "/"
  };

  // `places` in the order shown under "Computer".
  explicit FolderTreeModel(std::vector<Place> places, QObject* parent = nullptr);
  ~FolderTreeModel() override;

  // Home, File System and the mounted volumes of this machine.
  static std::vector<Place> MachinePlaces();

  static const QString& TopCaption();  // "Computer"

  QModelIndex TopIndex() const;
  bool IsTopNode(const QModelIndex& index) const;
  // The folder of a node; empty for "Computer" and an invalid index.
  QString PathOf(const QModelIndex& index) const;
  // The caption the tree shows for a node.
  QString CaptionOf(const QModelIndex& index) const;
  // The node that shows a folder: under the place whose folder holds it most
  // closely (Home before File System). Invalid when no node shows it (it does
  // not exist, or a hidden folder is on its way while hidden ones are off).
  QModelIndex IndexOfPath(const QString& path);
  // The folder itself, or while hidden folders are left out, the folder
  // above its first hidden part.
  QString ShownFolder(const QString& path) const;

  // Hidden folders (names starting with ".") shown or not; applied at once.
  void SetShowHidden(bool show);
  bool ShowHidden() const { return showHidden_; }
  // Starts reading folders from disk (and following their changes); until
  // then the places show no folders. The window starts it once it has been
  // painted, so that a large home folder does not hold up its first paint.
  void Start();
  bool Started() const { return started_; }
  // Reads every folder again from disk.
  void Reload();

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  // One node below "Computer": a place (its folder's index) or a folder in it.
  struct Node {
    int place = -1;
    QPersistentModelIndex source;
  };

  void CreateSources();
  void Connect(int place);
  QModelIndex FromSource(int place, const QModelIndex& source) const;
  QModelIndex SourceOf(const QModelIndex& index) const;
  const Node* NodeOf(const QModelIndex& index) const;
  bool InPlace(int place, QModelIndex source) const;
  // The place whose folder holds the path most closely; -1 for none.
  int PlaceOf(const QString& path) const;
  void Prune();

  std::vector<Place> places_;
  std::vector<QFileSystemModel*> sources_;
  std::vector<std::unique_ptr<Node>> placeNodes_;
  // The nodes of folders, by the source's internal pointer (unique over all
  // sources); made as the view asks for them.
  mutable std::unordered_map<const void*, std::unique_ptr<Node>> nodes_;
  bool showHidden_ = true;
  bool started_ = false;

  // Source indexes of this model's persistent indexes across a layout change.
  QModelIndexList layoutProxies_;
  std::vector<std::pair<int, QPersistentModelIndex>> layoutSources_;
  std::vector<bool> insertPending_;
  std::vector<bool> removePending_;
  int computerMarker_ = 0;
};

}  // namespace tabulon
