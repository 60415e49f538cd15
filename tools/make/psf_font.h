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

inline constexpr const char* DisplayFontPath = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr const char* UnicodeFontPath = "/usr/share/consolefonts/Uni1-VGA16.psf.gz";

}  // namespace folian::make
