/*
 * Presents a folder tree: one Computer node, under it a list of places, and under each place the
 * folders read by that place's own QFileSystemModel. Each index of this model points at a Node.
 * Place nodes are owned in placeNodes_, while folder nodes live in nodes_, keyed by their source
 * index's internal pointer. Every Node keeps a persistent index into its source. The sources' row,
 * layout, data and reset signals are passed on only after InPlace confirms that the change lies
 * under the place's root, and FromSource maps it. The sources read the disk only after Start;
 * Reload rebuilds them, and SetShowHidden refilters them.
 */
#include "app/window/folder_tree_model.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>

namespace tabulon {
namespace {

// Only folders are listed, never "." or "..". Hidden folders are added only when they are to be
// shown.
QDir::Filters FolderFilter(bool showHidden) {
  QDir::Filters filter = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
  if (showHidden) filter |= QDir::Hidden;
  return filter;
}

// "/" contains every absolute path. Any other folder contains only itself and paths that continue
// with a slash, so "/home2" is not under "/home".
bool UnderFolder(const QString& path, const QString& folder) {
  if (folder == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Mount points a user keeps files on: devices and network shares, not the
// system's own trees.
bool IsUserVolume(const QStorageInfo& volume) {
  // Volumes that are not ready, the root itself, and roots that are not folders are dropped.
  if (!volume.isValid() || !volume.isReady()) return false;
  const QString root = volume.rootPath();
  if (root == QLatin1String("/") || !QFileInfo(root).isDir()) return false;
  for (const char* system :
       {"/proc", "/sys", "/dev", "/boot", "/snap", "/var", "/usr", "/etc", "/tmp", "/efi"}) {
    if (UnderFolder(root, QLatin1String(system))) return false;
  }
  // Under /run, only mounts below /run/media are kept.
  if (UnderFolder(root, QStringLiteral("/run")) &&
      !UnderFolder(root, QStringLiteral("/run/media"))) {
    return false;
  }
  const QByteArray type = volume.fileSystemType();
  static const QList<QByteArray> network = {"nfs",   "nfs4",       "cifs", "smb3",
                                            "smbfs", "fuse.sshfs", "sshfs"};
  // A volume is kept only when it is backed by a /dev device or has one of the listed network file
  // system types, so, for example, a tmpfs mounted elsewhere is dropped.
  return volume.device().startsWith("/dev/") || network.contains(type);
}

}  // namespace

const QString& FolderTreeModel::TopCaption() {
  static const QString caption = QStringLiteral("Computer");
  return caption;
}

// Home and File System always come first, in that order, followed by the user volumes sorted by
// caption, ignoring case. A volume without a name is captioned with the last part of its mount
// folder.
std::vector<FolderTreeModel::Place> FolderTreeModel::MachinePlaces() {
  std::vector<Place> places;
  places.push_back({QStringLiteral("Home"), QDir::homePath()});
  places.push_back({QStringLiteral("File System"), QStringLiteral("/")});
  std::vector<Place> volumes;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!IsUserVolume(volume)) continue;
    QString caption = volume.name();
    if (caption.isEmpty()) caption = QFileInfo(volume.rootPath()).fileName();
    volumes.push_back({caption, volume.rootPath()});
  }
  std::sort(volumes.begin(), volumes.end(), [](const Place& a, const Place& b) {
    return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
  });
  places.insert(places.end(), volumes.begin(), volumes.end());
  return places;
}

FolderTreeModel::FolderTreeModel(std::vector<Place> places, QObject* parent)
    : QAbstractItemModel(parent), places_(std::move(places)) {
  // Trailing slashes are trimmed from every path except a lone "/", so "/media/disk/" becomes
  // "/media/disk". That keeps the paths comparable with the sources' file paths and with
  // UnderFolder's prefix test.
  for (Place& place : places_) {
    while (place.path.size() > 1 && place.path.endsWith(QLatin1Char('/'))) place.path.chop(1);
  }
  // One Node per place is made here and kept for the model's lifetime, even across source
  // rebuilds. Its row under Computer is its place number.
  for (std::size_t i = 0; i < places_.size(); ++i) {
    auto node = std::make_unique<Node>();
    node->place = static_cast<int>(i);
    placeNodes_.push_back(std::move(node));
  }
  // Each place has its own pending flags, so an end signal is passed on only when this model
  // passed on the matching begin.
  insertPending_.assign(places_.size(), false);
  removePending_.assign(places_.size(), false);
  CreateSources();
}

FolderTreeModel::~FolderTreeModel() = default;

// Deletes any old sources and drops every folder node, because those nodes hold indexes into the
// old sources. Before Start, no root path is set, so a new source does not read the disk yet. Each
// place node's root index is then taken from its new source.
void FolderTreeModel::CreateSources() {
  for (QFileSystemModel* source : sources_) delete source;
  sources_.clear();
  nodes_.clear();
  for (std::size_t i = 0; i < places_.size(); ++i) {
    auto* source = new QFileSystemModel(this);
    source->setReadOnly(true);
    source->setFilter(FolderFilter(showHidden_));
    if (started_) source->setRootPath(places_[i].path);
    sources_.push_back(source);
    placeNodes_[i]->source = source->index(places_[i].path);
    Connect(static_cast<int>(i));
  }
}

void FolderTreeModel::Connect(int place) {
  QFileSystemModel* source = sources_[static_cast<std::size_t>(place)];
  const auto slot = static_cast<std::size_t>(place);
  // A begin is passed on only when the parent lies under this place's root. The flag remembers it,
  // so rowsInserted ends only an insertion that was begun.
  connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
          [this, place, slot](const QModelIndex& parent, int first, int last) {
            if (!InPlace(place, parent)) return;
            beginInsertRows(FromSource(place, parent), first, last);
            insertPending_[slot] = true;
          });
  connect(source, &QAbstractItemModel::rowsInserted, this, [this, slot] {
    if (!insertPending_[slot]) return;
    insertPending_[slot] = false;
    endInsertRows();
  });
  connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this, place, slot](const QModelIndex& parent, int first, int last) {
            if (!InPlace(place, parent)) return;
            beginRemoveRows(FromSource(place, parent), first, last);
            removePending_[slot] = true;
          });
  connect(source, &QAbstractItemModel::rowsRemoved, this, [this, slot] {
    if (!removePending_[slot]) return;
    removePending_[slot] = false;
    endRemoveRows();
  });
  // Sorting and filtering (hidden folders on or off) come as layout changes:
  // the nodes keep their source indexes, which the source brings up to date.
  connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
    emit layoutAboutToBeChanged();
    layoutProxies_ = persistentIndexList();
  });
  // For each saved persistent index, the Computer node and the place nodes stay as they are. A
  // folder node is remapped from its updated source index, or made invalid when its folder is no
  // longer under the place, as when the filter hides it.
  connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
    QModelIndexList updated;
    updated.reserve(layoutProxies_.size());
    for (const QModelIndex& old : layoutProxies_) {
      const Node* node = NodeOf(old);
      const bool folder =
          node != nullptr && node != placeNodes_[static_cast<std::size_t>(node->place)].get();
      if (!folder) {
        updated.append(old);
      } else if (node->source.isValid() && InPlace(node->place, node->source)) {
        updated.append(FromSource(node->place, node->source));
      } else {
        updated.append(QModelIndex());
      }
    }
    changePersistentIndexList(layoutProxies_, updated);
    layoutProxies_.clear();
    emit layoutChanged();
  });
  // Only column 0 is mapped. A change whose corners have different parents is dropped rather than
  // emitted with mismatched corners.
  connect(source, &QAbstractItemModel::dataChanged, this,
          [this, place](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            if (!InPlace(place, topLeft)) return;
            const QModelIndex first = FromSource(place, topLeft.sibling(topLeft.row(), 0));
            const QModelIndex last = FromSource(place, bottomRight.sibling(bottomRight.row(), 0));
            if (first.isValid() && last.isValid() && first.parent() == last.parent()) {
              emit dataChanged(first, last);
            }
          });
  connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  // All folder nodes are dropped, because the source's indexes are gone. The place's root index is
  // then taken again from the reset source.
  connect(source, &QAbstractItemModel::modelReset, this, [this, place, slot] {
    nodes_.clear();
    placeNodes_[slot]->source = sources_[slot]->index(places_[slot].path);
    (void)place;
    endResetModel();
  });
}

// Walks up the source parents, matching each against the place root by row and internal pointer.
// It returns false when the root index is not valid, or when the walk reaches the top without
// meeting the root.
bool FolderTreeModel::InPlace(int place, QModelIndex source) const {
  const QPersistentModelIndex& root = placeNodes_[static_cast<std::size_t>(place)]->source;
  if (!root.isValid()) return false;
  while (source.isValid()) {
    if (source.row() == root.row() && source.internalPointer() == root.internalPointer()) {
      return true;
    }
    // A folder whose parent the filter has just hidden can still hand out
    // an index for that parent; it no longer leads back to the folder.
    const QModelIndex parent = source.parent();
    if (parent.isValid() && source.model()->index(source.row(), 0, parent).internalPointer() !=
                                source.internalPointer()) {
      return false;
    }
    source = parent;
  }
  return false;
}

// The place root maps to the place node at row `place` under Computer. Any other folder reuses or
// creates the node keyed by its source's internal pointer, with the same row as in the source.
// This is why nodes_ can grow even during const calls.
QModelIndex FolderTreeModel::FromSource(int place, const QModelIndex& source) const {
  if (!source.isValid()) return {};
  const Node* placeNode = placeNodes_[static_cast<std::size_t>(place)].get();
  if (source.internalPointer() == placeNode->source.internalPointer()) {
    return createIndex(place, 0, const_cast<Node*>(placeNode));
  }
  std::unique_ptr<Node>& slot = nodes_[source.internalPointer()];
  if (!slot) slot = std::make_unique<Node>();
  const QModelIndex first = source.sibling(source.row(), 0);
  slot->place = place;
  // The persistent index is reassigned only when it differs, so repeated lookups do not keep
  // replacing it.
  if (slot->source != first) slot->source = first;
  return createIndex(source.row(), 0, slot.get());
}

const FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  // The Computer index carries the address of computerMarker_ rather than a Node, so it is turned
  // away before the cast.
  if (index.internalPointer() == &computerMarker_) return nullptr;
  return static_cast<const Node*>(index.internalPointer());
}

QModelIndex FolderTreeModel::SourceOf(const QModelIndex& index) const {
  const Node* node = NodeOf(index);
  return node != nullptr ? QModelIndex(node->source) : QModelIndex();
}

QModelIndex FolderTreeModel::TopIndex() const {
  return createIndex(0, 0, const_cast<int*>(&computerMarker_));
}

bool FolderTreeModel::IsTopNode(const QModelIndex& index) const {
  return index.isValid() && index.model() == this && index.internalPointer() == &computerMarker_;
}

QString FolderTreeModel::PathOf(const QModelIndex& index) const {
  const Node* node = NodeOf(index);
  if (node == nullptr) return {};
  // A place node answers with its trimmed path. A folder node asks its source for the path.
  if (node == placeNodes_[static_cast<std::size_t>(node->place)].get()) {
    return places_[static_cast<std::size_t>(node->place)].path;
  }
  if (!node->source.isValid()) return {};
  return sources_[static_cast<std::size_t>(node->place)]->filePath(node->source);
}

QString FolderTreeModel::CaptionOf(const QModelIndex& index) const {
  return data(index, Qt::DisplayRole).toString();
}

// The place with the longest containing path wins. For "/home/a/docs", with places "/home/a" and
// "/", the home place wins. The result is -1 when no place contains the path.
int FolderTreeModel::PlaceOf(const QString& path) const {
  int best = -1;
  qsizetype bestLength = -1;
  for (std::size_t i = 0; i < places_.size(); ++i) {
    const QString& folder = places_[i].path;
    if (UnderFolder(path, folder) && folder.size() > bestLength) {
      best = static_cast<int>(i);
      bestLength = folder.size();
    }
  }
  return best;
}

// When hidden folders are off, the path is cut before its first part that starts with a dot, since
// that folder is not in the tree: root "/home/a" and path "/home/a/.config/x" give "/home/a". The
// path is returned unchanged when hidden folders are shown or when no place contains it.
QString FolderTreeModel::ShownFolder(const QString& path) const {
  const int place = PlaceOf(path);
  if (showHidden_ || place < 0) return path;
  const QString& root = places_[static_cast<std::size_t>(place)].path;
  QString shown = root;
  const QString rest = path.mid(root.size());
  for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part.startsWith(QLatin1Char('.'))) break;
    if (!shown.endsWith(QLatin1Char('/'))) shown += QLatin1Char('/');
    shown += part;
  }
  return shown;
}

// The path is looked up in the source of its longest matching place, so a folder on a mounted
// volume maps into that volume's place rather than into File System.
QModelIndex FolderTreeModel::IndexOfPath(const QString& path) {
  const int best = PlaceOf(path);
  if (best < 0) return {};
  const QModelIndex source = sources_[static_cast<std::size_t>(best)]->index(path);
  if (!source.isValid()) return {};
  return FromSource(best, source);
}

void FolderTreeModel::SetShowHidden(bool show) {
  if (show == showHidden_) return;
  showHidden_ = show;
  for (QFileSystemModel* source : sources_) {
    source->setFilter(FolderFilter(show));
    // The model applies a new filter with its next sort, later; sorting now
    // shows the change at once.
    source->sort(0, Qt::AscendingOrder);
  }
}

// Each source starts reading its root folder only here, and only once. CreateSources repeats the
// root path for sources rebuilt after this call.
void FolderTreeModel::Start() {
  if (started_) return;
  started_ = true;
  for (std::size_t i = 0; i < places_.size(); ++i) sources_[i]->setRootPath(places_[i].path);
}

// The sources are rebuilt inside a reset, so views drop every index that pointed at the old folder
// nodes.
void FolderTreeModel::Reload() {
  beginResetModel();
  CreateSources();
  endResetModel();
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  // The invisible root has exactly one child, the Computer node, at row 0.
  if (!parent.isValid()) return row == 0 ? TopIndex() : QModelIndex();
  if (IsTopNode(parent)) {
    if (row >= static_cast<int>(places_.size())) return {};
    return createIndex(row, 0, placeNodes_[static_cast<std::size_t>(row)].get());
  }
  const Node* node = NodeOf(parent);
  if (node == nullptr || !node->source.isValid()) return {};
  QFileSystemModel* source = sources_[static_cast<std::size_t>(node->place)];
  // A folder's children come from its source, at the same row under the node's source index, and
  // are mapped through FromSource.
  return FromSource(node->place, source->index(row, 0, node->source));
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || IsTopNode(child)) return {};
  const Node* node = NodeOf(child);
  if (node == nullptr) return {};
  const Node* placeNode = placeNodes_[static_cast<std::size_t>(node->place)].get();
  if (node == placeNode) return TopIndex();
  if (!node->source.isValid()) return {};
  // When the source parent is the place root, FromSource returns the place node, which closes the
  // chain up to Computer.
  return FromSource(node->place, node->source.parent());
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return 1;
  if (IsTopNode(parent)) return static_cast<int>(places_.size());
  const Node* node = NodeOf(parent);
  if (node == nullptr || !node->source.isValid()) return 0;
  return sources_[static_cast<std::size_t>(node->place)]->rowCount(node->source);
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return true;
  if (IsTopNode(parent)) return !places_.empty();
  const Node* node = NodeOf(parent);
  if (node == nullptr || !node->source.isValid()) return false;
  return sources_[static_cast<std::size_t>(node->place)]->hasChildren(node->source);
}

// NodeOf gives no node for Computer, so only places and folders forward to their source. The view
// can then load folders lazily as they are expanded.
bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  if (node == nullptr || !node->source.isValid()) return false;
  return sources_[static_cast<std::size_t>(node->place)]->canFetchMore(node->source);
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
  const Node* node = NodeOf(parent);
  if (node == nullptr || !node->source.isValid()) return;
  sources_[static_cast<std::size_t>(node->place)]->fetchMore(node->source);
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (IsTopNode(index)) {
    if (role == Qt::DisplayRole) return TopCaption();
    if (role == Qt::DecorationRole) return QFileIconProvider().icon(QFileIconProvider::Computer);
    return {};
  }
  const Node* node = NodeOf(index);
  if (node == nullptr) return {};
  const auto place = static_cast<std::size_t>(node->place);
  if (node == placeNodes_[place].get()) {
    if (role == Qt::DisplayRole) return places_[place].caption;
    if (role == Qt::ToolTipRole) return places_[place].path;
    if (role == Qt::DecorationRole) {
      // The home icon goes only to the first place, and only while it is still the home folder.
      // Every other place gets the drive icon.
      if (place == 0 && places_[place].path == QDir::homePath()) {
        return QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon);
      }
      return QFileIconProvider().icon(QFileIconProvider::Drive);
    }
    return {};
  }
  if (!node->source.isValid()) return {};
  // The display text and icon come from the source, and the tooltip shows the folder's full path.
  if (role == Qt::DisplayRole || role == Qt::DecorationRole) {
    return sources_[place]->data(node->source, role);
  }
  if (role == Qt::ToolTipRole) return sources_[place]->filePath(node->source);
  return {};
}

// Every valid item is enabled and selectable. None is editable or draggable.
Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace tabulon
