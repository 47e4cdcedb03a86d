#include "platform/shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QMimeType>
#include <QUrl>
#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/locale.h"

extern char** environ;

namespace tabulon {
namespace {

constexpr qsizetype kMaxTypeNameCharacters = 80;

bool HasUrlScheme(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

// Starts xdg-open with the bytes as they stand and reaps it in the
// background. Used where Qt cannot help: no GUI application object, or a
// name that is not UTF-8.
bool SpawnXdgOpen(const std::string& target) {
  char program[] = "xdg-open";
  std::string argument = target;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// Whether a name matches a glob pattern, both in lower case: "*" any run,
// "?" one character, "[...]" one of a set (ranges, "!" or "^" for none of
// them). A pattern it cannot read is taken to match.
bool GlobMatches(QStringView name, QStringView pattern) {
  qsizetype n = 0, p = 0;
  qsizetype starP = -1, starN = 0;  // where to resume after the last "*"
  while (n < name.size()) {
    bool step = false;
    if (p < pattern.size()) {
      const QChar c = pattern[p];
      if (c == u'*') {
        starP = ++p;
        starN = n;
        continue;
      }
      if (c == u'[') {
        const qsizetype close = pattern.indexOf(u']', p + 2);
        if (close < 0) return true;
        QStringView set = pattern.mid(p + 1, close - p - 1);
        const bool negate = set.startsWith(u'!') || set.startsWith(u'^');
        if (negate) set = set.mid(1);
        bool in = false;
        for (qsizetype k = 0; k < set.size(); ++k) {
          if (k + 2 < set.size() && set[k + 1] == u'-') {
            in = in || (name[n] >= set[k] && name[n] <= set[k + 2]);
            k += 2;
          } else {
            in = in || name[n] == set[k];
          }
        }
        if (in != negate) {
          p = close + 1;
          ++n;
          continue;
        }
      } else if (c == u'?' || c == name[n]) {
        step = true;
      }
    }
    if (step) {
      ++p;
      ++n;
    } else if (starP >= 0) {
      p = starP;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

class DesktopShell : public Shell {
 public:
  std::string TypeName(const std::string& path) const override {
    const QString qpath = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    // A listing asks for thousands of names of a few types. The database
    // matches each name against its patterns anew (some of them regular
    // expressions made for the asking) and reads the type's description
    // from its files at every asking. What it answers depends only on which
    // patterns the name matches; for most names that is told by the longest
    // of the "*.suffix" patterns it ends with, so the answer is kept per
    // such ending.
    std::lock_guard<std::mutex> lock(lock_);
    const std::optional<QString> key = EndingKey(qpath);
    if (key) {
      const auto known = byEnding_.find(*key);
      if (known != byEnding_.end()) return known->second;
    }
    std::string name = Ask(qpath);
    if (key) byEnding_.emplace(*key, name);
    return name;
  }

  bool Open(const std::string& pathOrUrl) override {
    if (pathOrUrl.empty()) return false;
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (!gui || !IsValidUtf8(pathOrUrl)) return SpawnXdgOpen(pathOrUrl);
    const QString text =
        QString::fromUtf8(pathOrUrl.data(), static_cast<qsizetype>(pathOrUrl.size()));
    const QUrl url =
        pathOrUrl[0] != '/' && HasUrlScheme(pathOrUrl) ? QUrl(text) : QUrl::fromLocalFile(text);
    return QDesktopServices::openUrl(url);
  }

 private:
  // The database's answer for a name: the description of its type, empty
  // when the name tells nothing.
  std::string Ask(const QString& path) const {
    // By name only: the file is never opened.
    const QMimeType type = database_.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // The default type (application/octet-stream) means the name told nothing.
    if (!type.isValid() || type.isDefault()) return {};
    const QString name = type.name();
    auto found = comments_.find(name);
    if (found == comments_.end()) found = comments_.emplace(name, Comment(type)).first;
    return found->second;
  }

  // The patterns of every type, sorted by their form, read once.
  void ReadPatterns() const {
    patternsRead_ = true;
    for (const QMimeType& type : database_.allMimeTypes()) {
      for (const QString& pattern : type.globPatterns()) {
        const QString lower = pattern.toLower();
        const QStringView rest = QStringView(lower).mid(1);
        const bool suffix = lower.startsWith(u'*') && !rest.isEmpty() && !rest.contains(u'*') &&
                            !rest.contains(u'?') && !rest.contains(u'[');
        if (!suffix) {
          otherPatterns_.push_back(lower);
        } else if (rest.startsWith(u'.')) {
          dotEndings_.insert(rest.toString());
          longestDotEnding_ = std::max(longestDotEnding_, rest.size());
        } else {
          otherEndings_.push_back(rest.toString());
        }
      }
    }
  }

  // The ending that decides the answer for a name: the longest "*.suffix"
  // pattern ending it, as the name writes it (a pattern may be
  // case-sensitive); "" when none does. Nothing when a pattern of another
  // form may match the name: its answer is not kept.
  std::optional<QString> EndingKey(const QString& path) const {
    if (!patternsRead_) ReadPatterns();
    const QStringView name = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    const QString lower = name.toString().toLower();
    if (lower.size() != name.size()) return std::nullopt;  // casing changed the length
    for (const QString& pattern : otherPatterns_) {
      if (GlobMatches(lower, pattern)) return std::nullopt;
    }
    qsizetype ending = 0;
    for (qsizetype dot = lower.indexOf(u'.'); dot >= 0; dot = lower.indexOf(u'.', dot + 1)) {
      if (lower.size() - dot <= longestDotEnding_ &&
          dotEndings_.contains(QStringView(lower).mid(dot).toString())) {
        ending = lower.size() - dot;
        break;  // the first dot gives the longest
      }
    }
    for (const QString& other : otherEndings_) {
      if (other.size() > ending && lower.endsWith(other)) ending = other.size();
    }
    return name.right(ending).toString();
  }

  static std::string Comment(const QMimeType& type) {
    QString comment = type.comment();
    if (comment.size() > kMaxTypeNameCharacters) {
      qsizetype cut = kMaxTypeNameCharacters;
      if (comment[cut - 1].isHighSurrogate()) --cut;  // never half a character
      comment.truncate(cut);
    }
    return comment.toUtf8().toStdString();
  }

  QMimeDatabase database_;
  mutable std::mutex lock_;
  mutable std::unordered_map<QString, std::string> comments_;  // by type
  mutable std::unordered_map<QString, std::string> byEnding_;  // see EndingKey
  mutable bool patternsRead_ = false;
  mutable std::unordered_set<QString> dotEndings_;  // ".txt", ".tar.gz"
  mutable qsizetype longestDotEnding_ = 0;
  mutable std::vector<QString> otherEndings_;   // "~", ",v"
  mutable std::vector<QString> otherPatterns_;  // "readme*", "*.[1-9]", "makefile"
};

}  // namespace

std::unique_ptr<Shell> MakeDesktopShell() {
  return std::make_unique<DesktopShell>();
}

}  // namespace tabulon
