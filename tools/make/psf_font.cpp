/*
 * Loads PC Screen Fonts of version 1 or 2, gzip-compressed or plain, through zlib. It copies every
 * glyph as 16 bytes and fills a map from Unicode scalar to glyph index out of the font's table,
 * when the font has one. glyph_for looks a scalar up in that map. merge_missing_glyphs appends
 * another font's glyphs for scalars the first font lacks, so fonts can be layered.
 */
#include "psf_font.h"

#include <zlib.h>

#include <cstring>

namespace folian::make {

namespace {

// gzread returns 0 at the end and a negative value on error, so only a loop that ends on 0 counts
// as success; gzopen also reads files that are not compressed.
bool read_whole_gz(const std::string& path, std::vector<std::uint8_t>& bytes) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::uint8_t buffer[16384];
  int got = 0;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  const bool ok = got == 0;
  gzclose(file);
  return ok;
}

std::uint32_t le32(const std::uint8_t* p) {
  // The top byte is widened before shifting, so shifting it by 24 cannot overflow a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Version 1 table: per glyph, 16-bit scalars up to 0xFFFF; 0xFFFE starts
// sequences, which are skipped.
void read_table_v1(const std::vector<std::uint8_t>& b, std::size_t pos, PsfFont& font) {
  // Each glyph's list ends at 0xFFFF. After a 0xFFFE, the rest of that glyph's entries are
  // ignored. If the table runs out, later glyphs stay unmapped. emplace keeps the first glyph
  // given for a scalar.
  for (std::uint32_t g = 0; g < font.glyphs.size() && pos + 1 < b.size(); ++g) {
    bool inSequence = false;
    while (pos + 1 < b.size()) {
      const unsigned v = b[pos] | (b[pos + 1] << 8);
      pos += 2;
      if (v == 0xFFFF) break;
      if (v == 0xFFFE) inSequence = true;
      if (!inSequence) font.glyphOf.emplace(static_cast<char32_t>(v), g);
    }
  }
}

// Version 2 table: per glyph, UTF-8 scalars up to 0xFF; 0xFE starts sequences.
void read_table_v2(const std::vector<std::uint8_t>& b, std::size_t pos, PsfFont& font) {
  for (std::uint32_t g = 0; g < font.glyphs.size() && pos < b.size(); ++g) {
    bool inSequence = false;
    while (pos < b.size()) {
      const std::uint8_t lead = b[pos];
      if (lead == 0xFF) {
        ++pos;
        break;
      }
      if (lead == 0xFE) {
        inSequence = true;
        ++pos;
        continue;
      }
      // The lead byte sets the number of continuation bytes, and the mask keeps its payload bits:
      // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
      char32_t value = extra == 0 ? lead : (lead & (0x3F >> extra));
      ++pos;
      for (; extra > 0 && pos < b.size(); --extra) value = (value << 6) | (b[pos++] & 0x3F);
      if (!inSequence) font.glyphOf.emplace(value, g);
    }
  }
}

}  // namespace

const Glyph* PsfFont::glyph_for(char32_t scalar) const {
  const auto it = glyphOf.find(scalar);
  return it == glyphOf.end() ? nullptr : &glyphs[it->second];
}

void merge_missing_glyphs(PsfFont& into, const PsfFont& from) {
  for (const auto& [scalar, index] : from.glyphOf) {
    // A scalar `into` already maps keeps its glyph, and an index past `from`'s glyphs is skipped;
    // new glyphs go at the end, so existing indices stay valid.
    if (into.glyphOf.contains(scalar) || index >= from.glyphs.size()) continue;
    into.glyphOf.emplace(scalar, static_cast<std::uint32_t>(into.glyphs.size()));
    into.glyphs.push_back(from.glyphs[index]);
  }
}

bool read_psf_font(const std::string& path, PsfFont& font, std::string& error) {
  std::vector<std::uint8_t> b;
  if (!read_whole_gz(path, b)) {
    error = "cannot read the console font " + path;
    return false;
  }
  font = PsfFont{};
  std::size_t glyphCount = 0;
  std::size_t start = 0;
  bool hasTable = false;
  bool version2 = false;
  // Version 1: magic 0x36 0x04, then a mode byte (bit 0 means 512 glyphs, bits 1-2 mean a table)
  // and a byte count per glyph, which must be 16.
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    if (b[3] != 16) {
      error = path + ": glyphs are not 16 rows high";
      return false;
    }
    glyphCount = (b[2] & 0x01) ? 512 : 256;
    hasTable = (b[2] & 0x06) != 0;
    start = 4;
  } else if (b.size() >= 32 && le32(b.data()) == 0x864AB572u) {
    const std::uint32_t headerSize = le32(&b[8]);
    glyphCount = le32(&b[16]);
    if (le32(&b[20]) != 16 || le32(&b[24]) != 16 || le32(&b[28]) != 8) {
      error = path + ": glyphs are not 8 x 16";
      return false;
    }
    hasTable = (le32(&b[12]) & 1) != 0;
    start = headerSize;
    version2 = true;
  } else {
    error = path + ": not a PC screen font";
    return false;
  }
  // Only the glyphs must be present in full; a short table is simply read as far as it goes.
  if (start + glyphCount * 16 > b.size()) {
    error = path + ": the font is cut short";
    return false;
  }
  font.glyphs.resize(glyphCount);
  for (std::size_t g = 0; g < glyphCount; ++g) std::memcpy(font.glyphs[g].data(), &b[start + g * 16], 16);
  if (hasTable) {
    const std::size_t tableStart = start + glyphCount * 16;
    if (version2) {
      read_table_v2(b, tableStart, font);
    } else {
      read_table_v1(b, tableStart, font);
    }
  }
  return true;
}

}  // namespace folian::make
