#include "listing/line_writer.h"

#include <cerrno>
#include <utility>

namespace tabulon {

LineWriter::LineWriter(std::string fileName, std::size_t bufferSize)
    : file_(std::move(fileName)), bufferSize_(bufferSize) {
  buffer_.reserve(bufferSize_);
}

LineWriter::~LineWriter() {
  // Best effort: an error has nobody to go to here. A replacement is dropped
  // by the file itself.
  if (file_.IsOpen() && !file_.Replaces()) file_.TryWrite(buffer_.data(), buffer_.size());
}

void LineWriter::WriteAll(const char* data, std::size_t size) {
  if (const int error = file_.TryWrite(data, size)) file_.Fail(error);
}

void LineWriter::Flush() {
  if (buffer_.empty()) return;
  // The buffer is emptied even when the write fails, so the same bytes are
  // not offered twice (by a later Flush or the destructor).
  const int error = file_.TryWrite(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (error != 0) file_.Fail(error);
}

void LineWriter::Append(std::string_view text) {
  if (buffer_.size() + text.size() > bufferSize_) {
    Flush();
    // A piece larger than the whole buffer goes straight through.
    if (text.size() > bufferSize_) {
      WriteAll(text.data(), text.size());
      return;
    }
  }
  buffer_.append(text);
}

void LineWriter::Write(std::string_view text) {
  if (text.empty()) return;
  if (bufferSize_ == 0) {
    WriteAll(text.data(), text.size());
    return;
  }
  if (!file_.IsOpen()) file_.Fail(EBADF);
  Append(text);
}

void LineWriter::WriteLine(std::string_view text) {
  if (bufferSize_ == 0) {
    buffer_.assign(text);
    buffer_ += "\r\n";
    const int error = file_.TryWrite(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (error != 0) file_.Fail(error);
    return;
  }
  if (!file_.IsOpen()) file_.Fail(EBADF);
  Append(text);
  Append("\r\n");
}

void LineWriter::Close() {
  if (!file_.IsOpen()) return;
  const int writeError = file_.TryWrite(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (writeError != 0) {
    file_.Discard();
    file_.Fail(writeError);
  }
  file_.Commit();
}

void LineWriter::Discard() {
  buffer_.clear();
  file_.Discard();
}

}  // namespace tabulon
