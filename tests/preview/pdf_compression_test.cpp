/*
 * Checks that a PdfPageCompression object, while it lives, makes zlib's default compression level
 * its faster kLevel, and leaves explicit levels as asked. Deflated compresses a text after a given
 * init call, and PageLikeText supplies repetitive, content-stream-like input so that different
 * levels give different bytes. PdfOf renders a PageRecord through QPdfWriter, and Streams pairs
 * each packed stream with its unpacked content. Together they show that Qt's PDF writer, run
 * inside the scope, packs the same page content differently.
 */
#include "preview/pdf_compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <string>
#include <vector>

#include "preview/page_record.h"
#include "preview/page_renderer.h"
#include "support/gui_application.h"

namespace tabulon {
namespace {

using testing::EnsureGuiApplication;

// What deflate makes of the text, started the way `start` starts it.
template <typename Start>
std::string Deflated(const std::string& text, Start start) {
  z_stream stream{};
  EXPECT_EQ(start(stream), Z_OK);
  // deflateBound is the most deflate can produce for this many bytes, so one Z_FINISH call always
  // fits and total_out then trims the rest.
  std::string out(deflateBound(&stream, uLong(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = uInt(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string PageLikeText() {
  std::string text;
  // Each line cycles two counters, e.g. i = 0 gives "23.0468750 0 Td <0010> Tj", so the text
  // repeats enough for levels to pack it differently.
  for (int i = 0; i < 3000; ++i) {
    text +=
        std::to_string(23 + i % 41) + ".0468750 0 Td <00" + std::to_string(10 + i % 89) + "> Tj\n";
  }
  return text;
}

// Inside the scope zlib's default level is the faster one, outside it is
// zlib's own, and a scope gives back what was before it.
TEST(PdfPageCompressionTest, DefaultLevelIsTheFasterOneOnlyInsideTheScope) {
  const std::string text = PageLikeText();
  const auto byDefault = [&] {
    return Deflated(text, [](z_stream& s) { return deflateInit(&s, Z_DEFAULT_COMPRESSION); });
  };
  const auto atLevel = [&](int level) {
    return Deflated(text, [level](z_stream& s) {
      return deflateInit2(&s, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    });
  };
  // Level 6 is what zlib itself uses for Z_DEFAULT_COMPRESSION, so outside any scope byDefault
  // must equal it.
  const std::string six = atLevel(6);
  const std::string faster = atLevel(PdfPageCompression::kLevel);
  // If the two levels packed this text alike, the checks below could not tell them apart.
  ASSERT_NE(six, faster);
  EXPECT_EQ(byDefault(), six);
  {
    const PdfPageCompression scope;
    EXPECT_EQ(byDefault(), faster);
    // An explicit level is kept as asked.
    EXPECT_EQ(Deflated(text, [](z_stream& s) { return deflateInit(&s, 9); }), atLevel(9));
    {
      const PdfPageCompression inner;
      EXPECT_EQ(byDefault(), faster);
    }
    EXPECT_EQ(byDefault(), faster);
  }
  // Destroying the outer scope restores zlib's own default.
  EXPECT_EQ(byDefault(), six);
}

QByteArray PdfOf(const PageRecord& page) {
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(600);
  writer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  writer.setCreator("test");
  QPainter painter(&writer);
  RenderPage(painter, page);
  // Ending the painter finishes the document into the buffer before pdf is returned.
  painter.end();
  return pdf;
}

// The compressed streams of a PDF, and what they hold.
std::vector<std::pair<QByteArray, QByteArray>> Streams(const QByteArray& pdf) {
  std::vector<std::pair<QByteArray, QByteArray>> streams;
  for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
    const qsizetype end = pdf.indexOf("endstream", at);
    if (end < 0) break;
    const QByteArray packed = pdf.mid(at + 7, end - at - 7);
    // qUncompress needs a four-byte size prefix; the same generous guess as the other tests
    // serves, and a failed unpack gives an empty array.
    streams.emplace_back(packed, qUncompress(QByteArray("\x04\x00\x00\x00", 4) + packed));
    at = end;
  }
  return streams;
}

// Qt's PDF writer reaches the level: the page's content is packed
// otherwise, and is the same content.
TEST(PdfPageCompressionTest, QtsPdfWriterPacksTheSamePagesFaster) {
  EnsureGuiApplication();
  PageRecord page;
  for (int line = 0; line < 60; ++line) {
    page.AddText(300, 300 + 100 * line, "file_" + std::to_string(line) + ".txt   12/31/2003",
                 PageFont{"Arial", 83, false, false, kBlack}, false, 0);
  }
  const auto plain = Streams(PdfOf(page));
  std::vector<std::pair<QByteArray, QByteArray>> faster;
  {
    const PdfPageCompression scope;
    faster = Streams(PdfOf(page));
  }
  ASSERT_EQ(plain.size(), faster.size());
  bool packedOtherwise = false;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // Only the packing may differ; the unpacked content must match stream by stream.
    EXPECT_EQ(plain[i].second, faster[i].second) << "stream " << i;
    packedOtherwise = packedOtherwise || plain[i].first != faster[i].first;
  }
  EXPECT_TRUE(packedOtherwise);
  // The first stream holds the page's text drawn as glyphs.
  EXPECT_TRUE(plain[0].second.contains(" Tj"));
}

}  // namespace
}  // namespace tabulon
