/*
 * Finds where a painter splits a line of text. It draws the text on a device whose engine draws
 * nothing and records the text of each item it is handed. DrawnTextItems then walks those pieces
 * along the text and turns them into start and length spans.
 */
#include "preview/text_items.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointF>

#include "preview/sheet_metrics.h"

namespace tabulon {
namespace {

// A device that draws nothing and notes the text of each piece handed to it.
class TextItemDevice : public QPaintDevice {
 public:
  TextItemDevice() : engine_(*this) {}
  ~TextItemDevice() override = default;

  QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<QString> pieces;

 protected:
  int metric(PaintDeviceMetric metric) const override {
    return SheetMetric(metric, 1 << 20, 1 << 20, 600);
  }

 private:
  class Engine : public QPaintEngine {
   public:
    explicit Engine(TextItemDevice& device) : QPaintEngine(AllFeatures), device_(device) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override {
      device_.pieces.push_back(item.text());
    }
    Type type() const override { return User; }

   private:
    TextItemDevice& device_;
  };

  // Mutable because paintEngine() is const yet hands out the engine for the painter to use and
  // change.
  mutable Engine engine_;
};

}  // namespace

std::vector<TextItemSpan> DrawnTextItems(const QString& text, const QFont& font) {
  TextItemDevice device;
  {
    QPainter painter(&device);
    painter.setFont(font);
    painter.drawText(QPointF(0, 0), text);
  }
  std::vector<TextItemSpan> spans;
  int at = 0;
  for (const QString& piece : device.pieces) {
    if (piece.isEmpty()) continue;
    // Each piece must start where the one before it ended. "abc" recorded as "ab" then "c" gives
    // spans (0, 2) and (2, 1). A piece that does not match the text at that point empties the
    // whole result.
    if (QStringView(text).mid(at, piece.size()) != piece) return {};
    spans.push_back({at, int(piece.size())});
    at += int(piece.size());
  }
  return spans;
}

}  // namespace tabulon
