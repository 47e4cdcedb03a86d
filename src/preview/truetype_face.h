// A TrueType face as a PDF embeds it: its metrics in font units, read from
// its own tables, and a copy of the font that keeps only the outlines of the
// glyphs a document shows.
#pragma once

#include <QRawFont>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

class TrueTypeFace {
 public:
  // Reads the face's tables. A face without TrueType outlines (a CFF or
  // bitmap font), with tables that do not hold together, or whose licence
  // forbids embedding it, is not Usable.
  explicit TrueTypeFace(const QRawFont& font);
  // The same from the tables themselves, by tag ("glyf", "OS/2"), and the
  // face's family name.
  TrueTypeFace(std::map<std::string, std::string> tables, const std::string& familyName);

  bool Usable() const { return usable_; }
  // The style the face itself has; a bold or italic asked of a face that
  // lacks it is drawn by slanting or thickening the outlines.
  bool IsBold() const { return bold_; }
  bool IsItalic() const { return italic_; }

  int UnitsPerEm() const { return unitsPerEm_; }
  // Above and below the baseline (the descender negative), as the font's
  // horizontal header gives them, or its OS/2 table when that header has none.
  int Ascender() const { return ascender_; }
  int Descender() const { return descender_; }
  int XMin() const { return xMin_; }
  int YMin() const { return yMin_; }
  int XMax() const { return xMax_; }
  int YMax() const { return yMax_; }
  int UnderlineThickness() const { return underlineThickness_; }
  // The PostScript name, blanks as "_"; never empty.
  const std::string& PostScriptName() const { return postScriptName_; }

  int GlyphCount() const { return glyphCount_; }
  // The advance of a glyph in font units.
  int Advance(std::uint16_t glyph) const;

  // The font file with every table a PDF reader needs and the outlines of
  // `glyphs` (with the glyphs they are built of, and glyph 0) alone: the
  // other glyphs are empty. Glyph numbers stay as they are.
  std::string Subset(const std::set<std::uint16_t>& glyphs) const;

 private:
  void Read(std::map<std::string, std::string> tables, const std::string& familyName);
  // The bytes of glyph `glyph`'s outline in the glyf table; empty when none.
  std::string_view Outline(std::uint16_t glyph) const;

  bool usable_ = false;
  bool bold_ = false;
  bool italic_ = false;
  int unitsPerEm_ = 0;
  int ascender_ = 0;
  int descender_ = 0;
  int xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
  int underlineThickness_ = 0;
  std::string postScriptName_;
  int glyphCount_ = 0;
  int metricsCount_ = 0;  // advances in hmtx
  // The tables by tag, as the face holds them.
  std::map<std::string, std::string> tables_;
  std::vector<std::uint32_t> locations_;  // glyphCount_ + 1 offsets into glyf
};

}  // namespace tabulon
