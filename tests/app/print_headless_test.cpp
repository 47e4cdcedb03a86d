// The command line's --print in process, on a printer that keeps its jobs.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cli/cli_job_host.h"
#include "app/cli/headless_job.h"
#include "app/cli/headless_print.h"
#include "platform/file_system.h"
#include "preview/page_record.h"
#include "preview/reference_device.h"
#include "support/gui_application.h"
#include "support/real_files_services.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

constexpr std::int64_t kStamp = 1072883100;  // 2003-12-31 15:05 UTC

// A 300 dpi printer with a margin that keeps each job's texts; a job can be
// made to fail at its end, or to be interrupted by Ctrl+C while it is made.
class KeepingPrinter : public ReferenceDevice {
 public:
  struct Job {
    std::string name;
    std::vector<std::string> texts;
    int pages = 0;
    bool ended = false;
  };

  bool ReadMetrics(PrinterOrientation, DeviceMetrics& metrics) override {
    metrics = kMetrics;
    return true;
  }
  std::unique_ptr<DevicePrintJob> StartJob(PrinterOrientation, const std::string& name) override {
    jobs.push_back({name, {}, 0, false});
    return std::make_unique<KeptJob>(*this);
  }

  static constexpr DeviceMetrics kMetrics{300, 300, 2550, 3300, 30, 40};
  std::vector<Job> jobs;
  bool failAtEnd = false;
  int interruptInJob = 0;  // 1-based; 0: never

 private:
  class KeptJob : public DevicePrintJob {
   public:
    explicit KeptJob(KeepingPrinter& owner) : owner_(owner) {}
    DeviceMetrics Metrics() const override { return kMetrics; }
    void PlayPage(const PageRecord& page, int, int, double, double) override {
      Job& job = owner_.jobs.back();
      ++job.pages;
      for (const PageText& text : page.Texts()) job.texts.emplace_back(text.text);
      if (int(owner_.jobs.size()) == owner_.interruptInJob) std::raise(SIGINT);
    }
    void NewPage() override {}
    void End() override {
      if (owner_.failAtEnd) throw std::runtime_error("The printer \"Office\" did not take the job");
      owner_.jobs.back().ended = true;
    }

   private:
    KeepingPrinter& owner_;
  };
};

struct PrintRig {
  PrintRig() {
    testing::EnsureGuiApplication();
    job.services = real.services;
    job.options.cboFont = "Liberation Sans";
    job.folder = tree.Path("data");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
      tree.AddFile(std::string("data/") + name, "x");
      tree.SetModificationTime(std::string("data/") + name, kStamp);
    }
  }

  // Runs the job; returns its exit status, with standard error in `message`.
  int Run(ReferenceDevice* device, int copies) {
    CliJobHost host(nullptr);
    if (interruptFirst) std::raise(SIGINT);
    ::testing::internal::CaptureStderr();
    const int status = RunHeadlessPrint(job, device, PrintTarget{"", copies}, host);
    message = ::testing::internal::GetCapturedStderr();
    return status;
  }

  testing::TempTree tree;
  testing::RealFilesServices real{kStamp};
  HeadlessJob job;
  KeepingPrinter printer;
  bool interruptFirst = false;
  std::string message;
};

bool Contains(const std::vector<std::string>& texts, const std::string& wanted) {
  for (const std::string& text : texts) {
    if (text == wanted) return true;
  }
  return false;
}

// Each copy is a job of its own holding the whole listing, recorded at the
// printer's resolution; nothing is said when all went well.
TEST(PrintHeadlessTest, SendsTheListingOncePerCopy) {
  PrintRig rig;
  EXPECT_EQ(rig.Run(&rig.printer, 2), 0);
  EXPECT_EQ(rig.message, "");
  ASSERT_EQ(rig.printer.jobs.size(), 2u);
  for (const KeepingPrinter::Job& job : rig.printer.jobs) {
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(job.name, "Tabulon - Preview");
    EXPECT_EQ(job.pages, 1);
    EXPECT_TRUE(Contains(job.texts, "a.txt"));
    EXPECT_TRUE(Contains(job.texts, "c.txt"));
    EXPECT_EQ(job.texts, rig.printer.jobs[0].texts);
  }
}

// The ways --print ends without printing everything: the exit status, what
// was sent, and the message.
TEST(PrintHeadlessTest, FailuresAndInterruptsSayWhatWasSent) {
  struct Case {
    const char* what;
    bool noPrinter, failAtEnd, interruptFirst;
    int interruptInJob;
    int status;
    std::vector<bool> jobsEnded;  // one per job started
    const char* message;
  };
  const Case cases[] = {
      {"no printer", true, false, false, 0, 1, {}, "no printer to print on; nothing was printed"},
      {"refused", false, true, false, 0, 1, {false}, "The printer \"Office\" did not take the job"},
      {"Ctrl+C during the listing",
       false,
       false,
       true,
       0,
       130,
       {},
       "interrupted; nothing was sent to the printer"},
      {"Ctrl+C in the first copy",
       false,
       false,
       false,
       1,
       130,
       {false},
       "interrupted; nothing was sent to the printer"},
      {"Ctrl+C in the second copy",
       false,
       false,
       false,
       2,
       130,
       {true, false},
       "interrupted; 1 of 3 copies were sent to the printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintRig rig;
    rig.printer.failAtEnd = c.failAtEnd;
    rig.printer.interruptInJob = c.interruptInJob;
    rig.interruptFirst = c.interruptFirst;
    EXPECT_EQ(rig.Run(c.noPrinter ? nullptr : &rig.printer, 3), c.status);
    std::vector<bool> ended;
    for (const KeepingPrinter::Job& job : rig.printer.jobs) ended.push_back(job.ended);
    EXPECT_EQ(ended, c.jobsEnded);
    EXPECT_EQ(rig.message, std::string("tabulon: ") + c.message + "\n");
  }
}

}  // namespace
}  // namespace tabulon
