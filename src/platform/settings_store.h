// The per-user store of named option values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // A value that is missing, or does not read as the asked kind, gives
  // nullopt.
  virtual std::optional<std::string> ReadText(std::string_view name) const = 0;
  virtual std::optional<std::int64_t> ReadInteger(std::string_view name) const = 0;
  virtual void WriteText(std::string_view name, std::string_view value) = 0;
  virtual void WriteInteger(std::string_view name, std::int64_t value) = 0;
  // Writes pending values out; false with a reason when that failed.
  virtual bool Flush(std::string* error = nullptr) = 0;
};

// Told once when the settings file is not used (one line, no ending).
using SettingsWarning = std::function<void(const std::string& message)>;

// QSettings("Veltro", "Tabulon") in INI format:
// $XDG_CONFIG_HOME/Veltro/Tabulon.conf, or ~/.config/Veltro/Tabulon.conf when
// XDG_CONFIG_HOME is unset. The environment is read at each call.
//
// The file is looked at only when a value is first read or written, so a
// program that never reads the saved options never touches it. A file that
// is not a regular file (a FIFO would hang the read), or larger than 1 MiB
// (ours holds a few dozen short values), counts as missing, and `warn` is
// told why; by default the message goes to standard error. Saving then
// leaves what is not a regular file alone (Flush fails with the reason) and
// replaces an oversized file. A value in Qt's @Variant form counts as
// missing, and Qt's own messages about values it cannot read stay quiet.
std::unique_ptr<SettingsStore> MakeSettingsStore(SettingsWarning warn = {});
// The same store over a file of the caller's choice.
std::unique_ptr<SettingsStore> MakeSettingsStoreAt(const std::string& iniFile,
                                                   SettingsWarning warn = {});
// The file MakeSettingsStore uses.
std::string DefaultSettingsFile();

}  // namespace tabulon
