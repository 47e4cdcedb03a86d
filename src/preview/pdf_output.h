// The device Qt's PDF writer writes into: an OutputFile (a regular file is
// replaced only when the document is complete; a FIFO, a terminal or
// /dev/stdout are written as the document goes) that can also give the
// document a creation date of the caller's choosing.
//
// Qt stamps the document information with the clock's local time, in a form
// whose length follows the time zone. With a creation time given, the stamp
// becomes that time in UTC ("D:YYYYMMDDHHmmSSZ") and the cross-reference
// table is moved by the difference in length, so that the same listing at
// the same time gives the same bytes, run after run. For as long as such a
// device lives, Qt's hashing is made deterministic too: the PDF writer keeps
// its fonts in a hash, and with the seed random per run the embedded fonts
// came out in a different order now and then.
#pragma once

#include <QIODevice>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/output_file.h"

namespace tabulon {

class PdfOutputDevice : public QIODevice {
 public:
  // Opens the output (throws OutputError) and the device for writing.
  // `creationTime` is in Unix seconds; unset leaves Qt's stamp as it is.
  PdfOutputDevice(const std::string& fileName, std::optional<std::int64_t> creationTime);
  ~PdfOutputDevice() override;  // discards what was not committed

  bool isSequential() const override { return true; }

  // Writes what is held back and puts the file in place. Throws OutputError,
  // or std::runtime_error when the document was not in the expected form.
  void Commit();
  // Drops the document: the old file stays as it was, and whatever is
  // written after this goes nowhere.
  void Discard();

  // The stamp for a time: "D:20031231150500Z"; empty beyond the year 9999.
  static std::string PdfDate(std::int64_t unixSeconds);

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  enum class Stage { kHead, kBody };
  bool Pass(const char* data, std::size_t size);
  bool Hold(const char* data, std::size_t size);
  // Rewrites the held cross-reference table and trailer by the shift.
  bool FixTail();
  void FindStamp();

  OutputFile file_;
  std::string stamp_;  // the creation date to write, without the parentheses
  Stage stage_;
  std::string held_;          // bytes not yet passed on
  std::int64_t passed_ = 0;   // bytes of Qt's document passed on (or held as head)
  std::int64_t stampAt_ = 0;  // where Qt's stamp began in its document
  std::int64_t shift_ = 0;    // the new stamp's length less Qt's
  bool tableHeld_ = false;    // held_ starts where the table may start
  int writeError_ = 0;        // the first failed write
  bool seedFixed_ = false;    // this device made Qt's hash seed deterministic
  bool discarded_ = false;
};

}  // namespace tabulon
