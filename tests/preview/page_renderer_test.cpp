#include "preview/page_renderer.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <cstdlib>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

#include "platform/text_font.h"
#include "platform/text_measurer.h"
#include "preview/page_canvas.h"
#include "preview/page_record.h"
#include "preview/sheet_metrics.h"
#include "support/gui_application.h"

namespace tabulon {
namespace {

using testing::EnsureGuiApplication;

// A paint device that keeps what the painter asked for, in device units.
class RecordingEngine : public QPaintEngine {
 public:
  struct Text {
    QPointF baseline;
    QString text;
    QFont font;
    double scale;
  };
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    texts.push_back({transform_.map(p), item.text(), item.font(), transform_.m22()});
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) rectangles.push_back(transform_.mapRect(rects[i]));
  }
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i) rectangles.push_back(transform_.mapRect(QRectF(rects[i])));
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<Text> texts;
  std::vector<QRectF> rectangles;

 private:
  QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric metric) const override {
    return SheetMetric(metric, 5100, 6600, 600);
  }
  mutable RecordingEngine engine;
};

PageRecord SamplePage() {
  PageRecord page;
  page.AddFillRect(288, 400, 4860, 512, PageRgb(204, 204, 204));
  page.AddText(300, 400, "Directory of /data/*.*", PageFont{"Arial", 83, true, false, kBlack},
               false, 0);
  page.AddText(300, 512, "report.txt", PageFont{"Arial", 83, false, false, kBlack}, false, 0);
  return page;
}

TEST(PageRendererTest, TextTopLeftLandsOnTheRecordedPointAtAnyScale) {
  EnsureGuiApplication();
  const PageRecord page = SamplePage();
  const qreal ascent = QFontMetricsF(PageQFont(*page.Texts()[0].font)).ascent();
  // Liberation Sans, Arial's metric twin: 0.905 em above the baseline.
  EXPECT_NEAR(ascent, 0.905 * 83, 1.5);

  for (const double scale : {1.0, 0.25, 2.0}) {
    SCOPED_TRACE(scale);
    RecordingDevice device;
    {
      QPainter painter(&device);
      painter.translate(-75, -50);
      painter.scale(scale, scale);
      RenderPage(painter, page);
    }
    const auto& texts = device.engine.texts;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Directory of /data/*.*");
    EXPECT_NEAR(texts[0].baseline.x(), -75 + 300 * scale, 0.01);
    EXPECT_NEAR(texts[0].baseline.y(), -50 + (400 + ascent) * scale, 0.01);
    EXPECT_EQ(texts[0].font.pixelSize(), 83);
    EXPECT_TRUE(texts[0].font.bold());
    EXPECT_EQ(texts[1].text, "report.txt");
    EXPECT_NEAR(texts[1].baseline.y(), -50 + (512 + ascent) * scale, 0.01);
    EXPECT_FALSE(texts[1].font.bold());
    EXPECT_DOUBLE_EQ(texts[0].scale, scale);

    ASSERT_FALSE(device.engine.rectangles.empty());
    const QRectF band = device.engine.rectangles.front();
    EXPECT_NEAR(band.left(), -75 + 288 * scale, 0.01);
    EXPECT_NEAR(band.top(), -50 + 400 * scale, 0.01);
    EXPECT_NEAR(band.width(), (4860 - 288) * scale, 0.01);
    EXPECT_NEAR(band.height(), 112 * scale, 0.01);
  }
}

// The ink of a text stays inside the cell below and right of its point, and
// a band is filled with its colour.
TEST(PageRendererTest, InkOnAnImageStaysInTheTextCell) {
  EnsureGuiApplication();
  PageRecord page;
  const PageFont font{"Arial", 40, false, false, kBlack};
  page.AddFillRect(0, 200, 400, 240, PageRgb(204, 204, 204));
  page.AddText(100, 100, "HHHH", font, false, 0);
  page.AddText(50, 200, "l", font, true, kWhite);  // opaque: a white cell on the band

  for (const double scale : {1.0, 0.5}) {
    SCOPED_TRACE(scale);
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.scale(scale, scale);
      RenderPage(painter, page);
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < int(190 * scale); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    const QFontMetricsF metrics(PageQFont(font));
    ASSERT_GE(right, 0) << "no ink";
    EXPECT_GE(left, int(100 * scale));
    EXPECT_LE(left, int(110 * scale));
    // Capital H rises from the baseline to the cap height.
    EXPECT_NEAR(top, (100 + metrics.ascent() - metrics.capHeight()) * scale, 2);
    EXPECT_NEAR(bottom, (100 + metrics.ascent()) * scale, 2);
    EXPECT_LE(right, int((100 + metrics.horizontalAdvance("HHHH")) * scale) + 1);

    EXPECT_EQ(image.pixel(int(300 * scale), int(220 * scale)), qRgb(204, 204, 204));
    EXPECT_EQ(image.pixel(int(51 * scale), int(202 * scale)), qRgb(255, 255, 255));
  }
}

// Layout measures with the text measurer and the page is drawn by the
// renderer: the cell of an opaque text, which the renderer sizes from its own
// font, is exactly as wide as the measured text, in every style and for bytes
// that are not UTF-8.
TEST(PageRendererTest, DrawsInTheFontTheTextWasMeasuredIn) {
  EnsureGuiApplication();
  const auto measurer = MakeTextMeasurer();
  const PageFont fonts[] = {
      {"Arial", 83, false, false, kBlack},
      {"Arial", 83, true, false, kBlack},
      {"Arial", 41, false, true, kBlack},
      {"Courier New", 50, true, true, kBlack},
      {"Times New Roman", 67, false, false, kBlack},
  };
  const std::string texts[] = {"Directory of /data/*.*", "caf\xC3\xA9 \xE2\x82\xAC 12,345",
                               "bad-\xFF\xFE.txt", "overlong-\xC0\xAF.txt"};
  for (const PageFont& font : fonts) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(font.name + " " + std::to_string(font.pixelSize) + (font.bold ? " bold" : "") +
                   (font.italic ? " italic" : "") + ": " + text);
      PageRecord page;
      page.AddText(100, 100, text, font, true, kWhite);
      RecordingDevice device;
      {
        QPainter painter(&device);
        RenderPage(painter, page);
      }
      ASSERT_EQ(device.engine.rectangles.size(), 1u);
      const int measured =
          measurer->TextWidth(MeasureFont{font.name, font.pixelSize, font.bold, font.italic}, text);
      EXPECT_NEAR(device.engine.rectangles[0].width(), measured, 0.5);
      EXPECT_NEAR(device.engine.rectangles[0].height(),
                  measurer->TextHeight(
                      MeasureFont{font.name, font.pixelSize, font.bold, font.italic}, text),
                  0.5);
    }
  }
}

// The content of every stream of a PDF, unpacked.
std::vector<QByteArray> PdfStreams(const QByteArray& pdf) {
  std::vector<QByteArray> streams;
  qsizetype at = 0;
  for (;;) {
    const qsizetype start = pdf.indexOf("stream\n", at);
    if (start < 0) break;
    const qsizetype end = pdf.indexOf("endstream", start);
    if (end < 0) break;
    QByteArray packed = pdf.mid(start + 7, end - start - 7);
    // qUncompress wants the unpacked size first; a generous guess serves.
    QByteArray sized(4, 0);
    sized[0] = char(0x04);  // 64 MiB
    const QByteArray content = qUncompress(sized + packed);
    streams.push_back(content.isEmpty() ? packed : content);
    at = end;
  }
  return streams;
}

QByteArray WritePdfOf(const PageRecord& page) {
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setCreator("test");
    QPainter painter(&writer);
    RenderPage(painter, page);
  }
  return pdf;
}

// Plain texts go to the PDF as glyphs, without shaping them again; the PDF
// must be the one drawing the texts gives, to the byte: the same glyphs at
// the same places in the same fonts. The page holds plain texts in three
// fonts, one that is not plain, an opaque one and a line between them.
TEST(PageRendererTest, PlainTextsGiveThePdfThatDrawingTheTextsGives) {
  EnsureGuiApplication();
  const auto measurer = MakeTextMeasurer();
  PageRecord recorded;
  TPageMetaFileCanvas canvas(recorded, *measurer, 600);
  const struct {
    const char* font;
    int points;
    bool bold;
    const char* text;
  } texts[] = {
      {"Arial", 10, true, "Directory of: /tmp/tabulon/tree/*.*"},
      {"Arial", 10, false, "file_000123_ab.txt"},
      {"Arial", 10, false, "1,234,567"},
      {"Arial", 10, false, "12/31/2003  3:05pm"},
      {"Arial", 10, false, "A   "},
      {"Arial", 10, false, "caf\xc3\xa9 \xe2\x82\xac.txt"},
      {"Liberation Serif", 12, false, "AVAWAYTo Ty fi fl ffi"},
      {"Liberation Mono", 8, true, "MMMMMMMM.MMM  99/99/9999"},
  };
  int y = 300;
  for (const auto& t : texts) {
    canvas.SetFontName(t.font);
    canvas.SetFontSize(t.points);
    canvas.SetFontBold(t.bold);
    canvas.TextOut(300, y, t.text);
    y += 120;
  }
  canvas.MoveTo(300, y);
  canvas.LineTo(3000, y);
  canvas.SetBrushStyle(BrushStyle::kSolid);
  canvas.SetBrushColor(kWhite);
  canvas.TextOut(300, y + 50, "opaque.txt");

  // The same page with every text drawn as a text.
  PageRecord drawn;
  int plain = 0;
  for (const PageCommand& command : recorded.Commands()) {
    if (command.kind == PageCommandKind::kText) {
      const PageText text = recorded.DecodeText(command);
      plain += text.plain ? 1 : 0;
      drawn.AddText(text.x, text.y, text.text, *text.font, text.opaque, text.background, false);
    } else if (command.kind == PageCommandKind::kLine) {
      drawn.AddLine(command.a, command.b, command.c, command.d, recorded.Pens()[command.style]);
    }
  }
  EXPECT_GE(plain, 7);  // all but the accented one

  const std::vector<QByteArray> fromGlyphs = PdfStreams(WritePdfOf(recorded));
  const std::vector<QByteArray> fromTexts = PdfStreams(WritePdfOf(drawn));
  ASSERT_EQ(fromGlyphs.size(), fromTexts.size());
  ASSERT_FALSE(fromGlyphs.empty());
  for (std::size_t i = 0; i < fromGlyphs.size(); ++i) {
    EXPECT_EQ(fromGlyphs[i], fromTexts[i]) << "stream " << i;
  }
  // The page's text went out as glyphs (Tj) in both.
  EXPECT_TRUE(fromGlyphs[0].contains(" Tj"));
}

}  // namespace
}  // namespace tabulon
