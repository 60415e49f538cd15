// Console fonts in the PC Screen Font format (version 1 or 2, gzip-compressed
// or not): 16-row glyphs and, where the font has one, its Unicode table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace folian::make {

using Glyph = std::array<std::uint8_t, 16>;

struct PsfFont {
  std::vector<Glyph> glyphs;
  std::unordered_map<char32_t, std::uint32_t> glyphOf;  // from the Unicode table

  const Glyph* glyph_for(char32_t scalar) const;
};

// Reads a font whose glyphs are 8 pixels wide and 16 rows high.
bool read_psf_font(const std::string& path, PsfFont& font, std::string& error);

// Adds the glyphs of `from` for characters that `into` has none for.
void merge_missing_glyphs(PsfFont& into, const PsfFont& from);

inline constexpr const char* DisplayFontPath = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr const char* UnicodeFontPath = "/usr/share/consolefonts/Uni1-VGA16.psf.gz";

// console-setup's other VGA fonts, asked in turn for a character the Unicode
// font lacks: Greek, Cyrillic, box drawing, arrows and more signs.
inline constexpr const char* FallbackFontPaths[] = {
    "/usr/share/consolefonts/Uni2-VGA16.psf.gz", "/usr/share/consolefonts/Uni3-VGA16.psf.gz",
    "/usr/share/consolefonts/Greek-VGA16.psf.gz", "/usr/share/consolefonts/CyrSlav-VGA16.psf.gz"};

}  // namespace folian::make
