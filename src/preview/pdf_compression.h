// The compression of a PDF's pages. Qt's PDF writer deflates every page's
// content at zlib's default level, with no way to ask for another; most of
// a long listing's writing time went there. While a PdfPageCompression
// lives, zlib's default level on this thread is a faster one that still
// packs the repetitive page content well: the same pages, about a quarter
// less time, a fifth more bytes.
#pragma once

namespace tabulon {

class PdfPageCompression {
 public:
  // The level asked for instead of zlib's default (6).
  static constexpr int kLevel = 3;

  PdfPageCompression();
  ~PdfPageCompression();
  PdfPageCompression(const PdfPageCompression&) = delete;
  PdfPageCompression& operator=(const PdfPageCompression&) = delete;

 private:
  int previous_;
};

}  // namespace tabulon
