// Control characters in names, folder names, type names, file texts and the
// heading's own texts: the printed listing draws, measures and fits them as
// "?", so it is exactly the listing of the same tree with "?" in their place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/control_chars.h"
#include "print/print_job.h"
#include "print_fixture.h"

namespace tabulon {
namespace {

using testing::PageListing;
using testing::PrintRig;

// Gives a control character no width, as fonts do, and every other
// character the rig's 50 pixels: fitting a text with its control characters
// in it would let more characters onto a line than the drawn "?" allow.
class ControlBlindMeasurer : public TextMeasurer {
 public:
  int TextWidth(const MeasureFont&, std::string_view text) const override {
    int count = testing::FixedTextMeasurer::CodePoints(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (const std::size_t length = ControlCharLength(text, i); length != 0) {
        --count;
        i += length - 1;
      }
    }
    return PrintRig::kAdvance * count;
  }
  int TextHeight(const MeasureFont&, std::string_view) const override { return PrintRig::kHeight; }
};

struct Printed {
  std::string pages;   // every page's texts, "y x [B] text" a line
  std::string status;  // the first status panel's texts, one a line
};

using TreeSetup = std::function<void(PrintRig& rig, const std::string& c)>;

// Prints a tree built by `setup` with `c` in its names and texts.
Printed PrintWith(const TreeSetup& setup, const std::string& c) {
  PrintRig rig;
  ControlBlindMeasurer measurer;
  TPreviewPrinter preview{measurer, &rig.device, rig.screen};
  setup(rig, c);
  PrintJob job(rig.options, rig.services, rig.host, preview, rig.details, rig.session);
  job.Run("/data" + c + "x", PrintButton::kPreview, rig.output);
  Printed printed;
  for (int i = 0; i < preview.PageCount(); ++i) printed.pages += PageListing(preview.Pages(i));
  for (const std::string& text : rig.host.Texts(0)) printed.status += text + "\n";
  return printed;
}

// A long name that wraps in its column, with the character after the
// prefix.
std::string LongName(const std::string& hex, const std::string& c, const char* extension) {
  return hex + c + std::string(70, 'n') + extension;
}

// The heading block's texts that are not the program's own.
void Heading(PrintRig& rig, const std::string& c) {
  rig.options.txtExclude = "*.b" + c + "k";
  rig.options.chkPageHeader = true;
  rig.options.txtPageHeader = "Head" + c + "er";
  rig.volumes.Add("/", DriveType::Removable, "LA" + c + "BEL");
}

void FilesListing(PrintRig& rig, const std::string& c) {
  Heading(rig, c);
  rig.options.chkFileType = true;
  rig.options.chkVersion = rig.options.chkMP3 = rig.options.chkMSOffice = true;
  // The type column is 1080 pixels: 21 characters.
  rig.shell.SetTypeName("txt", "Ty" + c + "pe of a long type name");
  const std::string folder = "/data" + c + "x/";
  rig.AddFile(folder + LongName("00", c, ".txt"), 1);
  rig.AddFile(folder + LongName("01", c, ".exe"), 2);
  rig.AddFile(folder + LongName("02", c, ".mp3"), 3);
  rig.AddFile(folder + LongName("03", c, ".doc"), 4);
  rig.fakeDetails.version.Set(folder + LongName("01", c, ".exe"),
                              {"Co" + c + "mpany", "Desc" + c + "ription", "1.0" + c + "2"});
  rig.fakeDetails.mp3.Set(folder + LongName("02", c, ".mp3"),
                          {"Art" + c + "ist", "Ti" + c + "tle", "3:07"});
  rig.fakeDetails.office.Set(folder + LongName("03", c, ".doc"),
                             {"Ti" + c + "tle", "Sub" + c + "ject", "Au" + c + "thor"});
}

void DirectoriesOnly(PrintRig& rig, const std::string& c) {
  Heading(rig, c);
  rig.options.chkDirOnly = true;
  rig.options.chkInclSub = true;
  rig.options.chkShade = true;
  rig.AddFile("/data" + c + "x/" + LongName("sub", c, "") + "/f.txt", 1);
  rig.AddFile("/data" + c + "x/short" + c + "/g.txt", 2);
}

void TreeStyle(PrintRig& rig, const std::string& c) {
  DirectoriesOnly(rig, c);
  rig.options.chkTree = true;
}

TEST(PrintedControlCharacters, DrawnMeasuredAndFittedAsQuestionMarks) {
  const struct {
    const char* name;
    TreeSetup setup;
  } layouts[] = {
      {"files", FilesListing},
      {"directories only", DirectoriesOnly},
      {"tree", TreeStyle},
  };
  std::vector<std::string> codes;
  for (char c = 1; c < 0x20; ++c) codes.emplace_back(1, c);  // a name holds no NUL
  codes.emplace_back("\x7F");
  codes.emplace_back("\xC2\x9B");  // CSI, a C1 control
  for (const auto& layout : layouts) {
    const Printed shown = PrintWith(layout.setup, "?");
    ASSERT_NE(shown.pages.find("LA?BEL"), std::string::npos) << shown.pages;
    for (const std::string& c : codes) {
      SCOPED_TRACE(std::string(layout.name) + ", code " +
                   std::to_string(static_cast<unsigned char>(c[0])));
      const Printed printed = PrintWith(layout.setup, c);
      EXPECT_EQ(printed.pages, shown.pages);
      EXPECT_EQ(printed.status, shown.status);
    }
  }
}

// What the comparison stands on: the layouts wrap names and fit the type.
TEST(PrintedControlCharacters, TheLayoutsWrapNamesAndCutTheType) {
  const std::string files = PrintWith(FilesListing, "\x1B").pages;
  // The long name column takes 22 characters, the type column 21.
  EXPECT_NE(files.find(" 00?" + std::string(19, 'n') + "\n"), std::string::npos) << files;
  EXPECT_NE(files.find(" Ty?pe of a long type \n"), std::string::npos) << files;
  EXPECT_NE(files.find(" Art?ist - Ti?tle - 3:07\n"), std::string::npos) << files;
  EXPECT_NE(files.find("B (Excluding *.b?k)\n"), std::string::npos) << files;
  EXPECT_NE(files.find("B Head?er\n"), std::string::npos) << files;
  const std::string tree = PrintWith(TreeStyle, "\x1B").pages;
  EXPECT_NE(tree.find("     short?\n"), std::string::npos) << tree;
}

}  // namespace
}  // namespace tabulon
