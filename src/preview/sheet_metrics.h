// The metrics of a sheet that draws nowhere, for paint devices that only
// note what a painter hands them.
#pragma once

#include <QPaintDevice>

namespace tabulon {

// `metric` of a sheet of `width` x `height` pixels at `dotsPerInch`, 32 bits
// deep, one device pixel to the pixel.
int SheetMetric(QPaintDevice::PaintDeviceMetric metric, int width, int height, int dotsPerInch);

}  // namespace tabulon
