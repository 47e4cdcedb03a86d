// Records the printed listing of 100,000 files with all six columns shown and
// writes its PDF, in fresh child processes so that each run's peak memory is
// its own. Prints the medians of recording time, PDF time and peak memory,
// and the bytes of page record per page.
//
//   bench_record_pdf [RUNS]        (default 5)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "listing/job_host.h"
#include "listing/listing_session.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "platform/locale.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "platform/text_measurer.h"
#include "platform/volumes.h"
#include "preview/pdf_writer.h"
#include "preview/preview_printer.h"
#include "preview/reference_device.h"
#include "print/print_job.h"

namespace {

using namespace tabulon;

// kFolders times kFilesPerFolder gives the 100,000 files the listing prints, and kRoot is the path
// that FindFirst and ListSubdirectories match against.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;
const char* const kRoot = "/bench";

// A tree that exists only in memory: kFolders folders of kFilesPerFolder
// files each, with varied names, sizes and times, so that the listing's cost
// is the drawing and not the disk.
class SyntheticFileSystem : public FileSystem {
 public:
  // Hands out kFilesPerFolder records for one folder and then false; a folder of -1 hands out
  // none. Every field is worked out from the folder number and the running index, so each run sees
  // the same tree.
  class Search : public DirectorySearch {
   public:
    explicit Search(int folder) : folder_(folder) {}
    bool Next(SearchRec& rec) override {
      if (folder_ < 0 || index_ >= kFilesPerFolder) return false;
      const int i = index_++;
      static const char* const kExtensions[] = {".txt", ".doc", ".jpg", ".mp3", ".cpp", ".pdf"};
      // Resetting first clears whatever the previous record left, such as sizeHigh, which stays
      // zero here.
      rec = SearchRec{};
      // For folder 3 and index 4 this gives "file 3-4 of the bench.cpp", since kExtensions[4] is
      // ".cpp".
      rec.name = "file " + std::to_string(folder_) + "-" + std::to_string(i) + " of the bench" +
                 kExtensions[i % 6];
      // Every seventeenth index gets the prefix, counting from index 0.
      if (i % 17 == 0) rec.name = std::string(90, 'n') + rec.name;  // wraps
      // The size stays below 10,000,000 and fits in sizeLow alone. For example, index 2000 gives
      // 15,838,000 mod 10,000,000 = 5,838,000.
      const std::uint64_t size = std::uint64_t(i) * 7919 % 10'000'000;
      rec.findData.fileName = rec.name;
      rec.findData.sizeLow = std::uint32_t(size);
      rec.findData.attributes = kAttrArchive;
      rec.attr = kAttrArchive;
      rec.size = std::uint32_t(size);
      // Each file is one hour later than the one before it, counted from a fixed base.
      FileTime local = FileTimeFromUnix(1072883100 + std::int64_t(i) * 3600);
      rec.findData.lastWriteTime = local;
      FileTimeToDosDateTime(local, rec.time);
      return true;
    }

   private:
    int folder_;
    int index_ = 0;
  };

  std::unique_ptr<DirectorySearch> FindFirst(const std::string& spec, std::uint32_t) override {
    const std::string prefix = std::string(kRoot) + "/d";
    int folder = -1;
    if (spec.rfind(prefix, 0) == 0) folder = std::atoi(spec.c_str() + prefix.size());
    return std::make_unique<Search>(folder);
  }
  // Only the root, with or without a trailing slash, has subfolders. They are named d000 to d099,
  // and "d099" plus its terminator fits name[8]. Every other folder gets none, so the tree is two
  // levels deep.
  std::vector<SubdirectoryEntry> ListSubdirectories(const std::string& folder) override {
    std::vector<SubdirectoryEntry> entries;
    if (folder != kRoot && folder != std::string(kRoot) + "/") return entries;
    for (int i = 0; i < kFolders; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "d%03d", i);
      entries.push_back({name, kAttrDirectory});
    }
    return entries;
  }
  // Every path counts as an existing directory.
  bool IsDirectory(const std::string&) override { return true; }
  bool Exists(const std::string&) override { return true; }
};

// Drops status text and pumps no events. CancelRequested only gives back what SetCancelRequested
// stored, so the job runs to the end unless it cancels itself.
class QuietHost : public JobHost {
 public:
  void SetStatus(int, const std::string&) override {}
  void ProcessEvents() override {}
  bool CancelRequested() const override { return cancel_; }
  void SetCancelRequested(bool value) override { cancel_ = value; }

 private:
  bool cancel_ = false;
};

class NoVolumes : public Volumes {
 public:
  VolumeInfo Query(const std::string&) const override { return {}; }
};

// Forwards to the real measurer and counts the widths and cuts asked for.
class CountingMeasurer : public TextMeasurer {
 public:
  explicit CountingMeasurer(const TextMeasurer& inner) : inner_(inner) {}
  int TextWidth(const MeasureFont& font, std::string_view text) const override {
    ++widths;
    return inner_.TextWidth(font, text);
  }
  int TextHeight(const MeasureFont& font, std::string_view text) const override {
    return inner_.TextHeight(font, text);
  }
  std::size_t FitLength(const MeasureFont& font, std::string_view text, int width) const override {
    ++fits;
    return inner_.FitLength(font, text, width);
  }
  std::shared_ptr<const PlainGlyphs> GlyphTable(const MeasureFont& font) const override {
    return inner_.GlyphTable(font);
  }
  mutable std::uint64_t widths = 0;
  mutable std::uint64_t fits = 0;

 private:
  const TextMeasurer& inner_;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Records the end of the job and the time the PDF took.
class TimedPdfOutput : public PrintOutput {
 public:
  explicit TimedPdfOutput(std::string file) : file_(std::move(file)) {}
  // The time stamp taken on entry marks the end of the recording, so recorded minus start is the
  // recording time and written minus recorded is the time WritePdf took.
  void Print(TPreviewPrinter& printer) override {
    recorded = std::chrono::steady_clock::now();
    WritePdf(printer, file_);
    written = std::chrono::steady_clock::now();
  }
  // A preview takes the same timed path as a print.
  void Preview(TPreviewPrinter& printer) override { Print(printer); }
  std::chrono::steady_clock::time_point recorded, written;

 private:
  std::string file_;
};

// One run, in this process: prints "record pdf pages recordBytes".
int RunOnce(char* programName) {
  // This is set before the application is built so that the offscreen platform is the one chosen.
  // argc must stay alive for as long as app does.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char* argv[] = {programName, nullptr};
  QGuiApplication app(argc, argv);

  std::unique_ptr<TimeZone> timeZone = MakeSystemTimeZone();
  SyntheticFileSystem fileSystem;
  std::unique_ptr<Locale> locale = MakeSystemLocale();
  std::unique_ptr<Clock> clock = MakeSystemClock();
  std::unique_ptr<Shell> shell = MakeDesktopShell();
  NoVolumes volumes;
  Services services;
  services.fileSystem = &fileSystem;
  services.timeZone = timeZone.get();
  services.locale = locale.get();
  services.clock = clock.get();
  services.shell = shell.get();
  services.volumes = &volumes;

  ListingOptions options;  // first-run options with every column shown
  options.chkShortName = options.chkFileType = true;
  options.chkShade = true;

  std::unique_ptr<TextMeasurer> realMeasurer = MakeTextMeasurer();
  CountingMeasurer measurer(*realMeasurer);
  PdfReferenceDevice pdf;
  // The screen device is built at the PDF device's resolution.
  ScreenReferenceDevice screen(PdfReferenceDevice::kResolution);
  TPreviewPrinter printer(measurer, &pdf, screen);
  QuietHost host;
  ListingSession session(fileSystem, *timeZone, *locale, *shell);
  // The process id keeps concurrent runs from sharing a file, and the file is unlinked once the
  // counts are printed.
  const std::string file = "/tmp/bench_record_pdf_" + std::to_string(getpid()) + ".pdf";
  TimedPdfOutput output(file);
  PrintJob job(options, services, host, printer, DetailSources{}, session);

  const auto start = std::chrono::steady_clock::now();
  job.Run(kRoot, PrintButton::kPrint, output);
  std::size_t recordBytes = 0;
  for (int i = 0; i < printer.PageCount(); ++i) recordBytes += printer.Pages(i).ByteSize();
  // Seven space-separated fields. main reads them back with a matching sscanf format, so the order
  // and types here must stay in step with it.
  std::printf("%f %f %d %zu %llu %llu %llu\n", Seconds(output.recorded - start),
              Seconds(output.written - output.recorded), printer.PageCount(), recordBytes,
              static_cast<unsigned long long>(job.Totals().FileCount),
              static_cast<unsigned long long>(measurer.widths),
              static_cast<unsigned long long>(measurer.fits));
  unlink(file.c_str());
  return 0;
}

// Callers pass at least one value; main makes sure of that by keeping runs at 1 or more. With an
// even count the two middle values are averaged, so {1, 2, 3, 4} gives 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  // This is the child's way in: one measured run, with its result written to stdout.
  if (argc > 1 && std::string(argv[1]) == "--once") return RunOnce(argv[0]);
  // A missing argument gives 5 runs, and a non-numeric one gives atoi's 0, which is raised to 1.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<double> recordTimes, pdfTimes, peaks;
  int pages = 0;
  std::size_t recordBytes = 0;
  unsigned long long files = 0;
  unsigned long long widths = 0;
  unsigned long long fits = 0;
  for (int r = 0; r < runs; ++r) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    // The child points stdout at the pipe and starts this same binary afresh with --once. Each run
    // therefore has its own address space and its own peak memory. _exit(127) is reached only if
    // exec fails.
    const pid_t child = fork();
    if (child == 0) {
      dup2(pipeFds[1], STDOUT_FILENO);
      close(pipeFds[0]);
      execl("/proc/self/exe", argv[0], "--once", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent closes its write end so that the read ends once the child's end is closed.
    close(pipeFds[1]);
    // The buffer is zeroed and the read takes one byte less than its size, so the text is always
    // terminated for sscanf.
    char buffer[256] = {};
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer - 1);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and collects its resource usage, which holds its peak resident
    // size.
    wait4(child, &status, 0, &usage);
    double record = 0, pdf = 0;
    // A failed exec writes nothing, so it lands here as well, and one failed run stops the whole
    // benchmark.
    if (n <= 0 || std::sscanf(buffer, "%lf %lf %d %zu %llu %llu %llu", &record, &pdf, &pages,
                              &recordBytes, &files, &widths, &fits) != 7) {
      std::fprintf(stderr, "run %d failed\n", r + 1);
      return 1;
    }
    recordTimes.push_back(record);
    pdfTimes.push_back(pdf);
    // The page, byte, file, width and fit counts are overwritten on each run, so the last run's
    // values are the ones printed.
    peaks.push_back(double(usage.ru_maxrss) / 1024.0);  // KiB to MiB
  }
  std::printf("files listed          %llu\n", files);
  std::printf("pages                 %d\n", pages);
  std::printf("runs                  %d\n", runs);
  std::printf("record, median        %.3f s\n", Median(recordTimes));
  std::printf("write PDF, median     %.3f s\n", Median(pdfTimes));
  std::printf("peak memory, median   %.1f MiB\n", Median(peaks));
  std::printf("page record per page  %zu bytes\n", pages > 0 ? recordBytes / pages : 0);
  std::printf("text widths measured  %llu (%.1f per file)\n", widths,
              files > 0 ? double(widths) / double(files) : 0.0);
  std::printf("texts fitted          %llu (%.1f per file)\n", fits,
              files > 0 ? double(fits) / double(files) : 0.0);
  return 0;
}
