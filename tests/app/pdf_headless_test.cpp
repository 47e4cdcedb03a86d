/*
 * Tests the PDF export in the same process, without the command line. PdfRig builds a temporary
 * tree whose files all carry one fixed modification time, and a HeadlessJob that uses real file
 * services, shading and a named font. RunHeadlessPdf runs that job through a CliJobHost and
 * returns the exit status. The first test reads the result back through the external pdftotext and
 * pdftoppm tools, so both must be on the path. The other two tests check the failure statuses 1
 * and 130, and that neither leaves a file behind.
 */
#include "app/cli/headless_pdf.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/cli/cli_job_host.h"
#include "app/cli/headless_job.h"
#include "platform/file_system.h"
#include "support/fixture_tools.h"
#include "support/gui_application.h"
#include "support/real_files_services.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

using testing::EnsureGuiApplication;

using testing::RunCommand;

// pdftotext's layout with runs of blanks made one and empty lines left out,
// so that the comparison does not hang on how it spaces the columns.
std::string NormalizedLayout(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::string out;
  while (std::getline(in, line)) {
    std::string collapsed;
    for (char c : line) {
      // A blank is dropped when it would start the line or follow another blank, so "a   b"
      // becomes "a b".
      if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
      // Form feeds that separate pages are dropped.
      if (c == '\f') continue;
      collapsed += c;
    }
    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    // A line that held only blanks is now empty, and it is left out.
    if (!collapsed.empty()) out += collapsed + "\n";
  }
  return out;
}

// This is used both for each file's modification time and by RealFilesServices, so every date in
// the PDF reads 12/31/2003 3:05pm.
constexpr std::int64_t kExampleSeconds = 1072883100;  // 2003-12-31 15:05 UTC

struct PdfRig {
  // The Qt GUI application is made sure of before the job is set up. Shading is on so that the
  // grey band the first test counts appears.
  PdfRig() {
    EnsureGuiApplication();
    job.services = real.services;
    job.options.chkShade = true;
    job.options.cboFont = "Liberation Sans";
    job.folder = tree.Path("data");
    job.outputFile = tree.Path("listing.pdf");
  }

  // Writes size bytes of 'x' and then sets the fixed modification time.
  void AddFile(const std::string& relative, std::size_t size) {
    tree.AddFile(relative, std::string(size, 'x'));
    tree.SetModificationTime(relative, kExampleSeconds);
  }

  testing::TempTree tree;
  testing::RealFilesServices real{kExampleSeconds};
  HeadlessJob job;
};

TEST(PdfHeadlessTest, WritesTheListingAsTextThatCanBeSelected) {
  PdfRig rig;
  // b.txt is added before a.txt, so the expected order shows that the listing is sorted by name.
  rig.AddFile("data/b.txt", 2000);
  rig.AddFile("data/a.txt", 1000);
  rig.tree.AddFolder("data/empty");
  rig.AddFile("data/sub/c.txt", 500);
  CliJobHost host(nullptr);
  ASSERT_EQ(RunHeadlessPdf(rig.job, host), 0);

  const std::string root = rig.tree.Path("data");
  const std::string text =
      RunCommand("pdftotext -layout '" + rig.job.outputFile + "' - 2>/dev/null");
  // Totals: 1,000+2,000 = 3,000 in the root, 0 in the empty folder, and 500 in sub, for 3
  // directories and 3,500 bytes. A single file reads as "1 file".
  EXPECT_EQ(NormalizedLayout(text), "Directory of " + root + "/*.*\n" +
                                        "Page 1 12/31/2003 3:05pm Sorted by Long Name\n"
                                        "Levels: All Date: Modified\n" +
                                        root + "\n" +
                                        "a.txt 1,000 12/31/2003 3:05pm\n"
                                        "b.txt 2,000 12/31/2003 3:05pm\n"
                                        "2 files; 3,000 bytes\n" +
                                        root + "/empty\n" + "0 files; 0 bytes\n" + root + "/sub\n" +
                                        "c.txt 500 12/31/2003 3:05pm\n"
                                        "1 file; 500 bytes\n"
                                        "Total: 3 directories; 3 files; 3,500 bytes\n");

  // Page 1 as an image: black text and the grey band behind the second entry.
  const std::string prefix = rig.tree.Path("page");
  RunCommand("pdftoppm -png -r 50 -f 1 -l 1 '" + rig.job.outputFile + "' '" + prefix + "'");
  QImage image(QString::fromStdString(prefix + "-1.png"));
  ASSERT_FALSE(image.isNull()) << "pdftoppm did not render page 1";
  EXPECT_EQ(image.width(), 425);  // 8.5 in at 50 dpi
  int grey = 0;
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      // The shading is counted by its exact colour 204,204,204. Pixels with grey level below 100
      // count as text.
      if (qRed(pixel) == 204 && qGreen(pixel) == 204 && qBlue(pixel) == 204) ++grey;
      if (qGray(pixel) < 100) ++dark;
    }
  }
  // The band behind b.txt is about 3.9 in by 0.2 in: several hundred pixels.
  EXPECT_GT(grey, 200);
  EXPECT_GT(dark, 200);
}

TEST(PdfHeadlessTest, AFileThatCannotBeWrittenExitsWithOne) {
  PdfRig rig;
  rig.AddFile("data/a.txt", 1);
  // Neither parent folder exists, so the output file cannot be opened.
  rig.job.outputFile = rig.tree.Path("missing/folder/listing.pdf");
  CliJobHost host(nullptr);
  ::testing::internal::CaptureStderr();
  const int status = RunHeadlessPdf(rig.job, host);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(message.find(rig.job.outputFile), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(rig.job.outputFile));
}

TEST(PdfHeadlessTest, CtrlCCancelsWithoutWritingTheFile) {
  PdfRig rig;
  rig.AddFile("data/a.txt", 1);
  CliJobHost host(nullptr);
  // The signal is raised before the job starts, so the job sees a cancel from the start.
  std::raise(SIGINT);  // the host turns it into the cancel flag
  ::testing::internal::CaptureStderr();
  const int status = RunHeadlessPdf(rig.job, host);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 130);
  EXPECT_NE(message.find("interrupted"), std::string::npos) << message;
  // A cancelled job leaves no partial PDF behind.
  EXPECT_FALSE(std::filesystem::exists(rig.job.outputFile));
}

}  // namespace
}  // namespace tabulon
