/*
 * Works out which one-byte screen code stands for each character a book uses, and builds the font
 * patch that draws those codes. collect_used records each character's first place and how often it
 * is used. build_character_map then gives every character that code page 437 holds at a code that
 * is not reserved that code as itself. Each of the other characters gets a free slot taken from
 * slot_order, with its glyph copied from the Unicode font. patch_glyphs turns the finished map
 * into one glyph per patch slot, and encode_font_patch run-length codes those glyphs into the
 * bytes that are stored.
 */
#include "character_map.h"

#include <algorithm>
#include <map>

#include "book/cp437.h"
#include "book/font_patch.h"
#include "utf8.h"

namespace folian::make {

namespace {

struct FirstUse {
  int line = 0;
  int column = 0;
  std::string where;  // for characters outside the text (title lines)
  std::size_t count = 0;
};

// Only the first call for a character stores its place, because emplace leaves an existing entry
// alone; every call, the first included, adds one to the count.
void note_use(std::map<char32_t, FirstUse>& used, char32_t c, int line, int column, const char* where = "") {
  ++used.emplace(c, FirstUse{line, column, where}).first->second.count;
}

// The map's order is by scalar value, so build_character_map meets the characters in code order,
// not in order of use.
std::map<char32_t, FirstUse> collect_used(const BookSource& book) {
  std::map<char32_t, FirstUse> used;
  for (const SectionSource& s : book.sections) {
    for (const Piece& p : s.pieces) {
      if (p.kind == PieceKind::Character) note_use(used, p.scalar, p.line, p.column);
    }
  }
  // Title-screen characters carry column 0 and a description, so errors name the line they came
  // from rather than a text position.
  const auto line_chars = [&](const std::u32string& text, int line, const char* what) {
    for (const char32_t c : text) note_use(used, c, line, 0, what);
  };
  line_chars(book.title, book.titleLine, "the title line");
  line_chars(book.author, book.authorLine, "the author line");
  line_chars(book.years, book.yearsLine, "the years line");
  line_chars(book.copyright, book.copyrightLine, "the copyright line");
  // The version text has no source line, so its line is 0 and place_of leaves out the "(line N)"
  // part.
  line_chars(book.version, 0, "the version text");
  for (const ChapterSource& c : book.chapters) line_chars(c.title, c.line, "a chapter title");
  return used;
}

// Codes the engine reads for a purpose of their own, even though a book may
// also use them as the characters they are.
bool has_engine_role(std::uint8_t code) {
  switch (code) {
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x27:
    case 0x2C:
    case 0x2D:
    case 0x2E:
    case 0x3A:
    case 0x3B:
    case 0x3F:
    case 0x60:
      return true;
    default:
      return is_reserved_code(code);
  }
}

// The answer only picks which of the two slot orders is searched first. A character placed here
// can still land in a slot of the other kind once its own kind runs out, since both lists hold
// every slot.
bool word_like(char32_t c, bool apostropheInWords) {
  if (c == 0x2019) return apostropheInWords;
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F) ||
         (c >= 0x1E00 && c <= 0x1EFF) || c == 0x2BC || (c >= 0xFB00 && c <= 0xFB06);
}

// Slot codes in the order they are handed out: word characters for letters
// (and the apostrophe), non-word characters for signs; 0x24 ('$' ends a
// chapter title), 0x9D (shown as a space in the plain view) and 0x00 last.
const std::vector<std::uint8_t>& slot_order(bool wordLike) {
  static const std::vector<std::uint8_t> wordFirst = {
      0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0F, 0x10, 0x11, 0x12,
      0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
      0x81, 0x82, 0x84, 0x85, 0x88, 0x8A, 0x8B, 0x90, 0x93, 0x94, 0xA2, 0xB3, 0xBA,
      0xBB, 0xBC, 0x30, 0x28, 0x29, 0x2B, 0x2F, 0x3D, 0x40, 0x5C, 0xCF, 0x9D, 0x00};
  static const std::vector<std::uint8_t> signFirst = {
      0x28, 0x29, 0x2B, 0x2F, 0x3D, 0x40, 0x5C, 0xCF, 0x01, 0x02, 0x03, 0x04, 0x05,
      0x06, 0x07, 0x08, 0x09, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
      0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x81, 0x82, 0x84, 0x85, 0x88,
      0x8A, 0x8B, 0x90, 0x93, 0x94, 0xA2, 0xB3, 0xBA, 0xBB, 0xBC, 0x30, 0x9D, 0x00};
  return wordLike ? wordFirst : signFirst;
}

std::string place_of(const FirstUse& use) {
  if (!use.where.empty())
    return std::string(use.where) + (use.line ? " (line " + std::to_string(use.line) + ")" : "");
  return "line " + std::to_string(use.line) + ", column " + std::to_string(use.column);
}

}  // namespace

bool is_reserved_code(std::uint8_t code) {
  return code == 0x5F || code == 0x7C || code == 0x7E || code == 0xA9 || code == 0xAA ||
         (code >= 0xC0 && code <= 0xCA) || (code >= 0xCC && code <= 0xCE) || code == 0xD0;
}

bool is_word_code(std::uint8_t c) {
  return c <= 0x1F || (c >= 0x24 && c <= 0x26) || (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5A) ||
         (c >= 0x61 && c <= 0x7A) || (c >= 0x80 && c <= 0xA8) || (c >= 0xAB && c <= 0xBF) || c >= 0xDD;
}

bool build_character_map(const BookSource& book, const PsfFont& unicodeFont, CharacterMap& map,
                         std::string& error, bool apostropheInWords, std::vector<CharacterUse>* unplaced) {
  // Starting from an empty map lets the second call in compile_book reuse the same object without
  // old slots staying taken.
  map = CharacterMap{};
  for (std::size_t i = 0; i < 256; ++i) map.scalarOf[i] = Cp437ToUnicode[i];
  map.scalarOf[ctl::OpeningQuote] = U'\u201C';
  map.scalarOf[ctl::ClosingQuote] = U'\u201D';
  map.scalarOf[ctl::Dash] = U'\u2014';
  const std::map<char32_t, FirstUse> used = collect_used(book);
  std::vector<char32_t> needSlot;
  for (const auto& [scalar, use] : used) {
    // C0 controls, DEL and the C1 range have no glyph to show, so one of them anywhere in the book
    // ends the build at its first use.
    if (scalar < 0x20 || scalar == 0x7F || (scalar >= 0x80 && scalar < 0xA0)) {
      error = place_of(use) + ": the control character " + describe_scalar(scalar) + " cannot be shown";
      return false;
    }
    if (scalar == U'\u201C' || scalar == U'\u201D' || scalar == U'\u2014') {
      map.codeOf[scalar] = scalar == U'\u201C'   ? ctl::OpeningQuote
                           : scalar == U'\u201D' ? ctl::ClosingQuote
                                                 : ctl::Dash;
      continue;
    }
    // Only a code above 0 counts as held by code page 437. A held code that is reserved falls
    // through to needSlot like a character the code page lacks.
    const int code = cp437_code_of(scalar);
    if (code > 0 && !is_reserved_code(static_cast<std::uint8_t>(code))) {
      map.codeOf[scalar] = static_cast<std::uint8_t>(code);
      map.slotTaken[static_cast<std::size_t>(code)] = true;  // the book needs this code as itself
      continue;
    }
    needSlot.push_back(scalar);
  }
  // Slots go in character order; when they run out, again by use, so that it
  // is the rarest characters that are left over.
  const CharacterMap before = map;
  // With lastTry false, the pass stops at the first character that has a glyph but no free slot,
  // so the caller can retry in order of use. A character with no glyph is listed in unplaced on
  // either pass.
  const auto assign = [&](const std::vector<char32_t>& order, bool lastTry) {
    for (const char32_t scalar : order) {
      const FirstUse& use = used.at(scalar);
      const auto& slots = slot_order(word_like(scalar, apostropheInWords));
      // The first slot in preference order that is neither taken nor read by the engine; codes the
      // book uses as themselves were marked taken above.
      const auto free = std::find_if(slots.begin(), slots.end(), [&](std::uint8_t c) {
        return !map.slotTaken[c] && !has_engine_role(c);
      });
      const bool glyph = unicodeFont.glyph_for(scalar) != nullptr;
      if (glyph && free != slots.end()) {
        map.slotTaken[*free] = true;
        map.slotScalar[*free] = scalar;
        map.scalarOf[*free] = scalar;
        map.codeOf[scalar] = *free;
        continue;
      }
      if (glyph && !lastTry) return false;
      if (unplaced != nullptr) {
        unplaced->push_back({scalar, use.count});
        continue;
      }
      error = place_of(use) + ": " + describe_scalar(scalar) +
              (glyph ? " is not in code page 437 and every free glyph slot is taken"
                     : " is not in code page 437 and no console font has a glyph for it");
      return false;
    }
    return true;
  };
  // Without a list for leftovers, one pass in scalar order is made, and the first character that
  // cannot be placed becomes the error.
  if (unplaced == nullptr) return assign(needSlot, true);
  if (!assign(needSlot, false)) {
    unplaced->clear();
    map = before;
    // Most used first, with ties kept in scalar order. The slots then run out on the rarest
    // characters, which end up last in unplaced.
    std::stable_sort(needSlot.begin(), needSlot.end(),
                     [&](char32_t a, char32_t b) { return used.at(a).count > used.at(b).count; });
    assign(needSlot, true);
  }
  return true;
}

// A slot with no character keeps the display font's glyph, except for the quote and dash codes,
// which get drawn forms. glyph_for cannot be null for a given slot, because build_character_map
// only gives slots to characters with a glyph.
std::vector<Glyph> patch_glyphs(const CharacterMap& map, const PsfFont& displayFont,
                                const PsfFont& unicodeFont) {
  std::vector<Glyph> glyphs;
  for (const std::uint8_t code : GlyphSlotCodes) {
    Glyph g = displayFont.glyphs[code];
    if (map.slotScalar[code] != 0) {
      g = *unicodeFont.glyph_for(map.slotScalar[code]);
    } else if (code == ctl::OpeningQuote || code == ctl::ClosingQuote) {
      const Glyph* quote = unicodeFont.glyph_for(code == ctl::OpeningQuote ? U'\u201C' : U'\u201D');
      if (quote != nullptr) g = *quote;
    } else if (code == ctl::Dash) {
      // The right half of a dash: the line piece of 0xC4 continued, ending
      // two pixels short of the cell so that the dash stands apart.
      g = displayFont.glyphs[0xC4];
      for (std::uint8_t& row : g) row = row & 0xFC;
    }
    glyphs.push_back(g);
  }
  return glyphs;
}

// A zero run of 2 to 17 bytes becomes one byte, ZeroRunFirst+run-2. Any other run of 3 to 17
// becomes RepeatRunFirst+run-3 followed by the value. Shorter runs are sent one byte at a time,
// escaped when they clash with a run code. For example, 00 00 00 gives ZeroRunFirst+1, and 07 07
// 07 07 gives RepeatRunFirst+1, 07.
std::vector<std::uint8_t> encode_font_patch(const std::vector<Glyph>& glyphs) {
  std::vector<std::uint8_t> bytes;
  for (const Glyph& g : glyphs) bytes.insert(bytes.end(), g.begin(), g.end());
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == bytes[i] && run < 17) ++run;
    const std::uint8_t v = bytes[i];
    if (v == 0 && run >= 2) {
      out.push_back(static_cast<std::uint8_t>(ZeroRunFirst + run - 2));
    } else if (run >= 3) {
      out.push_back(static_cast<std::uint8_t>(RepeatRunFirst + run - 3));
      out.push_back(v);
    } else {
      // A pair of equal non-zero bytes is sent one byte at a time; the second byte is handled
      // again on the next turn of the loop.
      run = 1;
      if ((v >= ZeroRunFirst && v <= ZeroRunLast) || (v >= RepeatRunFirst && v <= LiteralEscape)) {
        out.push_back(LiteralEscape);
      }
      out.push_back(v);
    }
    i += run;
  }
  return out;
}

}  // namespace folian::make
