// The one writer of listing files: lines end with CR LF, and a failed write
// becomes an exception that names the file and gives the system's reason.
// The file is an OutputFile: a regular file is replaced only when the writer
// is closed, a FIFO or a device is written as it goes. Unbuffered, every piece
// reaches the output as soon as it is written; with a buffer, pieces go when
// it fills, at Flush and at Close.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/output_file.h"

namespace tabulon {

class LineWriter {
 public:
  // Opens the output (OutputFile). Throws OutputError.
  // `bufferSize` 0 writes every piece through at once.
  explicit LineWriter(std::string fileName, std::size_t bufferSize = 0);
  // Without Close() or Discard(): what is buffered still goes to a direct
  // output, and a replacement is dropped, leaving the old file as it was.
  // Never throws.
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Writes the text without a line end.
  void Write(std::string_view text);
  // Writes the text and CR LF in one piece.
  void WriteLine(std::string_view text = {});
  // Hands everything buffered to the file. Throws OutputError.
  void Flush();
  // Flushes and puts the file in place (OutputFile::Commit); a failure
  // throws OutputError, and the old file is then as it was. After a failure
  // already reported it only cleans up.
  void Close();
  // Drops what was written where it can (OutputFile::Discard): after a
  // failure, the old file stays as it was. Never throws.
  void Discard();

  const std::string& FileName() const { return file_.FileName(); }

 private:
  void WriteAll(const char* data, std::size_t size);
  void Append(std::string_view text);

  OutputFile file_;
  std::size_t bufferSize_ = 0;
  std::string buffer_;  // pieces not yet in the file; a line and its end when unbuffered
};

}  // namespace tabulon
