// The command line's flags and usage, in process.
#include "app/cli/cli_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/option_table.h"
#include "support/fake_locale.h"

namespace tabulon {
namespace {

using testing::FakeLocale;

// The usage's lines that list flags: those that start with two blanks and a
// dash.
std::vector<std::string> FlagLines(const std::string& usage) {
  // Lines are cut at each newline. A final line without one has end equal to npos, so substr takes
  // the rest and start jumps to the end. The rfind at position 0 is a starts-with test.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    const std::string line = usage.substr(start, end - start);
    if (line.rfind("  -", 0) == 0) lines.push_back(line);
    start = end == std::string::npos ? usage.size() : end + 1;
  }
  return lines;
}

// A hit counts only when the name is preceded by two blanks or ", " and followed by the end of the
// line, a blank or a comma. So "--print" is not found inside "--printer", where the next character
// is 'e'.
bool Lists(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& line : lines) {
    // The flag, then its value, a comma or the gap before its help.
    for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
      const bool starts = line.compare(at - 2, 2, "  ") == 0 || line.compare(at - 2, 2, ", ") == 0;
      const std::size_t after = at + name.size();
      if (starts && (after == line.size() || line[after] == ' ' || line[after] == ',')) {
        return true;
      }
    }
  }
  return false;
}

// Each name of each option entry must appear, plus the eight job flags that are not in
// OptionTable.
TEST(UsageText, ListsEveryFlagOnceWithinTheWidth) {
  const std::string usage = UsageText();
  const std::vector<std::string> lines = FlagLines(usage);
  for (const OptionEntry& entry : OptionTable()) {
    for (const char* name : entry.flag.names) {
      if (name != nullptr) {
        EXPECT_TRUE(Lists(lines, name)) << name;
      }
    }
  }
  for (const char* name : {"--export", "--type", "--pdf", "--print", "--printer", "--copies",
                           "--open", "--defaults"}) {
    EXPECT_TRUE(Lists(lines, name)) << name;
  }
  // Each option flag on one line of its own; every line fits a terminal.
  std::size_t flagged = 0;
  // Only an entry's first name is counted, so the total means one usage line per option entry,
  // whatever its aliases, plus one line per job flag.
  for (const OptionEntry& entry : OptionTable()) flagged += entry.flag.names[0] != nullptr;
  EXPECT_EQ(lines.size(), flagged + 8);
  // Each line is measured up to its newline, so this loop expects the usage to end with one.
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

// error stays empty when parsing and applying both succeed; options is meaningful only then.
struct Outcome {
  std::string error;
  ListingOptions options;
};

// ApplySettings runs only when ParseArguments returned no error. The fake locale's short date
// format is fixed, so settings are applied under the same date format on every machine.
Outcome Apply(const std::vector<std::string>& args) {
  FakeLocale locale;
  locale.shortDateFormat = "MM/dd/yyyy";
  Outcome outcome;
  ParsedCommandLine parsed;
  if (auto error = ParseArguments(args, parsed)) {
    outcome.error = *error;
  } else if (auto error = ApplySettings(parsed, locale, outcome.options)) {
    outcome.error = *error;
  }
  return outcome;
}

TEST(ParseArguments, FlagsTakeTheirValuesOrNone) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // An empty expected error means the arguments must parse. value_or("") below makes a success
  // compare equal to "".
  const Case cases[] = {
      {{"--export", "out.txt", "--levels", "2", "dir"}, ""},
      {{"--export=out.txt", "--levels=2", "--show=", "dir"}, ""},
      {{"--export", "out.txt", "dir", "--levels"}, "option --levels needs a value"},
      {{"--export", "out.txt", "--hidden=yes", "dir"}, "option --hidden takes no value"},
      {{"--export", "out.txt", "--open=1", "dir"}, "option --open takes no value"},
      {{"--export", "out.txt", "--colour", "red", "dir"}, "unknown option --colour"},
      {{"--export", "out.txt", "-x", "dir"}, "unknown option -x"},
      {{"--export="}, "option --export needs a file name"},
      {{"--pdf", ""}, "option --pdf needs a file name"},
      {{"--type", "doc"}, "--type must be txt, csv or html, not \"doc\""},
      {{"--export", "a", "--pdf", "b"}, "--export and --pdf cannot be given together"},
      {{"--print", "--printer", "office", "--copies", "999", "dir"}, ""},
      {{"--print", "--copies=1", "dir"}, ""},
      {{"--print", "--pdf", "b", "dir"}, "--print cannot be given with --export or --pdf"},
      {{"--export", "a", "--print", "dir"}, "--print cannot be given with --export or --pdf"},
      {{"--printer", "office", "dir"}, "--printer and --copies go with --print"},
      {{"--pdf", "a", "--copies", "2", "dir"}, "--printer and --copies go with --print"},
      {{"--print", "--open", "dir"}, "--open and --type go with --export or --pdf, not --print"},
      {{"--print", "--printer="}, "option --printer needs a printer name"},
      {{"--print", "--copies"}, "option --copies needs a value"},
      {{"--print", "--copies", "0"}, "--copies must be a whole number from 1 to 999, not \"0\""},
      {{"--print", "--copies", "1000"},
       "--copies must be a whole number from 1 to 999, not \"1000\""},
      {{"--print", "--copies", "-2"}, "--copies must be a whole number from 1 to 999, not \"-2\""},
      {{"--print", "--copies", "2x"}, "--copies must be a whole number from 1 to 999, not \"2x\""},
      // After "--" every argument is a folder, whatever it looks like.
      {{"--export", "out.txt", "--", "--levels"}, ""},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed;
    const std::optional<std::string> error = ParseArguments(c.args, parsed);
    // The first argument and the argument count are streamed to identify a failing case.
    EXPECT_EQ(error.value_or(""), c.error) << c.args[0] << " " << c.args.size();
  }

  ParsedCommandLine parsed;
  // "htm" is accepted for the HTML type. Settings keep their order, with an empty value for a flag
  // without one. After "--", "-dir" is a positional, not a flag.
  ASSERT_FALSE(ParseArguments({"-h", "--version", "--defaults", "--open", "--type", "htm", "--pdf",
                               "x.pdf", "--levels=3", "--tree", "--", "-dir"},
                              parsed));
  EXPECT_TRUE(parsed.help && parsed.version && parsed.defaults && parsed.open);
  EXPECT_EQ(parsed.type, ExportFormat::kHtml);
  EXPECT_EQ(parsed.pdfFile, "x.pdf");
  const std::vector<std::pair<std::string, std::string>> settings = {{"--levels", "3"},
                                                                     {"--tree", ""}};
  EXPECT_EQ(parsed.settings, settings);
  EXPECT_EQ(parsed.positionals, std::vector<std::string>{"-dir"});

  ParsedCommandLine print;
  ASSERT_FALSE(
      ParseArguments({"--print", "--printer=Office Laser", "--copies", "3", "dir"}, print));
  EXPECT_TRUE(print.print);
  EXPECT_EQ(print.printer, "Office Laser");
  EXPECT_EQ(print.copies, 3);
}

TEST(ApplySettings, TheWindowsRulesHoldAndALaterFlagWins) {
  // Tree-style is a style of the directories-only listing.
  Outcome outcome = Apply({"--tree"});
  EXPECT_EQ(outcome.error, "");
  EXPECT_FALSE(outcome.options.chkTree);
  outcome = Apply({"--tree", "--dirs-only"});
  EXPECT_TRUE(outcome.options.chkTree);
  outcome = Apply({"--dirs-only", "--tree", "--no-dirs-only"});
  EXPECT_FALSE(outcome.options.chkTree);

  // Two or four columns print in portrait only: asked-for landscape is
  // refused, whichever flag comes first.
  EXPECT_EQ(Apply({"--landscape", "--print-columns", "2"}).error,
            "--landscape prints one column only");
  EXPECT_EQ(Apply({"--print-columns", "4", "--landscape"}).error,
            "--landscape prints one column only");
  // A later --portrait, or a later --print-columns 1, removes the conflict. The orientation is 0
  // after --portrait and 1 when --landscape stands.
  outcome = Apply({"--landscape", "--portrait", "--print-columns", "4"});
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.options.grpOrientation, 0);
  outcome = Apply({"--print-columns", "2", "--landscape", "--print-columns", "1"});
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.options.grpOrientation, 1);

  // A later flag wins over an earlier one.
  outcome = Apply({"--sort", "size", "--sort", "date", "--no-hidden", "--hidden"});
  EXPECT_EQ(outcome.options.grpSortField, kSortDateTime);
  EXPECT_TRUE(outcome.options.chkHidden);

  // The saved "Open export file after creating" never opens anything: only
  // --open does.
  EXPECT_FALSE(Apply({}).options.exportPanel.chkOpenFile);
  EXPECT_TRUE(Apply({"--open"}).options.exportPanel.chkOpenFile);

  // The message quotes the rejected value and lists the accepted ones.
  EXPECT_EQ(Apply({"--csv-path", "both"}).error,
            "--csv-path \"both\": must be none, separate or combined");
}

}  // namespace
}  // namespace tabulon
