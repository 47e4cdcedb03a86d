/*
 * Turns the arguments into a ParsedCommandLine in two stages. ParseArguments sorts each argument
 * into a positional, a job flag from kJobFlags applied at once by ApplyJobFlag, or an option flag
 * from the option table stored with its value. ApplySettings later feeds the stored flags to the
 * table's parsers in order and then enforces the table's enabling rules. Job flags are looked up
 * first, so a job flag's name hides an option of the same name; the usage text is built once from
 * both tables with one column layout.
 */
#include "app/cli/cli_options.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "listing/option_table.h"

namespace tabulon {
namespace {

// The flags of the command line itself: the job, its file, and the usual
// --help and --version. Every other flag is an option's, from the option
// table.
enum class JobFlagId {
  kHelp,
  kVersion,
  kDefaults,
  kOpen,
  kExport,
  kPdf,
  kType,
  kPrint,
  kPrinter,
  kCopies
};

// Where the usage lists a job flag.
enum class JobFlagPlace { kSynopsis, kJobs, kOptions };

// One row per flag spelling: id picks ApplyJobFlag's case and place the usage section, and two
// rows may share an id, as --help and -h do.
struct JobFlag {
  JobFlagId id;
  JobFlagPlace place;
  // Described as an option's flag is; it sets no option, so it has no parser.
  OptionFlag usage;
};

// The --type words shown in the usage text and its error message; FormatFromType also takes "htm",
// which is not listed.
constexpr const char* kTypeWords[] = {"txt", "csv", "html"};

// Rows print in this order within their place; the kSynopsis rows are never printed by
// AppendJobFlags, since MakeUsageText asks only for kJobs and kOptions, so they appear only in its
// literal synopsis.
constexpr JobFlag kJobFlags[] = {
    {JobFlagId::kHelp, JobFlagPlace::kSynopsis, {.names = {"--help"}}},
    {JobFlagId::kHelp, JobFlagPlace::kSynopsis, {.names = {"-h"}}},
    {JobFlagId::kVersion, JobFlagPlace::kSynopsis, {.names = {"--version"}}},
    {JobFlagId::kExport,
     JobFlagPlace::kJobs,
     {.names = {"--export"},
      .value = "FILE",
      .help = "write the listing as plain text, comma-delimited text or HTML; --type chooses, "
              "else FILE's extension does (.csv comma-delimited, .htm and .html HTML, anything "
              "else plain text)"}},
    {JobFlagId::kType,
     JobFlagPlace::kJobs,
     {.names = {"--type"},
      .choices = kTypeWords,
      .help = "the export format, whatever FILE is called"}},
    {JobFlagId::kPdf,
     JobFlagPlace::kJobs,
     {.names = {"--pdf"}, .value = "FILE", .help = "print the listing into a PDF file"}},
    {JobFlagId::kPrint,
     JobFlagPlace::kJobs,
     {.names = {"--print"},
      .help = "print the listing on a printer, without a dialog; nothing is sent before the "
              "listing is complete"}},
    {JobFlagId::kPrinter,
     JobFlagPlace::kJobs,
     {.names = {"--printer"},
      .value = "NAME",
      .help = "the printer for --print (lpstat -p lists them); else the default printer"}},
    {JobFlagId::kCopies,
     JobFlagPlace::kJobs,
     {.names = {"--copies"},
      .value = "N",
      .help = "print N copies (1 to 999), each a print job of its own"}},
    {JobFlagId::kOpen,
     JobFlagPlace::kJobs,
     {.names = {"--open"},
      .help = "open FILE with its program when it is written (a cancelled export too, as far "
              "as it was written)"}},
    {JobFlagId::kDefaults,
     JobFlagPlace::kOptions,
     {.names = {"--defaults"}, .help = "start from the first-run options, not the saved ones"}},
};

// Compares only names[0], so each spelling of a job flag needs its own row; returns the first
// matching row or nullptr.
const JobFlag* FindJobFlag(std::string_view name) {
  for (const JobFlag& flag : kJobFlags) {
    if (name == flag.usage.names[0]) return &flag;
  }
  return nullptr;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

// Case-sensitive: "TXT", an empty string or any other word gives nullopt.
std::optional<ExportFormat> FormatFromType(std::string_view type) {
  if (type == "txt") return ExportFormat::kText;
  if (type == "csv") return ExportFormat::kDelimited;
  if (type == "html" || type == "htm") return ExportFormat::kHtml;
  return std::nullopt;
}

// Returns the error message, or nullopt once the flag is recorded; takeValue has already refused a
// value on switches, so their cases ignore `value`.
std::optional<std::string> ApplyJobFlag(const JobFlag& flag, const std::string& name,
                                        const std::string& value, ParsedCommandLine& out) {
  switch (flag.id) {
    case JobFlagId::kHelp:
      out.help = true;
      break;
    case JobFlagId::kVersion:
      out.version = true;
      break;
    case JobFlagId::kDefaults:
      out.defaults = true;
      break;
    case JobFlagId::kOpen:
      out.open = true;
      break;
    case JobFlagId::kExport:
    case JobFlagId::kPdf:
      // An empty value gets here from "--export=" or an empty next argument, both of which
      // takeValue accepts.
      if (value.empty()) return "option " + name + " needs a file name";
      (flag.id == JobFlagId::kExport ? out.exportFile : out.pdfFile) = value;
      break;
    case JobFlagId::kPrint:
      out.print = true;
      break;
    case JobFlagId::kPrinter:
      if (value.empty()) return "option " + name + " needs a printer name";
      out.printer = value;
      break;
    case JobFlagId::kCopies: {
      int copies = 0;
      // One to three ASCII digits only, so stoi can neither throw nor exceed 999: "1000" and "+5"
      // leave copies at 0, as do "0" and "000" once parsed, and all get the error, while "007"
      // gives 7.
      bool digits = !value.empty() && value.size() <= 3;
      for (char c : value) {
        if (c < '0' || c > '9') digits = false;
      }
      if (digits) copies = std::stoi(value);
      if (copies < 1) return name + " must be a whole number from 1 to 999, not " + Quoted(value);
      out.copies = copies;
      break;
    }
    case JobFlagId::kType:
      out.type = FormatFromType(value);
      if (!out.type) {
        return name + " must be " + ChoicesText(flag.usage.choices) + ", not " + Quoted(value);
      }
      break;
  }
  return std::nullopt;
}

// Usage layout: a flag's help starts beside it, at the first column when the
// flag is short, at the second when it is longer or one of a pair, and on the
// line below when it does not fit there; a pair keeps its help on one line
// beside it or moves it below. Continuation lines start at the first column.
constexpr std::size_t kIndent = 2;
// The first help column, and also where every continuation line and every help placed below its
// flag starts.
constexpr std::size_t kHelpColumn = 23;
constexpr std::size_t kWideHelpColumn = 37;
// Help text wraps within this width; only a single word longer than the room can run past it.
constexpr std::size_t kLineWidth = 78;
constexpr std::size_t kGap = 2;  // the least space between a flag and its help

// The flag as usage shows it, e.g. "--export FILE" or "--type txt|csv|html"; for a pair each name
// gets the value, joined by ", ".
std::string Synopsis(const OptionFlag& flag) {
  std::string value;
  if (flag.value != nullptr) {
    value = std::string(" ") + flag.value;
  } else {
    for (const char* choice : flag.choices) {
      value += value.empty() ? ' ' : '|';
      value += choice;
    }
  }
  std::string text = flag.names[0] + value;
  if (flag.names[1] != nullptr) text += ", " + (flag.names[1] + value);
  return text;
}

// Greedy word wrap: the first line at most `firstWidth` characters, the
// others at most `width`.
std::vector<std::string> Wrap(std::string_view text, std::size_t firstWidth, std::size_t width) {
  std::vector<std::string> lines(1);
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    const std::size_t limit = lines.size() == 1 ? firstWidth : width;
    // A word opens a new line only when the current one already holds text, so a word longer than
    // the limit sits alone and runs past it.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > limit)
      lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
  }
  return lines;
}

// Example: "  --type txt|csv|html" is 21 characters, and 21 + kGap = 23 fits kHelpColumn, so its
// help starts at column 23 with up to 55 characters a line. A pair goes to column 37 only when its
// whole help fits the 41 characters left there, else below.
void AppendFlag(std::string& out, const OptionFlag& flag) {
  const std::string synopsis = std::string(kIndent, ' ') + Synopsis(flag);
  if (flag.help == nullptr) {
    out += synopsis + "\n";
    return;
  }
  const bool pair = flag.names[1] != nullptr;
  const std::size_t helpLength = std::strlen(flag.help);
  std::size_t column = 0;  // 0: below the flag
  if (!pair && synopsis.size() + kGap <= kHelpColumn) {
    column = kHelpColumn;
  } else if (synopsis.size() + kGap <= kWideHelpColumn &&
             (!pair || helpLength <= kLineWidth - kWideHelpColumn)) {
    column = kWideHelpColumn;
  }
  const std::string indent(kHelpColumn, ' ');
  std::vector<std::string> lines;
  if (column == 0) {
    out += synopsis + "\n";
    lines = Wrap(flag.help, kLineWidth - kHelpColumn, kLineWidth - kHelpColumn);
    out += indent + lines[0] + "\n";
  } else {
    lines = Wrap(flag.help, kLineWidth - column, kLineWidth - kHelpColumn);
    // Both column choices leave at least kGap spaces, so the padding length cannot underflow.
    out += synopsis + std::string(column - synopsis.size(), ' ') + lines[0] + "\n";
  }
  for (std::size_t i = 1; i < lines.size(); ++i) out += indent + lines[i] + "\n";
}

void AppendJobFlags(std::string& out, JobFlagPlace place) {
  for (const JobFlag& flag : kJobFlags) {
    if (flag.place == place) AppendFlag(out, flag.usage);
  }
}

// Only table entries with a parser are command-line flags; stable_sort orders them by usageOrder
// and keeps table order among equals.
void AppendOptionFlags(std::string& out, UsageSection section) {
  std::vector<const OptionFlag*> flags;
  for (const OptionEntry& entry : OptionTable()) {
    if (entry.flag.parse != nullptr && entry.flag.section == section) flags.push_back(&entry.flag);
  }
  std::stable_sort(flags.begin(), flags.end(), [](const OptionFlag* a, const OptionFlag* b) {
    return a->usageOrder < b->usageOrder;
  });
  for (const OptionFlag* flag : flags) AppendFlag(out, *flag);
}

// Sections in order: synopsis and jobs, the kOptions job flags followed by the general option
// flags, then export, then print and PDF option flags, then fixed notes on files, exit status and
// environment.
std::string MakeUsageText() {
  std::string text = R"(Usage: tabulon --export FILE [OPTIONS] FOLDER
       tabulon --pdf FILE [OPTIONS] FOLDER
       tabulon --print [--printer NAME] [--copies N] [OPTIONS] FOLDER
       tabulon [FOLDER-OR-FILE]
       tabulon --help | --version

Tabulon lists the contents of a folder tree on paper or in a file. Without a
job it opens its window on FOLDER-OR-FILE's folder (else the home folder).
From the command line it writes the listing of FOLDER into FILE, or prints
it, and exits.

Jobs:
)";
  AppendJobFlags(text, JobFlagPlace::kJobs);
  text += R"(
Options override the saved options of the same meaning; the command line never
saves options.
)";
  AppendJobFlags(text, JobFlagPlace::kOptions);
  AppendOptionFlags(text, UsageSection::kOptions);
  text += "\nExport options:\n";
  AppendOptionFlags(text, UsageSection::kExport);
  text += "\nPrint and PDF options:\n";
  AppendOptionFlags(text, UsageSection::kPdf);
  text += R"(
FILE: an existing file is replaced only once the new one is written (a
cancelled export replaces it with what was written so far), keeping its owner,
group and mode where allowed; a link is followed to the file it names. A FIFO,
a terminal, a device or /dev/stdout is written directly.

Exit status: 0 when the file is complete; 1 when it could not be written (the
message names the file and the reason; an old file stays as it was); 2 for a
bad command line or a FOLDER that is not a folder; 128 + the signal when
interrupted (130 Ctrl+C, 143 SIGTERM, 129 SIGHUP): the job is cancelled, an
export keeps what was written so far and a PDF is not written.
--print exits the same way: 0 when every copy was sent to the printer; 1 when
there is no printer to print on or the printer did not take the job; 128 + the
signal when interrupted: the copy being made is not sent at all.
A folder that cannot be read lists as empty and is named on standard error
with the reason; the exit status stays 0.

Environment: progress goes to standard error while it is a terminal.
SOURCE_DATE_EPOCH (seconds since 1970) fixes the listing's date and time and
the PDF's creation date;
LC_ALL, LC_TIME and LANG choose the locale, TZ the time zone,
XDG_CONFIG_HOME where the saved options live (Veltro/Tabulon.conf), and
TABULON_READERS how many folders are read at once unless --readers says.
)";
  return text;
}

}  // namespace

// Fills `out` in place and stops at the first error, keeping what was already filled; the
// combination checks run only after every argument is read, so flag order does not matter to them.
std::optional<std::string> ParseArguments(const std::vector<std::string>& args,
                                          ParsedCommandLine& out) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--", and for "-" or any argument not starting with '-', the argument is a positional.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      out.positionals.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inlineValue;
    // Only a long flag splits at '=': "--export=a.csv" gives name "--export" and value "a.csv",
    // while "-h=1" is looked up whole.
    if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    // The value of a flag that takes one: after "=" or the next argument.
    auto takeValue = [&](bool takesValue, std::string& value) -> std::optional<std::string> {
      if (!takesValue) {
        if (inlineValue) return "option " + name + " takes no value";
        return std::nullopt;
      }
      if (inlineValue) {
        value = *inlineValue;
        return std::nullopt;
      }
      if (i + 1 >= args.size()) return "option " + name + " needs a value";
      value = args[++i];
      return std::nullopt;
    };

    std::string value;
    std::optional<std::string> error;
    if (const JobFlag* job = FindJobFlag(name)) {
      error = takeValue(job->usage.TakesValue(), value);
      if (!error) error = ApplyJobFlag(*job, name, value, out);
    } else if (const OptionEntry* entry = FindFlag(name)) {
      error = takeValue(entry->flag.TakesValue(), value);
      if (!error) out.settings.emplace_back(name, value);
    } else {
      error = "unknown option " + name;
    }
    if (error) return error;
  }
  if (!out.exportFile.empty() && !out.pdfFile.empty()) {
    return std::string("--export and --pdf cannot be given together");
  }
  if (out.print && (!out.exportFile.empty() || !out.pdfFile.empty())) {
    return std::string("--print cannot be given with --export or --pdf");
  }
  // copies is tested as an optional, so any --copies without --print is refused, whatever its
  // value.
  if (!out.print && (!out.printer.empty() || out.copies)) {
    return std::string("--printer and --copies go with --print");
  }
  if (out.print && (out.open || out.type)) {
    return std::string("--open and --type go with --export or --pdf, not --print");
  }
  return std::nullopt;
}

std::optional<std::string> ApplySettings(const ParsedCommandLine& parsed, const Locale& locale,
                                         ListingOptions& options) {
  // The flag that last set each option.
  std::map<const OptionEntry*, std::string_view> givenBy;
  for (const auto& [name, value] : parsed.settings) {
    int nameIndex = 0;
    // Looked up again to learn which of the entry's names was used, passed to its parser as
    // nameIndex.
    const OptionEntry* entry = FindFlag(name, &nameIndex);
    if (entry == nullptr) return "unknown option " + name;
    const FlagUse use{
        .entry = *entry, .name = name, .nameIndex = nameIndex, .value = value, .locale = locale};
    if (auto error = entry->flag.parse(use, options)) return error;
    // A later flag for the same entry overwrites the name, so a refusal names the last flag given.
    givenBy[entry] = name;
  }
  // The window's enabling rules hold here too: a tree-style listing is a
  // directories-only listing, and two or four columns print in portrait
  // only. A flag that asked for what a rule forbids is refused where the rule
  // says so.
  for (const OptionEntry& entry : OptionTable()) {
    // An entry that is enabled, or already at the value a disabled entry takes, is left as it is.
    if (IsEnabled(entry, options) || NumberOf(entry, options) == entry.rule.disabledValue) {
      continue;
    }
    const auto given = givenBy.find(&entry);
    // The refusal is raised only when a flag on this command line set the entry and the rule has a
    // refusal text; otherwise the entry is quietly forced to its disabled value.
    if (entry.rule.refusal != nullptr && given != givenBy.end()) {
      return std::string(given->second) + " " + entry.rule.refusal;
    }
    SetNumber(entry, options, entry.rule.disabledValue);
  }
  // Always overwrites the saved choice: without --open the exported file is not opened.
  options.exportPanel.chkOpenFile = parsed.open;
  return std::nullopt;
}

// E.g. --type html with --export list.csv gives HTML; without --type the file name decides.
ExportFormat ChooseExportFormat(const ParsedCommandLine& parsed) {
  if (parsed.type) return *parsed.type;
  return ExportFormatFromFileName(parsed.exportFile);
}

const char* UsageText() {
  // Built on the first call only; the static string keeps the returned pointer valid for the rest
  // of the program.
  static const std::string text = MakeUsageText();
  return text.c_str();
}

}  // namespace tabulon
