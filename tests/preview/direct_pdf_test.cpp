#include "preview/direct_pdf.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainterPath>
#include <QPrinter>
#include <QRawFont>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text_measurer.h"
#include "preview/pdf_numbers.h"
#include "preview/pdf_writer.h"
#include "preview/preview_printer.h"
#include "preview/printer_device.h"
#include "preview/truetype_face.h"
#include "support/fixture_tools.h"
#include "support/gui_application.h"
#include "support/test_files.h"

namespace tabulon {
namespace {

using testing::EnsureGuiApplication;
using testing::ReadFile;
using testing::RunCommand;

// The digits decide where a reader puts each glyph: they must be these.
TEST(PdfNumbers, NineSignificantDigitsCutNotRounded) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {300, "300 "},
      {0, "0 "},
      {-0.0, "0 "},
      {-375.140625, "-375.140625 "},
      {59.9375, "59.9375000 "},
      {0.12, "0.120000000 "},
      {-0.12, "-0.120000000 "},
      {905.2734375, "905.273437 "},   // cut, not rounded
      {1301.7578125, "1301.75781 "},  // fewer decimals as the whole part grows
      {0.800000011920929, "0.800000011 "},
      {1e-10, "0 "},  // below the ninth digit
      {4294967295.0, "4294967295 "},
      {4294967296.0, "0 "},  // out of range
      {std::numeric_limits<double>::quiet_NaN(), "0 "},
      {-std::numeric_limits<double>::infinity(), "0 "},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendPdfNumber(out, c.value);
    EXPECT_EQ(out, c.text) << c.value;
  }
  std::string out;
  AppendPdfInteger(out, -2);
  AppendPdfInteger(out, 83);
  EXPECT_EQ(out, "-2 83 ");
}

// The face a PDF embeds: only the glyphs shown keep their outlines, a
// composite keeps the glyphs it is built of, and every glyph its advance.
TEST(TrueTypeFaceTest, ASubsetKeepsTheShownGlyphsAsTheyAre) {
  EnsureGuiApplication();
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(100);
  const QRawFont raw = QRawFont::fromFont(font);
  ASSERT_TRUE(raw.isValid());
  const TrueTypeFace face(raw);
  ASSERT_TRUE(face.Usable());
  EXPECT_FALSE(face.IsBold());
  EXPECT_FALSE(face.IsItalic());
  EXPECT_EQ(face.UnitsPerEm(), int(raw.unitsPerEm()));
  EXPECT_EQ(face.PostScriptName(), "LiberationSans");

  const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("A\u00E9B"));
  ASSERT_EQ(glyphs.size(), 3);
  const std::string file = face.Subset({std::uint16_t(glyphs[0]), std::uint16_t(glyphs[1])});
  const QRawFont subset(QByteArray(file.data(), qsizetype(file.size())), 100);
  ASSERT_TRUE(subset.isValid());
  const TrueTypeFace reread(subset);
  ASSERT_TRUE(reread.Usable());
  EXPECT_EQ(reread.GlyphCount(), face.GlyphCount());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(subset.pathForGlyph(glyphs[i]), raw.pathForGlyph(glyphs[i])) << i;
    EXPECT_FALSE(subset.pathForGlyph(glyphs[i]).isEmpty()) << i;
  }
  EXPECT_TRUE(subset.pathForGlyph(glyphs[2]).isEmpty());
  for (std::uint16_t glyph = 0; glyph < face.GlyphCount(); glyph += 97) {
    EXPECT_EQ(reread.Advance(glyph), face.Advance(glyph)) << glyph;
  }

  QFont bold = font;
  bold.setBold(true);
  EXPECT_TRUE(TrueTypeFace(QRawFont::fromFont(bold)).IsBold());
}

std::map<std::string, std::string> TablesOf(const QRawFont& raw) {
  std::map<std::string, std::string> tables;
  for (const char* tag :
       {"OS/2", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"}) {
    tables[tag] = raw.fontTable(tag).toStdString();
  }
  return tables;
}

void Put16(std::string& data, std::size_t at, unsigned value) {
  data[at] = char(value >> 8);
  data[at + 1] = char(value);
}

// A face whose tables do not hold together is not embedded, and a subset of
// outlines that refer to themselves or run past their end still ends.
TEST(TrueTypeFaceTest, DamagedTablesAreRefusedOrContained) {
  EnsureGuiApplication();
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(100);
  const QRawFont raw = QRawFont::fromFont(font);
  const std::map<std::string, std::string> sound = TablesOf(raw);
  ASSERT_TRUE(TrueTypeFace(sound, "LiberationSans").Usable());
  const int longOffsets = static_cast<unsigned char>(sound.at("head")[51]);

  using Damage = std::function<void(std::map<std::string, std::string>&)>;
  const struct {
    const char* what;
    Damage damage;
  } refused[] = {
      {"no glyf table", [](auto& t) { t.erase("glyf"); }},
      {"head cut short", [](auto& t) { t["head"].resize(20); }},
      {"hmtx shorter than its count", [](auto& t) { t["hmtx"].resize(2); }},
      {"loca shorter than the glyphs", [](auto& t) { t["loca"].resize(8); }},
      {"loca past the end of glyf",
       [&](auto& t) {
         std::string& loca = t["loca"];
         for (std::size_t i = 0; i < (longOffsets ? 4u : 2u); ++i)
           loca[loca.size() - 1 - i] = '\xFF';
       }},
      {"no glyphs", [](auto& t) { Put16(t["maxp"], 4, 0); }},
      {"embedding forbidden", [](auto& t) { Put16(t["OS/2"], 8, 0x0002); }},
      {"bitmaps only", [](auto& t) { Put16(t["OS/2"], 8, 0x0200); }},
  };
  for (const auto& c : refused) {
    auto tables = sound;
    c.damage(tables);
    EXPECT_FALSE(TrueTypeFace(tables, "LiberationSans").Usable()) << c.what;
  }

  // A composite glyph (é) whose first part is itself, and whose last part
  // claims more parts after the end of its outline.
  const quint32 composite = raw.glyphIndexesForString(QStringLiteral("\u00E9")).value(0);
  auto tables = sound;
  const std::string& loca = tables["loca"];
  const auto offset = [&](std::size_t glyph) {
    std::size_t value = 0;
    if (longOffsets) {
      for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(loca[glyph * 4 + i]);
      return value;
    }
    value = std::size_t(static_cast<unsigned char>(loca[glyph * 2])) << 8 |
            static_cast<unsigned char>(loca[glyph * 2 + 1]);
    return value * 2;
  };
  std::string& glyf = tables["glyf"];
  const std::size_t start = offset(composite);
  ASSERT_LT(static_cast<signed char>(glyf[start]), 0) << "é is not a composite in this face";
  Put16(glyf, start + 12, composite);  // the first part's glyph
  std::size_t at = start + 10;
  for (;;) {  // the last part
    const unsigned flags = unsigned(static_cast<unsigned char>(glyf[at])) << 8 |
                           static_cast<unsigned char>(glyf[at + 1]);
    if ((flags & 0x20) == 0) {
      Put16(glyf, at, flags | 0x20);
      break;
    }
    at += 4 + ((flags & 1) ? 4 : 2) +
          ((flags & 8)      ? 2
           : (flags & 0x40) ? 4
           : (flags & 0x80) ? 8
                            : 0);
  }
  const TrueTypeFace damaged(tables, "LiberationSans");
  ASSERT_TRUE(damaged.Usable());
  const std::string file = damaged.Subset({std::uint16_t(composite)});
  EXPECT_TRUE(QRawFont(QByteArray(file.data(), qsizetype(file.size())), 100).isValid());
}

// `pdftotext -bbox` without the document's name and dates.
std::string TextBoxes(const std::string& file) {
  std::istringstream in(RunCommand("pdftotext -bbox '" + file + "' - 2>&1"));
  std::string line, boxes;
  while (std::getline(in, line)) {
    if (line.find("<meta") == std::string::npos && line.find("<title") == std::string::npos) {
      boxes += line + "\n";
    }
  }
  return boxes;
}

// The page as a coarse grey picture: the share of pixels that differ by more
// than an eighth of the grey scale between two renderings.
double PixelsApart(const std::string& first, const std::string& second, const std::string& dir) {
  const auto render = [&](const std::string& pdf, const char* name) {
    const std::string stem = dir + "/" + name;
    RunCommand("pdftoppm -gray -r 40 -f 1 -l 1 '" + pdf + "' '" + stem + "' 2>&1");
    std::string pgm = ReadFile(stem + "-1.pgm");
    // "P5\n<width> <height>\n255\n" then the pixels.
    std::size_t at = 0;
    for (int field = 0; field < 4; ++field) at = pgm.find_first_of(" \n", at) + 1;
    return pgm.substr(at);
  };
  const std::string a = render(first, "first");
  const std::string b = render(second, "second");
  if (a.empty() || a.size() != b.size()) return 1;
  std::size_t apart = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::abs(int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]))) >
        32) {
      ++apart;
    }
  }
  return double(apart) / double(a.size());
}

class DirectPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ASSERT_TRUE(dir_.isValid());
  }
  std::string Path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }
  QTemporaryDir dir_;
};

using Drawing = std::function<void(TPageMetaFileCanvas&, int inch)>;

// Every printable character in the listing's faces at several sizes and
// styles, in colour.
void AllFaces(TPageMetaFileCanvas& canvas, int inch) {
  int y = inch / 2;
  int step = 0;
  for (const char* family : {"Liberation Sans", "Liberation Serif", "Liberation Mono"}) {
    canvas.SetFontName(family);
    for (const int size : {6, 9, 13}) {
      for (const int style : {0, 1, 2, 3}) {
        canvas.SetFontSize(size);
        canvas.SetFontBold((style & 1) != 0);
        canvas.SetFontItalic((style & 2) != 0);
        canvas.SetFontColor(++step % 4 == 0 ? PageRgb(0, 0, 128) : PageRgb(0, 0, 0));
        canvas.TextOut(inch / 2, y, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVW");
        canvas.TextOut(inch / 2 + inch / 3, y + canvas.TextHeight("M"),
                       "XYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~ 1,234,567 bytes");
        y += 2 * canvas.TextHeight("M") + 4;
      }
    }
  }
}

// What a shaded listing draws: bands, texts on their own background, rules.
void BandsAndRules(TPageMetaFileCanvas& canvas, int inch) {
  int y = inch / 2;
  canvas.SetFontName("Liberation Sans");
  canvas.SetFontSize(10);
  const int line = canvas.TextHeight("M") * 6 / 5;
  for (int row = 0; row < 30; ++row, y += line) {
    if (row % 2 == 1) {
      canvas.SetBrushStyle(BrushStyle::kSolid);
      canvas.SetBrushColor(PageRgb(204, 204, 204));
      canvas.FillRect(inch / 2 - 12, y, 8 * inch, y + line);
    }
    canvas.SetBrushStyle(row % 5 == 0 ? BrushStyle::kSolid : BrushStyle::kClear);
    canvas.SetBrushColor(PageRgb(255, 255, 160));
    canvas.TextOut(inch / 2, y, "name_" + std::to_string(row) + ".txt");
    canvas.SetBrushStyle(BrushStyle::kClear);
    canvas.TextOut(5 * inch, y, std::to_string(row * 1234));
  }
  canvas.SetPenWidth(3);
  canvas.SetPenColor(PageRgb(128, 0, 0));
  canvas.MoveTo(inch / 2, y + line);
  canvas.LineTo(8 * inch, y + line);
  canvas.SetPenWidth(0);
  canvas.MoveTo(inch, y + 2 * line);
  canvas.LineTo(inch, y + 6 * line);
}

// Names that need shaping: accents, combining marks, other scripts, a
// character the font lacks (another face stands in), one that no face has.
void ShapedNames(TPageMetaFileCanvas& canvas, int inch) {
  int y = inch / 2;
  for (const char* family : {"Liberation Sans", "DejaVu Serif"}) {
    canvas.SetFontName(family);
    for (const bool bold : {false, true}) {
      canvas.SetFontBold(bold);
      for (const char* name : {
               "Ünïcödé accént é.doc",
               "e\u0301te\u0301 cafe\u0301 n\u0303 a\u030A\u0301",
               "Ελληνικά Кириллица.txt",
               "bad-\uFFFD\uFFFD.txt and → √ ★",
               "日本語.txt \U0001F600 smile",
               "\uFB01le office AV œuvre ß",
           }) {
        canvas.SetBrushStyle(y % 3 == 0 ? BrushStyle::kSolid : BrushStyle::kClear);
        canvas.SetBrushColor(PageRgb(255, 255, 160));
        canvas.TextOut(inch / 2, y, name);
        y += canvas.TextHeight("M") * 3 / 2;
      }
    }
  }
}

// The listing's own writer gives the text boxes Qt's painter gives for the
// same pages, to the millionth of a point, and the same picture.
TEST_F(DirectPdfTest, TheSameTextBoxesAndPictureAsThePainter) {
  const auto measurer = MakeTextMeasurer();
  const struct {
    const char* name;
    Drawing draw;
    PrinterOrientation orientation;
  } cases[] = {
      {"faces", AllFaces, PrinterOrientation::kPortrait},
      {"faces-landscape", AllFaces, PrinterOrientation::kLandscape},
      {"bands", BandsAndRules, PrinterOrientation::kPortrait},
      {"shaped", ShapedNames, PrinterOrientation::kPortrait},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PdfReferenceDevice pdf;
    ScreenReferenceDevice screen(96);
    TPreviewPrinter preview(*measurer, &pdf, screen);
    preview.SetOrientation(c.orientation);
    preview.SetTitle(c.name);
    preview.BeginDoc();
    for (int page = 0; page < 2; ++page) {
      if (page > 0) preview.NewPage();
      c.draw(preview.Canvas(), preview.PixelsPerInchX());
    }
    preview.EndDoc();
    ASSERT_TRUE(CanWriteDirectPdf(preview));

    const std::string direct = Path(std::string(c.name) + "-direct.pdf");
    ASSERT_TRUE(WriteDirectPdf(preview, direct, {}));
    const std::string painted = Path(std::string(c.name) + "-painted.pdf");
    PdfReferenceDevice device;
    device.SetFileName(painted);
    ASSERT_TRUE(preview.PrintPagesOn(device, 0, preview.PageCount() - 1));

    const std::string boxes = TextBoxes(direct);
    EXPECT_NE(boxes.find("<word"), std::string::npos) << boxes;
    EXPECT_TRUE(boxes == TextBoxes(painted)) << "the text boxes differ";
    EXPECT_EQ(RunCommand("pdffonts '" + direct + "' 2>&1 >/dev/null"), "");
    EXPECT_LT(PixelsApart(direct, painted, dir_.path().toStdString()), 0.002);
  }
}

// Text from right to left, separators and tabs, and pages recorded for
// another resolution are left to the painter; the rest is the writer's own.
TEST_F(DirectPdfTest, TakesOnlyWhatItWritesAsThePainterWould) {
  const auto measurer = MakeTextMeasurer();
  const auto record = [&](ReferenceDevice& device, const std::string& text) {
    ScreenReferenceDevice screen(96);
    auto preview = std::make_unique<TPreviewPrinter>(*measurer, &device, screen);
    preview->BeginDoc();
    if (!text.empty()) preview->Canvas().TextOut(100, 100, text);
    preview->EndDoc();
    return preview;
  };
  PdfReferenceDevice pdf;
  EXPECT_TRUE(CanWriteDirectPdf(*record(pdf, "")));
  EXPECT_TRUE(CanWriteDirectPdf(*record(pdf, "plain.txt  1,234")));
  EXPECT_TRUE(CanWriteDirectPdf(*record(pdf, "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.txt")));
  // Right to left, and characters the painter lays out its own way.
  EXPECT_FALSE(CanWriteDirectPdf(*record(pdf, "caf\xD7\xA9.txt")));
  EXPECT_FALSE(CanWriteDirectPdf(*record(pdf, "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85")));
  EXPECT_FALSE(CanWriteDirectPdf(*record(pdf, "two\xE2\x80\xA8lines")));
  EXPECT_FALSE(CanWriteDirectPdf(*record(pdf, "tab\tname")));

  auto qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  qprinter->setOutputFormat(QPrinter::PdfFormat);
  qprinter->setOutputFileName(QString::fromStdString(Path("printer.pdf")));
  qprinter->setResolution(300);
  PrinterReferenceDevice printer(std::move(qprinter));
  const auto atPrinter = record(printer, "plain.txt");
  EXPECT_EQ(atPrinter->PixelsPerInchX(), 300);
  EXPECT_FALSE(CanWriteDirectPdf(*atPrinter));
  // Still a PDF, the painter's, at the recorder's size on paper.
  ASSERT_TRUE(WritePdf(*atPrinter, Path("scaled.pdf")));
  EXPECT_NE(RunCommand("pdftotext '" + Path("scaled.pdf") + "' - 2>&1").find("plain.txt"),
            std::string::npos);
}

}  // namespace
}  // namespace tabulon
