/*
 * Answers QPaintDevice metric queries for a blank sheet from its pixel size and resolution alone.
 */
#include "preview/sheet_metrics.h"

namespace tabulon {

int SheetMetric(QPaintDevice::PaintDeviceMetric metric, int width, int height, int dotsPerInch) {
  switch (metric) {
    case QPaintDevice::PdmWidth:
      return width;
    case QPaintDevice::PdmHeight:
      return height;
    case QPaintDevice::PdmWidthMM:
      // Millimetres truncate: 5100 pixels at 600 dpi are 5100 * 254 / 6000 = 215.9, so 215. The
      // 64-bit product keeps large sheets from overflowing.
      return int(qint64(width) * 254 / (10 * qint64(dotsPerInch)));
    case QPaintDevice::PdmHeightMM:
      return int(qint64(height) * 254 / (10 * qint64(dotsPerInch)));
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY:
      return dotsPerInch;
    case QPaintDevice::PdmDepth:
      return 32;
    case QPaintDevice::PdmNumColors:
      return 1 << 24;
    case QPaintDevice::PdmDevicePixelRatio:
      return 1;
    case QPaintDevice::PdmDevicePixelRatioScaled:
      // Qt's scale for fractional pixel ratios; a ratio of 1 scaled is the scale itself.
      return int(QPaintDevice::devicePixelRatioFScale());
  }
  return 0;
}

}  // namespace tabulon
