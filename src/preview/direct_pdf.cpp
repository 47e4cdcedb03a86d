/*
 * Writes a preview printer's recorded pages straight into a PDF file, drawing texts with embedded
 * subsets of the fonts' own TrueType faces. CanWriteDirectPdf first passes every text command
 * through DirectPdfCheck. It refuses the document when the resolution differs, or when a text
 * needs right-to-left layout, control characters or a face lacking the asked style. WriteDirectPdf
 * then runs DirectPdfWriter, which writes the header and info objects, then one content stream per
 * page in page order. PageContent builds each stream and PageCompressor's threads compress it. The
 * faces, resources, page tree and cross-reference table follow; faces and glyphs are gathered
 * while pages are built and written only at the end.
 */
#include "preview/direct_pdf.h"

#include <zlib.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPageSize>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/output_file.h"
#include "platform/text_font.h"
#include "preview/page_record.h"
#include "preview/page_renderer.h"
#include "preview/pdf_numbers.h"
#include "preview/pdf_output.h"
#include "preview/pdf_writer.h"
#include "preview/preview_printer.h"
#include "preview/reference_device.h"
#include "preview/text_items.h"
#include "preview/truetype_face.h"

namespace tabulon {
namespace {

constexpr int kResolution = PdfReferenceDevice::kResolution;
constexpr int kFirstChar = 0x20;
// 95 characters, 0x20 to 0x7E, the same range PlainGlyphs covers, so its indexes line up with
// FontUse's show and step arrays.
constexpr int kCharCount = 0x7F - kFirstChar;
// Fixed objects; the rest are numbered as they come.
constexpr int kInfoObject = 1;
constexpr int kCatalogObject = 2;
// Page objects name the page tree and the resources as objects 3 and 4 before these are written,
// so these numbers are reserved and WriteEnd fills in their offsets.
constexpr int kPagesObject = 3;
constexpr int kResourcesObject = 4;
// Written to the file in pieces of about this size.
constexpr std::size_t kWriteChunk = 256 * 1024;

// The style a font is asked for is the face's own, not drawn by slanting or
// thickening another face's outlines.
bool FaceHasStyle(const TrueTypeFace& face, const PageFont& font) {
  // A request for regular accepts any usable face; a request for bold or italic needs a face that
  // is itself bold or italic.
  return face.Usable() && (!font.bold || face.IsBold()) && (!font.italic || face.IsItalic());
}

// Joins family, style name, weight and style with newlines and leaves the pixel size out, so every
// size of a face gets one key and one embedded face.
std::string FaceKey(const QRawFont& raw) {
  return (raw.familyName() + QLatin1Char('\n') + raw.styleName()).toStdString() + "\n" +
         std::to_string(raw.weight()) + "\n" + std::to_string(int(raw.style()));
}

// PageColor packs red, green and blue as 0xRRGGBB, and each byte becomes a fraction, so 0xFF8000
// gives 1, 128/255 and 0.
void AppendColor(std::string& out, PageColor color) {
  AppendPdfNumber(out, double(color >> 16 & 0xFF) / 255);
  AppendPdfNumber(out, double(color >> 8 & 0xFF) / 255);
  AppendPdfNumber(out, double(color & 0xFF) / 255);
}

void AppendHex4(std::string& out, unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Writes four upper-case digits, highest first, so 18 gives "0012"; bits above the lowest 16 are
  // dropped.
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

std::string Deflate(const std::string& data, int level) {
  // compressBound is the most that compress2 can produce, and the buffer is shrunk to the size it
  // reports.
  uLongf size = compressBound(uLong(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), level) != Z_OK) {
    throw std::runtime_error("The PDF's pages could not be compressed");
  }
  out.resize(size);
  return out;
}

// Compresses page contents on worker threads, oldest first out.
class PageCompressor {
 public:
  PageCompressor(int threads, int level) : level_(level) {
    try {
      for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { WorkerBody(); });
    } catch (const std::system_error&) {
      // Whatever threads there are do the work; with none, Add does it.
    }
  }
  // Workers return as soon as they see stop_, without draining queue_, so queued jobs are
  // abandoned; join waits only for the job each worker is running.
  ~PageCompressor() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  PageCompressor(const PageCompressor&) = delete;
  PageCompressor& operator=(const PageCompressor&) = delete;

  // Every job goes into order_ in call order, so TakeOldest hands out results by page whichever
  // worker finishes first. With no threads, the page is compressed here and is already done.
  void Add(std::string content) {
    auto job = std::make_shared<Job>();
    job->input = std::move(content);
    order_.push_back(job);
    if (threads_.empty()) {
      job->output = Deflate(job->input, level_);
      job->done = true;
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(job));
    }
    work_.notify_one();
  }

  std::size_t Pending() const { return order_.size(); }
  // With four threads, up to 10 pages are in flight, which bounds how many uncompressed and
  // compressed pages are held at once.
  std::size_t Limit() const { return 2 * threads_.size() + 2; }

  // The oldest page's compressed content; throws what compressing it threw.
  std::string TakeOldest() {
    // order_ belongs to the calling thread alone, so the job is taken from it before locking; the
    // caller must have a job pending.
    std::shared_ptr<Job> job = std::move(order_.front());
    order_.pop_front();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return job->done; });
    if (job->failed) throw std::runtime_error("The PDF's pages could not be compressed");
    return std::move(job->output);
  }

 private:
  struct Job {
    std::string input;
    std::string output;
    bool done = false;
    bool failed = false;
  };

  void WorkerBody() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      std::shared_ptr<Job> job = std::move(queue_.front());
      queue_.pop_front();
      // The lock is held only to take a job and to publish its result; Deflate runs unlocked so
      // that workers compress in parallel.
      lock.unlock();
      std::string output;
      bool failed = false;
      try {
        output = Deflate(job->input, level_);
      } catch (const std::exception&) {
        failed = true;
      }
      // Swapping with an empty string frees the page's uncompressed bytes now, while the job waits
      // to be taken.
      std::string().swap(job->input);
      lock.lock();
      job->output = std::move(output);
      job->failed = failed;
      job->done = true;
      done_.notify_all();
    }
  }

  const int level_;
  std::deque<std::shared_ptr<Job>> order_;  // the listing thread's alone
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// A face embedded in the document, shared by every size of it.
struct EmbeddedFace {
  explicit EmbeddedFace(const QRawFont& font) : raw(font), face(font) {
    // Records the glyph for each code from 1 to 0x7E; a code the face does not map to exactly one
    // glyph keeps 0.
    for (int c = 1; c < 0x7F; ++c) {
      const QChar character{char16_t(c)};
      quint32 glyph = 0;
      int count = 1;
      if (raw.glyphIndexesForChars(&character, 1, &glyph, &count) && count == 1) {
        ascii[std::size_t(c)] = glyph;
      }
    }
  }

  // What copying a glyph out of the document gives: the lowest code point
  // of the Basic Multilingual Plane that the face maps to it; 0 for none.
  // For the glyph of an ASCII character `c` only the code points up to `c`
  // need a look.
  char16_t CodeOfAscii(std::uint32_t glyph, int c) const {
    // If '|' shared its glyph with '!', the search stops at 0x21 and returns '!'. Any code point
    // lower than an ASCII one is ASCII too, so this agrees with CodeOf without building its table.
    for (int lower = 1; lower < c; ++lower) {
      if (ascii[std::size_t(lower)] == glyph) return char16_t(lower);
    }
    return char16_t(c);
  }
  char16_t CodeOf(std::uint32_t glyph) {
    if (codes.empty()) {
      // The whole plane in one call; a surrogate stands alone, as nothing.
      std::vector<QChar> all(0x10000);
      for (std::size_t c = 1; c < all.size(); ++c) {
        all[c] = (c >= 0xD800 && c <= 0xDFFF) ? QChar() : QChar(char16_t(c));
      }
      std::vector<quint32> glyphs(all.size());
      int count = int(glyphs.size());
      // If the call fails or returns a different count, count becomes 0 and codes holds only glyph
      // 0, so every glyph maps to 0 and carries no text.
      if (!raw.glyphIndexesForChars(all.data(), int(all.size()), glyphs.data(), &count) ||
          count != int(all.size())) {
        count = 0;
      }
      codes.emplace(0u, char16_t(0));
      // Runs downward, so the lowest code point for a glyph is written last and wins: a glyph
      // reached from both 0x391 and 0x41 keeps 0x41.
      for (int c = count - 1; c >= 1; --c) {
        if (c < 0xD800 || c > 0xDFFF) codes[glyphs[std::size_t(c)]] = char16_t(c);
      }
    }
    const auto found = codes.find(glyph);
    // Glyph 0, and any glyph no code point reaches, gives 0, which WriteFace leaves out of the
    // character map.
    return found != codes.end() && glyph != 0 ? found->second : char16_t(0);
  }

  QRawFont raw;
  TrueTypeFace face;
  std::array<std::uint32_t, 0x7F> ascii{};
  std::unordered_map<std::uint32_t, char16_t> codes;  // made when first needed
  int object = 0;                                     // the font dictionary's
  // Kept ordered, so WriteFace writes widths and the character map in rising glyph order.
  std::map<std::uint16_t, char16_t> glyphs;           // shown, with the text each stands for
};

// What drawing texts in one recorded font needs, made once per font.
struct FontUse {
  PageFont font;
  QFont qfont;
  double ascent = 0;
  double height = 0;  // ascent and descent
  // Plain texts, when the font has their glyphs: the face, its selection
  // ("BT\n/F7 83 Tf 1 0 0 -1 0 0 Tm\n"), and for each character its glyph
  // shown, "<0012> Tj\n", and the step to the next glyph, "59.9375000 0 Td ".
  const PlainGlyphs* glyphs = nullptr;
  EmbeddedFace* face = nullptr;
  std::string select;
  std::array<std::string, kCharCount> show;
  std::array<std::string, kCharCount> step;
  // Set once a character's glyph is recorded in face->glyphs, which spares the map lookup on later
  // uses.
  std::array<bool, kCharCount> seen{};
};

class DirectPdfWriter {
 public:
  DirectPdfWriter(const TPreviewPrinter& printer, const std::string& fileName,
                  const PdfWriteOptions& options)
      : printer_(printer), options_(options), file_(fileName) {
    // A Letter sheet in points, turned for landscape; offsets_ gets room for object 0 and the four
    // fixed objects.
    QSizeF sheet = QPageSize(QPageSize::Letter).sizePoints();
    if (printer.Orientation() == PrinterOrientation::kLandscape) sheet.transpose();
    sheetWidth_ = sheet.width();
    sheetHeight_ = sheet.height();
    offsets_.resize(kResourcesObject + 1, 0);
  }

  bool Run();

 private:
  bool Cancelled() const { return options_.cancelled && options_.cancelled(); }
  // Numbers run on from 5 in order of need; the offset stays 0 until BeginObject records it.
  int NewObject() {
    offsets_.push_back(0);
    return int(offsets_.size() - 1);
  }
  void Write(std::string_view bytes) {
    pending_ += bytes;
    // written_ counts buffered bytes too, so it is always the file position of the next byte,
    // which BeginObject stores as an object's offset.
    written_ += std::int64_t(bytes.size());
    if (pending_.size() >= kWriteChunk) Flush();
  }
  void Flush() {
    if (pending_.empty()) return;
    const int error = file_.TryWrite(pending_.data(), pending_.size());
    if (error != 0) file_.Fail(error);
    pending_.clear();
  }
  void BeginObject(int number) {
    offsets_[std::size_t(number)] = written_;
    Write(std::to_string(number) + " 0 obj\n");
  }
  void WriteObject(int number, std::string_view body) {
    BeginObject(number);
    Write(body);
    Write("\nendobj\n");
  }
  void WriteStream(int number, const std::string& compressed, std::string_view extra = {}) {
    BeginObject(number);
    // /Length is the compressed size; extra adds entries such as /Length1 to the same dictionary.
    Write("<<\n/Length " + std::to_string(compressed.size()) + "\n/Filter /FlateDecode\n");
    Write(extra);
    Write(">>\nstream\n");
    Write(compressed);
    Write("\nendstream\nendobj\n");
  }

  EmbeddedFace& FaceOf(const QRawFont& raw);
  FontUse& UseOf(const PageFont& font);
  std::string PageContent(const PageRecord& page);
  void AppendText(std::string& out, const PageCommand& command, const PageRecord& page);
  void AppendPlainGlyphs(std::string& out, const PageCommand& command, std::string_view text,
                         FontUse& use);
  void AppendShapedGlyphs(std::string& out, const PageCommand& command, std::string_view text,
                          FontUse& use);
  void WritePage(const std::string& compressed);
  void WriteInfo();
  void WriteFace(EmbeddedFace& face);
  void WriteEnd();

  const TPreviewPrinter& printer_;
  const PdfWriteOptions& options_;
  OutputFile file_;
  double sheetWidth_ = 0;
  double sheetHeight_ = 0;
  std::string pending_;
  std::int64_t written_ = 0;
  std::vector<std::int64_t> offsets_;  // by object number; 0 unused
  std::vector<int> pageObjects_;
  std::map<std::string, std::unique_ptr<EmbeddedFace>> faces_;
  std::vector<EmbeddedFace*> faceOrder_;
  std::vector<std::unique_ptr<FontUse>> uses_;
  std::vector<FontUse*> pageUses_;  // the page's fonts, by their index in the page
  PageColor fill_ = 0;
  bool fillSet_ = false;
};

EmbeddedFace& DirectPdfWriter::FaceOf(const QRawFont& raw) {
  // Looked up by FaceKey, so a face gets its object number once, at first use; faceOrder_ keeps
  // that order for WriteEnd.
  std::unique_ptr<EmbeddedFace>& face = faces_[FaceKey(raw)];
  if (!face) {
    face = std::make_unique<EmbeddedFace>(raw);
    // CanWriteDirectPdf let only faces through that can be embedded; a
    // document is never written with a font that readers cannot draw.
    if (!face->face.Usable()) {
      throw std::runtime_error("Cannot write \"" + file_.FileName() + "\": the font \"" +
                               raw.familyName().toStdString() + "\" cannot be embedded");
    }
    face->object = NewObject();
    faceOrder_.push_back(face.get());
  }
  return *face;
}

// "BT\n/F7 83 Tf 1 0 0 -1 0 0 Tm\n": the face at the raw font's size, its
// lines running down the page.
std::string SelectFace(const EmbeddedFace& face, const QRawFont& raw) {
  // The page's matrix turns y downward, so the text matrix flips it back and glyphs stand upright;
  // the size is the raw font's pixel size, in page pixels.
  std::string select = "BT\n/F" + std::to_string(face.object) + " ";
  AppendPdfNumber(select, raw.pixelSize());
  select += "Tf 1 0 0 -1 0 0 Tm\n";
  return select;
}

FontUse& DirectPdfWriter::UseOf(const PageFont& font) {
  // A linear search over every distinct font seen so far in the document; each font is set up once
  // and kept for later pages.
  for (const auto& known : uses_) {
    if (known->font == font) return *known;
  }
  auto use = std::make_unique<FontUse>();
  use->font = font;
  use->qfont = PageQFont(font);
  const QFontMetricsF metrics(use->qfont);
  use->ascent = metrics.ascent();
  use->height = metrics.ascent() + metrics.descent();
  // Only fonts with a glyph table get the prebuilt strings; DirectPdfCheck lets a plain command
  // through only when its font has one.
  if (font.glyphs != nullptr) {
    use->glyphs = font.glyphs.get();
    const QRawFont& raw = font.glyphs->RawFont();
    use->face = &FaceOf(raw);
    use->select = SelectFace(*use->face, raw);
    for (int i = 0; i < kCharCount; ++i) {
      const char c = char(kFirstChar + i);
      std::string& show = use->show[std::size_t(i)];
      show = "<";
      // Glyph indexes go out as two-byte codes, under Identity-H the CID equal to the glyph.
      AppendHex4(show, font.glyphs->Glyph(c) & 0xFFFF);
      show += "> Tj\n";
      std::string& step = use->step[std::size_t(i)];
      // An advance of 480 64ths becomes a step of 7.5 pixels.
      AppendPdfNumber(step, double(font.glyphs->Advance64(c)) / 64);
      step += "0 Td ";
    }
  }
  uses_.push_back(std::move(use));
  return *uses_.back();
}

void DirectPdfWriter::AppendText(std::string& out, const PageCommand& command,
                                 const PageRecord& page) {
  // command.style indexes the page's font list, which pageUses_ mirrors position by position.
  FontUse& use = *pageUses_[command.style];
  const std::string_view text = page.TextOf(command);
  if (command.opaque) {
    // An opaque text first fills its background from the top-left at a, b. The fill is as wide as
    // the text (the sum of advances when plain, Qt's measure otherwise) and as tall as ascent plus
    // descent.
    double width = 0;
    if (command.plain) {
      std::int64_t width64 = 0;
      for (char c : text) width64 += use.glyphs->Advance64(c);
      width = double(width64) / 64;
    } else {
      width = QFontMetricsF(use.qfont).horizontalAdvance(
          QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    AppendColor(out, command.color);
    out += "rg\n";
    AppendPdfNumber(out, command.a);
    AppendPdfNumber(out, command.b);
    AppendPdfNumber(out, width);
    AppendPdfNumber(out, use.height);
    out += "re\nf\n";
    fill_ = command.color;
    fillSet_ = true;
  }
  // fill_ tracks the fill colour across the page, so after a background or a differently coloured
  // text the font's colour is set again; otherwise it is not repeated.
  if (!fillSet_ || fill_ != use.font.color) {
    AppendColor(out, use.font.color);
    out += "rg\n";
    fill_ = use.font.color;
    fillSet_ = true;
  }
  if (command.plain) {
    AppendPlainGlyphs(out, command, text, use);
  } else {
    AppendShapedGlyphs(out, command, text, use);
  }
}

// Each glyph is placed by its step from the one before, in 64ths of a
// pixel: the numbers are exact, so every glyph lands where shaping put it.
void DirectPdfWriter::AppendPlainGlyphs(std::string& out, const PageCommand& command,
                                        std::string_view text, FontUse& use) {
  out += use.select;
  bool first = true;
  std::size_t previous = 0;
  for (char c : text) {
    const std::size_t index = static_cast<unsigned char>(c) - kFirstChar;
    // The first glyph moves to the baseline, b plus the ascent, negated because the text matrix
    // flips y. Each later Td moves by the previous character's advance; since Td offsets add up,
    // glyph n lands at the sum of the n advances before it.
    if (first) {
      AppendPdfNumber(out, command.a);
      AppendPdfNumber(out, -(command.b + use.ascent));
      out += "Td ";
      first = false;
    } else {
      out += use.step[previous];
    }
    out += use.show[index];
    // Each character's glyph is recorded in the face once per font use, with its code from
    // CodeOfAscii.
    if (!use.seen[index]) {
      use.seen[index] = true;
      const std::uint32_t glyph = use.glyphs->Glyph(c);
      use.face->glyphs.emplace(std::uint16_t(glyph),
                               use.face->CodeOfAscii(glyph, kFirstChar + int(index)));
    }
    previous = index;
  }
  out += "ET\n";
}

// A text that shaping changes (accents, other scripts, a font that stands
// in for missing characters): shaped here as the painter shapes it, one line
// in the application's direction, and cut where the painter cuts it. Each
// piece starts a text object whose first glyph is placed by itself, the
// others from the glyph before, in the painter's order: readers build words
// in that order, and the numbers are the painter's to the last digit.
void DirectPdfWriter::AppendShapedGlyphs(std::string& out, const PageCommand& command,
                                         std::string_view text, FontUse& use) {
  const QString qtext = QString::fromUtf8(text.data(), qsizetype(text.size()));
  QTextLayout layout(qtext, use.qfont);
  QTextOption option;
  option.setTextDirection(QGuiApplication::layoutDirection());
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  const double baseline = command.b + use.ascent - line.ascent();

  std::vector<TextItemSpan> pieces = DrawnTextItems(qtext, use.qfont);
  // When no pieces are reported, the whole text is one piece.
  if (pieces.empty()) pieces.push_back({0, int(qtext.size())});
  for (const TextItemSpan& piece : pieces) {
    for (const QGlyphRun& run : layout.glyphRuns(piece.start, piece.length)) {
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      // A run with no glyphs, or with a different number of positions, draws nothing.
      if (glyphs.isEmpty() || positions.size() != glyphs.size()) continue;
      const QRawFont raw = run.rawFont();
      EmbeddedFace& face = FaceOf(raw);
      out += SelectFace(face, raw);
      double lastX = 0;
      double lastY = 0;
      for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const double x = command.a + positions[i].x();
        const double y = baseline + positions[i].y();
        // SelectFace's BT and Tm put the text position at 0, 0 for each run, so the first Td is
        // the absolute place. y is subtracted the other way round because the text matrix flips
        // it.
        AppendPdfNumber(out, x - lastX);
        AppendPdfNumber(out, lastY - y);
        out += "Td <";
        AppendHex4(out, glyphs[i] & 0xFFFF);
        out += "> Tj\n";
        const auto id = std::uint16_t(glyphs[i]);
        // The code point comes from CodeOf, which builds the face's whole table on first use; each
        // glyph is looked up once per face.
        if (face.glyphs.count(id) == 0) face.glyphs.emplace(id, face.CodeOf(id));
        lastX = x;
        lastY = y;
      }
      out += "ET\n";
    }
  }
}

std::string DirectPdfWriter::PageContent(const PageRecord& page) {
  std::string out;
  out.reserve(page.Commands().size() * 48 + 4096);
  // The matrix scales reference pixels by 72/kResolution into points, negates y and moves the
  // origin to the sheet's top, so commands keep top-down device pixels.
  AppendPdfNumber(out, 72.0 / kResolution);
  out += "0 0 ";
  AppendPdfNumber(out, -72.0 / kResolution);
  out += "0 ";
  AppendPdfNumber(out, sheetHeight_);
  out += "cm\n";
  // Every content stream starts with the default fill colour, so the known colour is forgotten for
  // each page.
  fillSet_ = false;
  pageUses_.clear();
  // Rebuilt for each page, index for index with page.Fonts(); the FontUse objects behind it live
  // for the whole document.
  for (const PageFont& font : page.Fonts()) pageUses_.push_back(&UseOf(font));
  for (const PageCommand& command : page.Commands()) {
    switch (command.kind) {
      case PageCommandKind::kFillRect:
        if (!fillSet_ || fill_ != command.color) {
          AppendColor(out, command.color);
          out += "rg\n";
          fill_ = command.color;
          fillSet_ = true;
        }
        AppendPdfInteger(out, command.a);
        AppendPdfInteger(out, command.b);
        // The rectangle is stored as corners a, b and c, d; width and height are taken in 64 bits,
        // so the difference of two int coordinates cannot overflow.
        AppendPdfInteger(out, std::int64_t(command.c) - command.a);
        AppendPdfInteger(out, std::int64_t(command.d) - command.b);
        out += "re\nf\n";
        break;
      case PageCommandKind::kText:
        AppendText(out, command, page);
        break;
      case PageCommandKind::kLine: {
        const PagePen& pen = page.Pens()[command.style];
        out += "q\n";
        // A width of 0 or below is drawn 1 pixel wide. Cap style 2 and join style 2 are projecting
        // caps and bevel joins. q and Q keep width, caps and stroke colour from outlasting the
        // line.
        AppendPdfInteger(out, pen.width > 0 ? pen.width : 1);
        out += "w 2 J 2 j\n";
        AppendColor(out, pen.color);
        out += "RG\n";
        AppendPdfInteger(out, command.a);
        AppendPdfInteger(out, command.b);
        out += "m\n";
        AppendPdfInteger(out, command.c);
        AppendPdfInteger(out, command.d);
        out += "l\nS\nQ\n";
        break;
      }
    }
  }
  return out;
}

void DirectPdfWriter::WritePage(const std::string& compressed) {
  // The page dictionary and its content stream take two new numbers and are written at once, one
  // after the other.
  const int page = NewObject();
  const int content = NewObject();
  pageObjects_.push_back(page);
  std::string body = "<<\n/Type /Page\n/Parent 3 0 R\n/Contents " + std::to_string(content) +
                     " 0 R\n/Resources 4 0 R\n/MediaBox [0 0 ";
  AppendPdfNumber(body, sheetWidth_);
  AppendPdfNumber(body, sheetHeight_);
  body += "]\n>>";
  WriteObject(page, body);
  WriteStream(content, compressed);
  // A FIFO or a terminal gets the document as it goes.
  if (!file_.Replaces()) Flush();
}

// "D:20031231150500Z" for the caller's time, else the clock's local time
// with its zone: "D:20261212233000+01'00'".
std::string CreationDate(const PdfWriteOptions& options) {
  // An empty result from the caller's time falls back to the clock; a localtime failure falls back
  // to PdfDate of the current time.
  if (options.creationTime) {
    const std::string date = PdfOutputDevice::PdfDate(*options.creationTime);
    if (!date.empty()) return date;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return PdfOutputDevice::PdfDate(now);
  char text[40];
  std::strftime(text, sizeof text, "D:%Y%m%d%H%M%S", &local);
  std::string date = text;
  const long offset = local.tm_gmtoff;
  if (offset == 0) return date + "Z";
  // tm_gmtoff is in seconds: 3600 gives "+01'00'", and -16200 gives 270 minutes and "-04'30'".
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  std::snprintf(text, sizeof text, "%c%02ld'%02ld'", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return date + text;
}

// A text string as UTF-16 with its byte order mark, in hexadecimal.
std::string HexText(const std::string& utf8) {
  std::string out = "<FEFF";
  const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  // One four-digit group per UTF-16 unit, so "é" becomes "<FEFF00E9>" and a character beyond the
  // Basic Multilingual Plane becomes its two surrogates.
  for (const QChar c : text) AppendHex4(out, c.unicode());
  return out + ">";
}

void DirectPdfWriter::WriteInfo() {
  WriteObject(kInfoObject, "<<\n/Title " + HexText(printer_.Title()) +
                               "\n/Creator (Tabulon)\n/Producer (Tabulon)\n/CreationDate (" +
                               CreationDate(options_) + ")\n>>");
  WriteObject(kCatalogObject, "<<\n/Type /Catalog\n/Pages 3 0 R\n>>");
}

void DirectPdfWriter::WriteFace(EmbeddedFace& embedded) {
  const TrueTypeFace& face = embedded.face;
  // Four new objects per face, numbered after every page; the Type0 font keeps the number FaceOf
  // reserved, which page contents already select as /F plus that number.
  const int descendant = NewObject();
  const int descriptor = NewObject();
  const int program = NewObject();
  const int toUnicode = NewObject();

  // A subset's name: six capitals, then the face's PostScript name.
  std::string name;
  // Six letters from the object number in base 26, lowest digit first: object 7 gives "HAAAAA".
  for (int n = embedded.object, i = 0; i < 6; ++i, n /= 26) name += char('A' + n % 26);
  name += "+" + face.PostScriptName();

  // Converts font units to thousandths of the em: at 2048 units per em the scale is 1000/2048.
  const double scale = 1000 / double(face.UnitsPerEm());
  std::string body = "<<\n/Type /FontDescriptor\n/FontName /" + name + "\n/Flags 4\n/FontBBox [";
  AppendPdfNumber(body, face.XMin() * scale);
  AppendPdfNumber(body, face.YMin() * scale);
  AppendPdfNumber(body, face.XMax() * scale);
  AppendPdfNumber(body, face.YMax() * scale);
  body += "]\n/ItalicAngle 0\n/Ascent ";
  AppendPdfNumber(body, face.Ascender() * scale);
  body += "\n/Descent ";
  AppendPdfNumber(body, face.Descender() * scale);
  body += "\n/CapHeight ";
  AppendPdfNumber(body, face.Ascender() * scale);
  body += "\n/StemV ";
  AppendPdfNumber(body, face.UnderlineThickness() * scale);
  body += "\n/FontFile2 " + std::to_string(program) + " 0 R\n>>";
  WriteObject(descriptor, body);

  std::set<std::uint16_t> shown;
  for (const auto& [glyph, code] : embedded.glyphs) shown.insert(glyph);
  // The embedded program holds only the glyphs shown anywhere in the document.
  const std::string file = face.Subset(shown);
  WriteStream(program, Deflate(file, Z_DEFAULT_COMPRESSION),
              "/Length1 " + std::to_string(file.size()) + "\n");

  // Widths in thousandths of the em, each rounded once to a 2048-unit em and
  // then to the thousandth, as the glyph widths have always been given.
  body = "<<\n/Type /Font\n/Subtype /CIDFontType2\n/BaseFont /" + name +
         "\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
         "\n/FontDescriptor " +
         std::to_string(descriptor) + " 0 R\n/CIDToGIDMap /Identity\n/W [";
  int runEnd = -2;
  for (const auto& [glyph, code] : embedded.glyphs) {
    const double em2048 = double(face.Advance(glyph)) * 2048 / face.UnitsPerEm();
    // At 1000 units per em, an advance of 600 is 1228.8, rounded to 1229, which is 600.1
    // thousandths, rounded to 600.
    const int width = int(double(int(em2048 + 0.5)) * (1000.0 / 2048) + 0.5);
    // Consecutive glyphs share one bracket: 3, 4, 5 and 9 give "3 [w w w ]" and "9 [w ]". runEnd
    // starts at -2 so that even glyph 0 opens a group.
    if (glyph != runEnd + 1) {
      if (runEnd >= 0) body += "]\n";
      body += std::to_string(glyph) + " [";
    }
    body += std::to_string(width) + " ";
    runEnd = glyph;
  }
  if (runEnd >= 0) body += "]\n";
  body += "]\n>>";
  WriteObject(descendant, body);

  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // Glyph 0 stands for nothing; a glyph that no code point maps to (a
  // ligature, a contextual form) has no entry.
  std::vector<std::pair<std::uint16_t, char16_t>> pairs = {{0, 0}};
  for (const auto& [glyph, code] : embedded.glyphs) {
    if (glyph != 0 && code != 0) pairs.emplace_back(glyph, code);
  }
  // At most 100 pairs go in each bfchar block, the limit for one block: 250 pairs give blocks of
  // 100, 100 and 50.
  for (std::size_t from = 0; from < pairs.size(); from += 100) {
    const std::size_t to = std::min(pairs.size(), from + 100);
    map += std::to_string(to - from) + " beginbfchar\n";
    for (std::size_t i = from; i < to; ++i) {
      map += "<";
      AppendHex4(map, pairs[i].first);
      map += "> <";
      AppendHex4(map, pairs[i].second);
      map += ">\n";
    }
    map += "endbfchar\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  WriteStream(toUnicode, Deflate(map, Z_DEFAULT_COMPRESSION));

  WriteObject(embedded.object, "<<\n/Type /Font\n/Subtype /Type0\n/BaseFont /" + name +
                                   "\n/Encoding /Identity-H\n/DescendantFonts [" +
                                   std::to_string(descendant) + " 0 R]\n/ToUnicode " +
                                   std::to_string(toUnicode) + " 0 R\n>>");
}

void DirectPdfWriter::WriteEnd() {
  // Faces are written only now, once every page has added its glyphs; each page names its faces
  // through the single resources object 4.
  for (EmbeddedFace* face : faceOrder_) WriteFace(*face);
  std::string resources = "<<\n/Font <<\n";
  for (const EmbeddedFace* face : faceOrder_) {
    resources +=
        "/F" + std::to_string(face->object) + " " + std::to_string(face->object) + " 0 R\n";
  }
  resources += ">>\n/ProcSet [/PDF /Text]\n>>";
  WriteObject(kResourcesObject, resources);
  std::string pages = "<<\n/Type /Pages\n/Kids [\n";
  for (int page : pageObjects_) pages += std::to_string(page) + " 0 R\n";
  pages += "]\n/Count " + std::to_string(pageObjects_.size()) + "\n>>";
  WriteObject(kPagesObject, pages);

  // The offset where xref starts, given after startxref; each entry is exactly 20 bytes with
  // generation 0, and object 0 is the head of the free list.
  const std::int64_t table = written_;
  std::string xref = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
  char entry[32];
  for (std::size_t object = 1; object < offsets_.size(); ++object) {
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                  static_cast<long long>(offsets_[object]));
    xref += entry;
  }
  xref += "trailer\n<<\n/Size " + std::to_string(offsets_.size()) +
          "\n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  Write(xref);
}

bool DirectPdfWriter::Run() {
  if (Cancelled()) return false;
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  WriteInfo();
  // As with pages, an output that is not replaced gets the header and info at once.
  if (!file_.Replaces()) Flush();
  {
    // One to four compressing threads, depending on the core count.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    PageCompressor compressor(int(std::min(cores, 4u)), Z_DEFAULT_COMPRESSION);
    // A printer with no pages still yields one page, with empty content.
    const int count = std::max(printer_.PageCount(), 1);
    for (int index = 0; index < count; ++index) {
      // Cancelling returns without WriteEnd or Commit; the compressor's destructor stops its
      // workers on the way out.
      if (Cancelled()) return false;
      // Each page is queued; once Limit pages are in flight, the oldest is written, so pages go
      // out in order with at most Limit held.
      compressor.Add(printer_.PageCount() == 0 ? std::string()
                                               : PageContent(printer_.Pages(index)));
      while (compressor.Pending() >= compressor.Limit()) WritePage(compressor.TakeOldest());
    }
    while (compressor.Pending() > 0) WritePage(compressor.TakeOldest());
  }
  WriteEnd();
  // A cancel that comes after the last page still stops short of Commit.
  if (Cancelled()) return false;
  Flush();
  file_.Commit();
  return true;
}

}  // namespace

namespace {

// Whether the writer can draw the document's texts as the painter would.
class DirectPdfCheck {
 public:
  bool Takes(const PageRecord& page, const PageCommand& command);

 private:
  bool FaceUsable(const QRawFont& raw, const PageFont& font);

  std::map<std::string, bool> faces_;
  std::vector<std::pair<PageFont, QRawFont>> primaries_;
};

bool DirectPdfCheck::FaceUsable(const QRawFont& raw, const PageFont& font) {
  // The asked style joins the key, because the same face can pass for regular and fail for bold;
  // each combination is parsed once.
  const std::string key =
      FaceKey(raw) + (font.bold ? "\nbold" : "") + (font.italic ? "\nitalic" : "");
  auto known = faces_.find(key);
  if (known == faces_.end()) {
    known = faces_.emplace(key, FaceHasStyle(TrueTypeFace(raw), font)).first;
  }
  return known->second;
}

bool DirectPdfCheck::Takes(const PageRecord& page, const PageCommand& command) {
  const PageFont& font = page.Fonts()[command.style];
  // A plain text is drawn from its glyph table, so only that table's face is checked.
  if (command.plain) return font.glyphs != nullptr && FaceUsable(font.glyphs->RawFont(), font);

  const std::string_view text = page.TextOf(command);
  const QString qtext = QString::fromUtf8(text.data(), qsizetype(text.size()));
  // Characters that the painter leaves out or that break the line, and
  // text from right to left, are left to the painter.
  for (const char32_t c : qtext.toUcs4()) {
    const QChar::Direction direction = QChar::direction(c);
    if (c < 0x20 || c == 0x7F || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
        c == QChar::ObjectReplacementCharacter || direction == QChar::DirR ||
        direction == QChar::DirAL || direction == QChar::DirRLE || direction == QChar::DirRLO ||
        direction == QChar::DirRLI) {
      return false;
    }
  }
  // Each distinct font's primary raw font is made once: the glyph table's if there is one,
  // otherwise one built from the page font.
  auto primary = std::find_if(primaries_.begin(), primaries_.end(),
                              [&](const auto& known) { return known.first == font; });
  if (primary == primaries_.end()) {
    primaries_.emplace_back(font, font.glyphs != nullptr ? font.glyphs->RawFont()
                                                         : QRawFont::fromFont(PageQFont(font)));
    primary = primaries_.end() - 1;
  }
  const QRawFont& raw = primary->second;
  bool primaryAlone = raw.isValid();
  // If the primary face has every character, only that face is checked. Otherwise the text is laid
  // out, and every face Qt picks for a run must pass.
  for (const char32_t c : qtext.toUcs4()) {
    if (!primaryAlone) break;
    primaryAlone = raw.supportsCharacter(c);
  }
  if (primaryAlone) return FaceUsable(raw, font);
  // Faces stand in for characters the font lacks: those drawn must do too.
  QTextLayout layout(qtext, PageQFont(font));
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    if (!FaceUsable(run.rawFont(), font)) return false;
  }
  return true;
}

}  // namespace

bool CanWriteDirectPdf(const TPreviewPrinter& printer) {
  // Commands are in reference-device pixels, so other resolutions are refused; a printer without
  // pages passes.
  if (printer.PageCount() > 0 &&
      (printer.PixelsPerInchX() != kResolution || printer.PixelsPerInchY() != kResolution)) {
    return false;
  }
  DirectPdfCheck check;
  // One refused text refuses the whole document.
  for (int index = 0; index < printer.PageCount(); ++index) {
    const PageRecord& page = printer.Pages(index);
    for (const PageCommand& command : page.Commands()) {
      if (command.kind == PageCommandKind::kText && !check.Takes(page, command)) return false;
    }
  }
  return true;
}

bool WriteDirectPdf(const TPreviewPrinter& printer, const std::string& fileName,
                    const PdfWriteOptions& options) {
  DirectPdfWriter writer(printer, fileName, options);
  return writer.Run();
}

}  // namespace tabulon
