#include "preview/pdf_compression.h"

#include <zlib.h>

namespace {

// The level zlib's default stands for on this thread; 0 while no
// PdfPageCompression lives.
thread_local int defaultLevel = 0;

}  // namespace

// zlib's own entry point for deflateInit(), defined here so that the
// program's definition is the one Qt's PDF writer reaches: it is zlib's
// (deflateInit2_ with zlib's defaults), but for the default level while a
// PdfPageCompression lives on the thread.
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize) {
  if (level == Z_DEFAULT_COMPRESSION && defaultLevel != 0) level = defaultLevel;
  return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, /*memLevel=*/8, Z_DEFAULT_STRATEGY,
                       version, streamSize);
}

namespace tabulon {

PdfPageCompression::PdfPageCompression() : previous_(defaultLevel) {
  defaultLevel = kLevel;
}

PdfPageCompression::~PdfPageCompression() {
  defaultLevel = previous_;
}

}  // namespace tabulon
