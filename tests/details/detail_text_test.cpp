/*
 * Checks the layer that turns reader results into a shown detail line. It covers which file names
 * qualify for which reader by extension, and how version, MP3, Office and image results are joined
 * into one text and comma-delimited fields. It also covers how numbers and EXIF dates follow the
 * locale. EntryDetails ties these together: from a name, a path, options, reader sources and a
 * locale it returns ShownDetail entries. Each entry's kind, text and csvFields are then rendered
 * for print, plain text and HTML. FakeDetailSources answers each reader by path and FakeLocale
 * supplies the formats, so every expected string follows from the test data alone.
 */
#include "details/detail_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "details/column_text.h"
#include "support/fake_detail_sources.h"
#include "support/fake_locale.h"

namespace tabulon {
namespace {

using testing::FakeDetailSources;
using testing::FakeLocale;

// The dotted extension counts when it occurs anywhere in the list, with case ignored. So a
// shortened form such as .tif is found inside .TIFF, while .docx is not found in the Office list.
// x.sys is in the print version list but not in the export one, and a name that is only an
// extension, such as .doc, still qualifies.
TEST(QualifiesForDetail, ExtensionOccursInTheList) {
  struct Case {
    const char* name;
    std::string_view list;
    bool expected;
  };
  const Case cases[] = {
      {"photo.tif", ImageExtensions, true},  // through ".TIFF"
      {"photo.jpe", ImageExtensions, true},  // through ".JPEG"
      {"Photo.JPG", ImageExtensions, true},
      {"README", ImageExtensions, false},
      {"README", VersionExtensionsPrint, false},
      {"x.sys", VersionExtensionsPrint, true},
      {"x.sys", VersionExtensionsExport, false},
      {"tool.EXE", VersionExtensionsExport, true},
      {"archive.tar.gz", ImageExtensions, false},
      {"budget.xls", OfficeExtensions, true},
      {"letter.docx", OfficeExtensions, false},
      {".doc", OfficeExtensions, true},
      // A bare trailing dot would occur in every list.
      {"notes.", VersionExtensionsPrint, false},
      {"notes.", ImageExtensions, false},
  };
  for (const Case& c : cases) {
    // The name and list are streamed into the failure message so a failing row identifies itself
    // among the many.
    EXPECT_EQ(QualifiesForDetail(c.name, c.list), c.expected) << c.name << " in " << c.list;
  }
}

TEST(QualifiesForDetail, Mp3NeedsTheWholeExtension) {
  EXPECT_TRUE(QualifiesForMp3("song.mp3"));
  EXPECT_TRUE(QualifiesForMp3("SONG.Mp3"));
  EXPECT_FALSE(QualifiesForMp3("song.mp"));
  EXPECT_FALSE(QualifiesForMp3("song.mp3x"));
  EXPECT_FALSE(QualifiesForMp3("mp3"));
}

// A description that is empty or a single blank hides the detail even though company and version
// are present. A path the fake has no entry for also gives shown false. When shown, the three
// parts are joined with " - ".
TEST(VersionDetail, ShownOnlyWithADescriptionAboveOneBlank) {
  FakeDetailSources fakes;
  fakes.version.Set("/bin/a.exe", {"Acme", "Tool", "1.0.2"});
  fakes.version.Set("/bin/b.exe", {"Acme", "", "1.0"});
  fakes.version.Set("/bin/c.exe", {"Acme", " ", "1.0"});

  const VersionDetailResult a = VersionDetail("/bin/a.exe", fakes.version);
  EXPECT_TRUE(a.shown);
  EXPECT_EQ(a.text, "Acme - Tool - 1.0.2");
  EXPECT_FALSE(VersionDetail("/bin/b.exe", fakes.version).shown);
  EXPECT_FALSE(VersionDetail("/bin/c.exe", fakes.version).shown);
  EXPECT_FALSE(VersionDetail("/bin/none.exe", fakes.version).shown);
}

// Empty artist and title keep their separators, so an untagged file still yields a line carrying
// its playing time.
TEST(Mp3Detail, FileWithoutATagStillShowsItsTime) {
  EXPECT_EQ(Mp3DetailText({"", "", "3:25"}), " -  - 3:25");
  EXPECT_EQ(Mp3DetailText({"Artist", "Song", "0:07"}), "Artist - Song - 0:07");
}

// A lone title is followed by one blank and no separator ("Budget "), while the parts present are
// otherwise joined with " - ". Blank-only parts join to an empty text. A single character such as
// "L" is not shown, yet "X" as title gives the two-character "X " and is shown.
TEST(OfficeDetail, JoinedTexts) {
  struct Case {
    OfficeTexts texts;
    const char* text;
    bool shown;
  };
  const Case cases[] = {
      {{"Budget", "", ""}, "Budget ", true},
      {{"", "Q3", "Lee"}, "Q3 - Lee", true},
      {{"", "", ""}, "", false},
      {{"Budget", "Q3", "Lee"}, "Budget - Q3 - Lee", true},
      {{" ", " ", " "}, "", false},
      {{"", "", "L"}, "L", false},  // one character is not enough
      {{"X", "", ""}, "X ", true},
  };
  // Text and shown are checked separately, because a text can exist while shown stays false, as
  // the "L" row proves.
  for (const Case& c : cases) {
    const OfficeDetailResult result = OfficeDetailFromTexts(c.texts);
    EXPECT_EQ(result.text, c.text) << c.texts.title << "|" << c.texts.subject;
    EXPECT_EQ(result.shown, c.shown) << c.text;
  }
}

// The expected texts carry at most 15 significant digits, so binary noise in 0.1 + 0.2 and 1 /
// 0.008 disappears ("0.3", "125") and 1.0 / 3 stops after fifteen 3s. Very small or large values
// switch to E notation with no plus sign or leading zeros in the exponent.
TEST(FloatText, GeneralRenderingWithTheLocaleDecimalPoint) {
  FakeLocale locale;
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {2.8, "2.8"},       {1 / 0.008, "125"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
      {1e-7, "1E-7"},     {1e20, "1E20"},     {4, "4"},           {0, "0"},
      {1 / 0.0125, "80"}, {-1.5, "-1.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatText(c.value, locale), c.expected) << c.value;
  // Only the decimal point comes from the locale here: setting "," turns 2.8 into "2,8".
  locale.decimalPoint = ",";
  EXPECT_EQ(FloatText(2.8, locale), "2,8");
}

// Builds EXIF-carrying params of 640x480 at 72 DPI, so each image case varies only date text,
// F-number and exposure time.
ImageParams Exif(const char* date, double fNumber, double exposure) {
  ImageParams p;
  p.width = 640;
  p.height = 480;
  p.dpi = 72;
  p.hasExif = true;
  p.exifDateTime = date;
  p.fNumber = fNumber;
  p.exposureTime = exposure;
  return p;
}

// The EXIF date text "YYYY:MM:DD HH:MM:SS" is shown in the locale's short date and long time, and
// the default fake gives 15:05:00 as 3:05:00pm. A midnight time is left out. The Date part is
// dropped when the text is all zeros, holds a non-digit, is too short or names an impossible day
// such as 31 February. Exposure shows "F", the F-number, two blanks and "1/" with the reciprocal,
// so 0.008 gives 1/125. An exposure of 0 keeps only the F part in the field and drops the Exposure
// part from the text.
TEST(ImageDetail, TextsAndCommaDelimitedFields) {
  FakeLocale locale;
  struct Case {
    const char* what;
    ImageParams params;
    const char* text;
    const char* sizeField;
    const char* resolutionField;
    const char* dateField;
    const char* exposureField;
  };
  // noExif leaves hasExif false, so its date and exposure fields must stay empty.
  ImageParams noExif;
  noExif.width = 1024;
  noExif.height = 768;
  noExif.dpi = 96;
  // A stored resolution of 1 is reported as 300 DPI, both in the text and in the field.
  ImageParams resolutionOne = noExif;
  resolutionOne.dpi = 1;
  const Case cases[] = {
      {"no EXIF", noExif, "Size: 1024x768; DPI: 96", "1024x768", "96 DPI", "", ""},
      {"resolution 1", resolutionOne, "Size: 1024x768; DPI: 300", "1024x768", "300 DPI", "", ""},
      {"exposure 0 with F 2.8", Exif("2003:12:31 15:05:00", 2.8, 0),
       "Size: 640x480; DPI: 72; Date: 12/31/2003 3:05:00pm", "640x480", "72 DPI",
       "12/31/2003 3:05:00pm", "F2.8"},
      {"full EXIF", Exif("2003:12:31 09:05:07", 2.8, 0.008),
       "Size: 640x480; DPI: 72; Date: 12/31/2003 9:05:07am; Exposure: F2.8  1/125", "640x480",
       "72 DPI", "12/31/2003 9:05:07am", "F2.8  1/125"},
      {"midnight leaves the time out", Exif("2004:02:29 00:00:00", 4, 0.5),
       "Size: 640x480; DPI: 72; Date: 2/29/2004; Exposure: F4  1/2", "640x480", "72 DPI",
       "2/29/2004", "F4  1/2"},
      {"unset EXIF date", Exif("0000:00:00 00:00:00", 2.8, 0.008), "Size: 640x480; DPI: 72",
       "640x480", "72 DPI", "", "F2.8  1/125"},
      {"not a number", Exif("2003:1x:31 15:05:00", 2.8, 0.008), "Size: 640x480; DPI: 72", "640x480",
       "72 DPI", "", "F2.8  1/125"},
      {"short text", Exif("2003:12", 2.8, 0.008), "Size: 640x480; DPI: 72", "640x480", "72 DPI", "",
       "F2.8  1/125"},
      {"31 February", Exif("2003:02:31 10:00:00", 2.8, 0.008), "Size: 640x480; DPI: 72", "640x480",
       "72 DPI", "", "F2.8  1/125"},
  };
  // The image result must carry the hasExif flag through unchanged from its params.
  for (const Case& c : cases) {
    const ImageDetailResult r = ImageDetailFromParams(c.params, locale);
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(r.sizeField, c.sizeField) << c.what;
    EXPECT_EQ(r.resolutionField, c.resolutionField) << c.what;
    EXPECT_EQ(r.hasExif, c.params.hasExif) << c.what;
    EXPECT_EQ(r.dateField, c.dateField) << c.what;
    EXPECT_EQ(r.exposureField, c.exposureField) << c.what;
  }
}

// With a day-first 24-hour locale and a decimal comma, the date reorders to 31.12.2003 and the
// time keeps 15:05:00 without am/pm. The F-number becomes F5,6, and the reciprocal of 1.0 / 250
// prints as 250.
TEST(ImageDetail, TwentyFourHourLocaleAndDecimalComma) {
  FakeLocale locale;
  locale.shortDateFormat = "dd.MM.yyyy";
  locale.longTimeFormat = "HH:mm:ss";
  locale.uses12HourClock = false;
  locale.decimalPoint = ",";
  const ImageDetailResult r =
      ImageDetailFromParams(Exif("2003:12:31 15:05:00", 5.6, 1.0 / 250), locale);
  EXPECT_EQ(r.text, "Size: 640x480; DPI: 72; Date: 31.12.2003 15:05:00; Exposure: F5,6  1/250");
}

TEST(EntryDetails, OrderOptionsAndTheTwoVersionLists) {
  FakeLocale locale;
  FakeDetailSources fakes;
  fakes.version.Set("/d/x.sys", {"Acme", "Driver", "2.0"});
  fakes.image.Set("/d/p.png", Exif("2003:12:31 15:05:00", 2.8, 0.008));
  fakes.office.Set("/d/b.doc", {"Budget", "", ""});
  fakes.mp3.Set("/d/s.mp3", {"A", "T", "1:00"});

  DetailOptions all{true, true, true, true, true};
  // kinds maps each returned detail to one letter, so the resulting string shows both how many
  // details came back and in what order.
  auto kinds = [&](const char* name, const DetailOptions& options) {
    std::string out;
    for (const ShownDetail& d :
         EntryDetails(name, std::string("/d/") + name, options, fakes.Sources(), locale)) {
      out += d.kind == DetailKind::kVersion ? "V"
             : d.kind == DetailKind::kMp3   ? "M"
             : d.kind == DetailKind::kImage ? "I"
                                            : "O";
    }
    return out;
  };
  EXPECT_EQ(kinds("x.sys", all), "V");
  // x.sys is only in the print version list, so turning forPrint off must remove its version
  // detail.
  DetailOptions exportAll = all;
  exportAll.forPrint = false;
  EXPECT_EQ(kinds("x.sys", exportAll), "");
  EXPECT_EQ(kinds("p.png", all), "I");
  EXPECT_EQ(kinds("s.mp3", all), "M");
  EXPECT_EQ(kinds("b.doc", all), "O");
  EXPECT_EQ(kinds("empty.doc", all), "");  // no summary: no Office detail
  EXPECT_EQ(kinds("README", all), "");
  // Clearing chkImage must suppress the image detail even for a file the fake image reader knows.
  DetailOptions noImage = all;
  noImage.chkImage = false;
  EXPECT_EQ(kinds("p.png", noImage), "");
  // A file the image reader cannot read still gets its (empty) image line.
  EXPECT_EQ(kinds("broken.jpg", all), "I");

  // The version csv fields quote each of the three parts separately. The version reader must have
  // been asked with the full path, not the bare name.
  const auto details = EntryDetails("x.sys", "/d/x.sys", all, fakes.Sources(), locale);
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0].text, "Acme - Driver - 2.0");
  EXPECT_EQ(details[0].csvFields, "\"Acme\",\"Driver\",\"2.0\"");
  EXPECT_EQ(fakes.version.AskedPaths().back(), "/d/x.sys");
}

// Each C0 control and DEL in every text a reader finds in a file: the
// detail line shows "?" in print and plain text, the control picture in
// HTML, "?" in the comma-delimited fields; an EXIF date carries none into
// the listing, whether it stands between the numbers or in one of them.
TEST(EntryDetails, ControlCharactersInEveryKindOfFileText) {
  FakeLocale locale;
  const DetailOptions all{true, true, true, true, false};
  std::vector<unsigned char> codes;
  // Covers all 32 C0 codes and DEL, 33 codes in all, each traced by its number.
  for (unsigned char c = 0; c < 0x20; ++c) codes.push_back(c);
  codes.push_back(0x7F);
  for (unsigned char code : codes) {
    SCOPED_TRACE(static_cast<int>(code));
    const std::string c(1, static_cast<char>(code));
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The HTML picture is U+2400 plus the code: for 0x0A, kHex gives '0' and 'A', making
    // "&#x240A;". DEL maps to &#x2421; instead.
    const std::string picture =
        code == 0x7F ? "&#x2421;" : std::string("&#x24") + kHex[code >> 4] + kHex[code & 15] + ";";
    // Fresh fakes for each code, so no entry set for an earlier code can answer a later one.
    FakeDetailSources fakes;
    fakes.version.Set("/d/x.exe", {"A" + c, "D" + c + "d", "1" + c});
    fakes.mp3.Set("/d/s.mp3", {"Ar" + c, "T" + c, "1:00"});
    fakes.office.Set("/d/b.doc", {"T" + c, "S" + c, "Au" + c});
    // The date between the numbers, and in place of a digit.
    ImageParams between = Exif("", 2.8, 0.008), inDigit = between;
    between.exifDateTime = "2003:12:31" + c + "15:05:00";
    inDigit.exifDateTime = "2003:12:3" + c + " 15:05:00";
    fakes.image.Set("/d/p.jpg", between);
    fakes.image.Set("/d/q.jpg", inDigit);
    const struct {
      const char* name;
      const char* shown;  // print and plain text
      const char* fields;
      std::string html;
    } cases[] = {
        {"x.exe", "A? - D?d - 1?", R"("A?","D?d","1?")",
         "A" + picture + " - D" + picture + "d - 1" + picture},
        {"s.mp3", "Ar? - T? - 1:00", R"("Ar?","T?","1:00")",
         "Ar" + picture + " - T" + picture + " - 1:00"},
        {"b.doc", "T? - S? - Au?", R"("T?","S?","Au?")",
         "T" + picture + " - S" + picture + " - Au" + picture},
        {"p.jpg", "Size: 640x480; DPI: 72; Date: 12/31/2003 3:05:00pm; Exposure: F2.8  1/125",
         R"("640x480","72 DPI","12/31/2003 3:05:00pm","F2.8  1/125")",
         "Size: 640x480; DPI: 72; Date: 12/31/2003 3:05:00pm; Exposure: F2.8  1/125"},
        {"q.jpg", "Size: 640x480; DPI: 72", R"("640x480","72 DPI","","F2.8  1/125")",
         "Size: 640x480; DPI: 72"},
    };
    for (const auto& k : cases) {
      SCOPED_TRACE(k.name);
      const std::vector<ShownDetail> details =
          EntryDetails(k.name, std::string("/d/") + k.name, all, fakes.Sources(), locale);
      ASSERT_EQ(details.size(), 1u);
      EXPECT_EQ(PrintDetailText(details[0]), k.shown);
      // Starting with one empty line checks that the plain-text detail is appended after what is
      // already there. Non-image details are indented by two blanks, image details are not.
      std::vector<std::string> lines{""};
      AppendPlainTextDetail(lines, details[0]);
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[1],
                details[0].kind == DetailKind::kImage ? k.shown : "  " + std::string(k.shown));
      EXPECT_EQ(details[0].csvFields, k.fields);
      // The HTML row spans six columns and is indented by four non-breaking spaces before the
      // escaped text.
      EXPECT_EQ(HtmlDetailRow(details[0]),
                "<TR><TD COLSPAN=6>&nbsp;&nbsp;&nbsp;&nbsp;" + k.html + "</TD></TR>");
    }
  }
}

}  // namespace
}  // namespace tabulon
