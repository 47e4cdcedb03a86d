#include "platform/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QSettings>
#include <QStringList>
#include <QtGlobal>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "platform/locale.h"

namespace tabulon {
namespace {

QString Key(std::string_view name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Why a file cannot be written, in the system's words where it has them.
std::string WriteFailureReason(const std::string& file) {
  std::string folder = file.substr(0, file.rfind('/'));
  if (folder.empty()) folder = "/";
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  if (access(folder.c_str(), W_OK) != 0) return std::strerror(errno);
  if (access(file.c_str(), F_OK) == 0 && access(file.c_str(), W_OK) != 0) {
    return std::strerror(errno);
  }
  return "the file could not be written";
}

// Our file holds a few dozen short values, a few kilobytes at most; 1 MiB
// leaves room for any hand-edited file while a runaway or hostile one (Qt
// needs seconds and several times the file's size in memory to parse 100 MB)
// is not read at all.
constexpr off_t kMaxSettingsFileSize = 1024 * 1024;

enum class FileState { kUsable, kNotRegular, kTooLarge };

FileState Classify(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return FileState::kNotRegular;
  if (st.st_size > kMaxSettingsFileSize) return FileState::kTooLarge;
  return FileState::kUsable;
}

// The file as it is now; a file that cannot be looked at is for QSettings
// to find missing or unreadable.
FileState ClassifyFile(const std::string& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return FileState::kUsable;
  return Classify(st);
}

// Qt reports values it cannot turn back into a variant (a damaged @Variant)
// on standard error; for us such a value is only missing.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

class QuietQt {
 public:
  QuietQt() : previous_(qInstallMessageHandler(DropMessage)) {}
  ~QuietQt() { qInstallMessageHandler(previous_); }
  QuietQt(const QuietQt&) = delete;
  QuietQt& operator=(const QuietQt&) = delete;

 private:
  QtMessageHandler previous_;
};

void WarnOnStandardError(const std::string& message) {
  std::fprintf(stderr, "tabulon: %s\n", message.c_str());
}

// The keys of the file's general section whose value is in Qt's @Variant
// form. Our keys are plain names, so no unescaping is needed.
std::set<std::string> VariantKeys(const std::string& content) {
  std::set<std::string> keys;
  bool general = true;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    QByteArray line = QByteArray(content.data() + start, qsizetype(end - start)).trimmed();
    start = end + 1;
    if (line.startsWith('[')) {
      general = line == "[General]";
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (!general || equals <= 0) continue;
    if (line.mid(equals + 1).trimmed().startsWith("@Variant(")) {
      keys.insert(line.left(equals).trimmed().toStdString());
    }
  }
  return keys;
}

class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore(const std::string& file, SettingsWarning warn)
      : file_(file), warn_(warn ? std::move(warn) : SettingsWarning(WarnOnStandardError)) {}

  ~QtSettingsStore() override {
    if (settings_ && state_ == FileState::kTooLarge) {
      const std::string temp = settings_->fileName().toStdString();
      settings_.reset();
      ::unlink(temp.c_str());
    }
  }

  std::optional<std::string> ReadText(std::string_view name) const override {
    const QVariant value = Read(name);
    switch (value.typeId()) {
      case QMetaType::QString:
        return value.toString().toUtf8().toStdString();
      case QMetaType::QByteArray:
        return value.toByteArray().toStdString();
      // An unquoted text with commas reads back as a list; it was one text.
      case QMetaType::QStringList:
        return value.toStringList().join(u',').toUtf8().toStdString();
      default:
        return std::nullopt;
    }
  }

  std::optional<std::int64_t> ReadInteger(std::string_view name) const override {
    const QVariant value = Read(name);
    switch (value.typeId()) {
      // Held as a number: written by this program in this run.
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (ok) return number;
        return std::nullopt;
      }
      case QMetaType::QString: {
        bool ok = false;
        const qlonglong number = value.toString().trimmed().toLongLong(&ok, 10);
        if (ok) return number;
        return std::nullopt;
      }
      default:
        return std::nullopt;
    }
  }

  void WriteText(std::string_view name, std::string_view value) override {
    QSettings* settings = ForWriting(name);
    if (settings == nullptr) return;
    // Bytes that are not UTF-8 are kept as bytes rather than replaced.
    if (IsValidUtf8(value)) {
      settings->setValue(Key(name),
                         QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    } else {
      settings->setValue(Key(name), QByteArray(value.data(), static_cast<qsizetype>(value.size())));
    }
  }

  void WriteInteger(std::string_view name, std::int64_t value) override {
    QSettings* settings = ForWriting(name);
    if (settings == nullptr) return;
    settings->setValue(Key(name), static_cast<qlonglong>(value));
  }

  bool Flush(std::string* error) override {
    Open();
    // What became a FIFO or a device since is left alone too.
    if (state_ == FileState::kUsable && ClassifyFile(file_) == FileState::kNotRegular) {
      state_ = FileState::kNotRegular;
      settings_.reset();
    }
    switch (state_) {
      case FileState::kNotRegular:
        return Failed(error, "it is not a regular file");
      case FileState::kTooLarge:
        return ReplaceOversized(error);
      case FileState::kUsable:
        break;
    }
    settings_->sync();
    if (settings_->status() == QSettings::NoError) return true;
    return Failed(error, settings_->status() == QSettings::FormatError
                             ? std::string("the file is not in the expected format")
                             : WriteFailureReason(file_));
  }

 private:
  // Looks at the file once, at the first read or write.
  void Open() const {
    if (opened_) return;
    opened_ = true;
    state_ = ClassifyFile(file_);
    if (state_ == FileState::kUsable) state_ = ReadVariantKeys();
    switch (state_) {
      case FileState::kNotRegular:
        warn_("the settings file " + file_ +
              " is not a regular file; the saved options are not used");
        return;
      case FileState::kTooLarge:
        warn_("the settings file " + file_ +
              " is larger than 1 MiB; the saved options are not used");
        return;
      case FileState::kUsable:
        break;
    }
    const QuietQt quiet;
    settings_ = std::make_unique<QSettings>(QString::fromUtf8(file_.c_str()), QSettings::IniFormat);
  }

  // Reads the file as QSettings will, to learn which values are @Variant.
  // Opened without waiting, and looked at again through the descriptor, so
  // that a file that was just swapped for a FIFO cannot hang the read.
  FileState ReadVariantKeys() const {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return FileState::kUsable;
    struct stat st {};
    FileState state = fstat(fd, &st) == 0 ? Classify(st) : FileState::kUsable;
    if (state == FileState::kUsable) {
      std::string content;
      char buffer[65536];
      ssize_t got = 0;
      while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) content.append(buffer, static_cast<std::size_t>(got));
        if (content.size() > std::size_t(kMaxSettingsFileSize)) {
          state = FileState::kTooLarge;
          break;
        }
      }
      if (state == FileState::kUsable) variantKeys_ = VariantKeys(content);
    }
    ::close(fd);
    return state;
  }

  QVariant Read(std::string_view name) const {
    Open();
    // An oversized file is not read; what this run wrote is.
    if (!settings_) return {};
    const std::string key(name);
    if (variantKeys_.count(key) != 0 && written_.count(key) == 0) return {};
    const QuietQt quiet;
    QVariant value = settings_->value(Key(name));
    return value;
  }

  QSettings* ForWriting(std::string_view name) {
    Open();
    if (state_ == FileState::kNotRegular) return nullptr;
    if (!settings_) {
      // Oversized: the values gather in a new file beside it, which replaces
      // it at Flush.
      const std::string temp = ResolvedFile() + ".new-" + std::to_string(getpid());
      ::unlink(temp.c_str());
      settings_ =
          std::make_unique<QSettings>(QString::fromUtf8(temp.c_str()), QSettings::IniFormat);
    }
    written_.insert(std::string(name));
    return settings_.get();
  }

  bool ReplaceOversized(std::string* error) {
    if (!settings_) return true;  // nothing was written
    settings_->sync();
    const std::string temp = settings_->fileName().toStdString();
    if (settings_->status() != QSettings::NoError) {
      settings_.reset();
      ::unlink(temp.c_str());
      return Failed(error, WriteFailureReason(file_));
    }
    if (::rename(temp.c_str(), ResolvedFile().c_str()) != 0) {
      const int reason = errno;
      settings_.reset();
      ::unlink(temp.c_str());
      return Failed(error, std::strerror(reason));
    }
    // From now on it is an ordinary settings file again.
    settings_.reset();
    opened_ = false;
    return true;
  }

  // Through a link, the file it names is replaced.
  std::string ResolvedFile() const {
    char resolved[PATH_MAX];
    return realpath(file_.c_str(), resolved) ? std::string(resolved) : file_;
  }

  bool Failed(std::string* error, const std::string& reason) const {
    if (error) *error = "Cannot write the settings file " + file_ + ": " + reason;
    return false;
  }

  std::string file_;
  SettingsWarning warn_;
  mutable bool opened_ = false;
  mutable FileState state_ = FileState::kUsable;
  mutable std::unique_ptr<QSettings> settings_;
  mutable std::set<std::string> variantKeys_;
  std::set<std::string> written_;
};

}  // namespace

std::string DefaultSettingsFile() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* user = getpwuid(getuid());
      home = user && user->pw_dir ? user->pw_dir : "";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/Veltro/Tabulon.conf";
}

std::unique_ptr<SettingsStore> MakeSettingsStore(SettingsWarning warn) {
  return MakeSettingsStoreAt(DefaultSettingsFile(), std::move(warn));
}

std::unique_ptr<SettingsStore> MakeSettingsStoreAt(const std::string& iniFile,
                                                   SettingsWarning warn) {
  return std::make_unique<QtSettingsStore>(iniFile, std::move(warn));
}

}  // namespace tabulon
