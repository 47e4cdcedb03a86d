#include "listing/line_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_tree.h"
#include "support/test_files.h"

namespace tabulon {
namespace {

using testing::NamesInFolder;
using testing::ReadFile;
using testing::TempTree;

// The buffer sizes the writer runs with: unbuffered, smaller than the pieces
// written below, and larger than all of them together.
constexpr std::size_t kBufferSizes[] = {0, 16, 4096};

enum class Op { kWrite, kWriteLine, kFlush, kClose };

// One call and what the file holds after it.
struct Step {
  Op op;
  std::string_view text;
  std::string_view fileAfter;
};

struct StepCase {
  const char* name;
  std::size_t bufferSize;
  std::vector<Step> steps;
};

// An output written directly, whose bytes the test can watch arrive: a
// descriptor of the test's own on a regular file, named as /dev/fd/N.
class WatchedOutput {
 public:
  explicit WatchedOutput(std::string path) : path_(std::move(path)) {
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  ~WatchedOutput() {
    if (fd_ >= 0) close(fd_);
  }
  std::string Name() const { return "/dev/fd/" + std::to_string(fd_); }
  std::string Content() const { return ReadFile(path_); }

 private:
  std::string path_;
  int fd_ = -1;
};

TEST(LineWriterTest, PiecesReachTheFileAtTheRightMoment) {
  const StepCase cases[] = {
      {"unbuffered: every piece is in the file as soon as it is written",
       0,
       {{Op::kWrite, "start ", "start "},
        {Op::kWriteLine, "of a line", "start of a line\r\n"},
        {Op::kWriteLine, "", "start of a line\r\n\r\n"},
        {Op::kClose, "", "start of a line\r\n\r\n"},
        {Op::kClose, "", "start of a line\r\n\r\n"}}},  // a second close does nothing
      {"a buffer of 16: pieces go when it fills and at Flush and Close",
       16,
       {{Op::kWrite, "0123456789", ""},
        {Op::kWriteLine, "ab", ""},               // 14 bytes: still gathered
        {Op::kWrite, "xyz", "0123456789ab\r\n"},  // would pass 16: the gathered bytes go first
        {Op::kFlush, "", "0123456789ab\r\nxyz"},
        // A piece larger than the whole buffer goes straight through, after
        // what waits.
        {Op::kWrite, "-", "0123456789ab\r\nxyz"},
        {Op::kWriteLine, "a piece longer than the whole buffer",
         "0123456789ab\r\nxyz-a piece longer than the whole buffer"},
        {Op::kClose, "", "0123456789ab\r\nxyz-a piece longer than the whole buffer\r\n"},
        {Op::kClose, "", "0123456789ab\r\nxyz-a piece longer than the whole buffer\r\n"}}},
      {"a large buffer: nothing before Flush or Close",
       4096,
       {{Op::kWrite, "start ", ""},
        {Op::kWriteLine, "of a line", ""},
        {Op::kFlush, "", "start of a line\r\n"},
        {Op::kWriteLine, "", "start of a line\r\n"},
        {Op::kClose, "", "start of a line\r\n\r\n"}}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    WatchedOutput output(tree.Path("out.txt"));
    const std::string path = tree.Path("out.txt");
    LineWriter writer(output.Name(), c.bufferSize);
    EXPECT_EQ(ReadFile(path), "");
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      switch (step.op) {
        case Op::kWrite:
          writer.Write(step.text);
          break;
        case Op::kWriteLine:
          writer.WriteLine(step.text);
          break;
        case Op::kFlush:
          writer.Flush();
          break;
        case Op::kClose:
          writer.Close();
          break;
      }
      EXPECT_EQ(ReadFile(path), step.fileAfter);
    }
    EXPECT_THROW(writer.WriteLine("after the close"), OutputError);
  }
}

TEST(LineWriterTest, ARegularFileIsReplacedOnlyAtClose) {
  for (const std::size_t bufferSize : kBufferSizes) {
    SCOPED_TRACE("buffer size " + std::to_string(bufferSize));
    TempTree tree;
    const std::string path = tree.AddFile("out.txt", "the old listing");
    {
      LineWriter writer(path, bufferSize);
      writer.WriteLine(std::string(100, 'x'));
      writer.Flush();
      EXPECT_EQ(ReadFile(path), "the old listing");
      writer.Close();
    }
    EXPECT_EQ(ReadFile(path), std::string(100, 'x') + "\r\n");
    EXPECT_EQ(NamesInFolder(tree.Root()), std::vector<std::string>{"out.txt"});
  }
}

TEST(LineWriterTest, ALeftWriterKeepsWhatWasWrittenOnlyWhereNothingIsReplaced) {
  // An exception elsewhere unwinds past the writer: an output written
  // directly keeps everything, gathered bytes too; a regular file stays as it
  // was (or is not made), with no temporary file left behind.
  for (const std::size_t bufferSize : kBufferSizes) {
    SCOPED_TRACE("buffer size " + std::to_string(bufferSize));
    TempTree tree;
    WatchedOutput direct(tree.Path("direct.txt"));
    const std::string old = tree.AddFile("old.txt", "the old listing");
    const std::string fresh = tree.Path("new.txt");
    for (const std::string& name : {direct.Name(), old, fresh}) {
      try {
        LineWriter writer(name, bufferSize);
        writer.WriteLine("first line");
        writer.Write("half a line");
        throw std::runtime_error("a failure elsewhere");
      } catch (const std::runtime_error&) {
      }
    }
    EXPECT_EQ(direct.Content(), "first line\r\nhalf a line");
    EXPECT_EQ(ReadFile(old), "the old listing");
    EXPECT_EQ(NamesInFolder(tree.Root()), (std::vector<std::string>{"direct.txt", "old.txt"}));
  }
}

TEST(LineWriterTest, AFailedWriteIsReportedOnceWithTheFileAndTheReason) {
  // Unbuffered, the write itself fails; buffered, the bytes are gathered
  // without an error and the failure comes at Flush or at Close.
  const struct {
    const char* name;
    std::size_t bufferSize;
    Op failingOp;
  } cases[] = {
      {"unbuffered, at the write", 0, Op::kWriteLine},
      {"buffered, at flush", 4096, Op::kFlush},
      {"buffered, at close", 4096, Op::kClose},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineWriter writer("/dev/full", c.bufferSize);
    try {
      if (c.failingOp == Op::kWriteLine) {
        writer.WriteLine("x");
      } else {
        EXPECT_NO_THROW(writer.WriteLine("x"));  // gathered: no error yet
        if (c.failingOp == Op::kFlush) {
          writer.Flush();
        } else {
          writer.Close();
        }
      }
      FAIL() << "writing to /dev/full succeeded";
    } catch (const OutputError& error) {
      EXPECT_EQ(error.FileName(), "/dev/full");
      EXPECT_EQ(error.Reason(), "No space left on device");
      EXPECT_STREQ(error.what(), "Cannot write to \"/dev/full\": No space left on device");
    }
    // The failed bytes are dropped, not offered again.
    EXPECT_NO_THROW(writer.Close());
  }
}

TEST(LineWriterTest, AFileThatCannotBeCreatedNamesTheFileAndTheReason) {
  TempTree tree;
  const std::string missing = tree.Path("no/such/folder/out.txt");
  for (const std::size_t bufferSize : kBufferSizes) {
    SCOPED_TRACE("buffer size " + std::to_string(bufferSize));
    try {
      LineWriter writer(missing, bufferSize);
      FAIL() << "created a file in a missing folder";
    } catch (const OutputError& error) {
      EXPECT_EQ(error.FileName(), missing);
      EXPECT_EQ(error.Reason(), "No such file or directory");
    }
  }
}

}  // namespace
}  // namespace tabulon
