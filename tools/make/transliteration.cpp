/*
 * Turns each character the book cannot show into a short string it can. A fixed table handles
 * arrows, box drawing and block shapes first. Everything else goes through ICU's "Any-Latin;
 * Latin-ASCII" transliterator, whose output is cut down to characters that pass plain_showable,
 * with "?" when nothing is left. replace_characters works out one replacement per listed
 * character, rewrites section pieces, title lines and chapter titles with them, and returns a
 * warning naming each one.
 */
#include "transliteration.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

#include "book/cp437.h"
#include "utf8.h"

namespace folian::make {

namespace {

// The signs that transliteration leaves as they are.
std::u32string own_table(char32_t c) {
  // In the arrows block, left and right arrows (single or double) become "<-" or "->", up becomes
  // "^", down "v" and both ways "<->"; any other arrow falls back to "->".
  if (c >= 0x2190 && c <= 0x21FF) {
    switch (c) {
      case 0x2190:
      case 0x21D0:
        return U"<-";
      case 0x2192:
      case 0x21D2:
        return U"->";
      case 0x2191:
        return U"^";
      case 0x2193:
        return U"v";
      case 0x2194:
      case 0x21D4:
        return U"<->";
      default:
        return U"->";
    }
  }
  // In box drawing, the listed horizontal strokes give "-" (the double one, U+2550, gives "="),
  // the vertical ones give "!", and every corner or junction gives "+", so U+250C gives "+".
  if (c >= 0x2500 && c <= 0x257F) {
    static const std::u32string_view horizontal = U"\u2500\u2501\u2504\u2505\u2508\u2509\u254C\u254D\u2550";
    static const std::u32string_view vertical = U"\u2502\u2503\u2506\u2507\u250A\u250B\u254E\u254F\u2551";
    if (horizontal.find(c) != std::u32string_view::npos) return c == 0x2550 ? U"=" : U"-";
    if (vertical.find(c) != std::u32string_view::npos) return U"!";
    return U"+";
  }
  if (c >= 0x2580 && c <= 0x259F) return U"#";  // blocks and shades
  return {};
}

// Whether the book can show `c` as itself, from code page 437.
bool plain_showable(char32_t c) {
  const int code = cp437_code_of(c);
  // Only a code above 0 counts as having a code page 437 position; a space is accepted whatever
  // the code check says.
  return c == U' ' || (code > 0 && !is_reserved_code(static_cast<std::uint8_t>(code)));
}

std::u32string keep_showable(const std::u32string& text) {
  std::u32string out;
  for (const char32_t c : text) {
    if (plain_showable(c)) out.push_back(c);
  }
  return out;
}

}  // namespace

std::u32string transliterate(char32_t scalar) {
  std::u32string out = own_table(scalar);
  if (!out.empty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  // Built once on first use and shared by later calls; if ICU cannot create it, every character
  // without a table entry becomes "?".
  static const std::unique_ptr<icu::Transliterator> latin(
      icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
  if (latin != nullptr) {
    icu::UnicodeString text(static_cast<UChar32>(scalar));
    latin->transliterate(text);
    std::string utf8;
    text.toUTF8String(utf8);
    // ICU may produce characters the book cannot show; those are dropped, not replaced.
    out = keep_showable(from_utf8_lossy(utf8));
    // A result that is just the input would bring back the very character being replaced, so it
    // counts as nothing and ends as "?".
    if (out.size() == 1 && out[0] == scalar) out.clear();
  }
  return out.empty() ? U"?" : out;
}

namespace {

void replace_in(std::u32string& text, const std::vector<CharacterUse>& unplaced,
                const std::vector<std::u32string>& by) {
  std::u32string out;
  for (const char32_t c : text) {
    std::size_t i = 0;
    while (i < unplaced.size() && unplaced[i].scalar != c) ++i;
    out += i < unplaced.size() ? by[i] : std::u32string(1, c);
  }
  text = std::move(out);
}

}  // namespace

std::string replace_characters(BookSource& book, const std::vector<CharacterUse>& unplaced) {
  std::vector<std::u32string> by;
  // by[i] holds the replacement for unplaced[i]; transliterate never returns an empty string, so
  // by[i].size() - 1 below is never below zero.
  for (const CharacterUse& u : unplaced) by.push_back(transliterate(u.scalar));
  for (SectionSource& section : book.sections) {
    std::vector<Piece> out;
    out.reserve(section.pieces.size());
    // A page-number piece's scalar counts the character pieces that spell it; pageLeft counts down
    // through them.
    std::size_t pageAt = 0, pageLeft = 0;  // a page number's piece and its characters still to come
    for (const Piece& p : section.pieces) {
      if (p.kind == PieceKind::PageNumber) {
        pageAt = out.size();
        pageLeft = p.scalar;
        out.push_back(p);
        continue;
      }
      const bool inPageNumber = p.kind == PieceKind::Character && pageLeft > 0;
      if (inPageNumber) --pageLeft;
      std::size_t i = unplaced.size();
      if (p.kind == PieceKind::Character) {
        for (i = 0; i < unplaced.size() && unplaced[i].scalar != p.scalar;) ++i;
      }
      if (i == unplaced.size()) {
        out.push_back(p);
        continue;
      }
      // Each replacement character keeps the line and column of the character it stands for.
      for (const char32_t c : by[i]) out.push_back(character_piece(c, p.line, p.column));
      if (inPageNumber) {
        const Piece& number = out[pageAt];
        // The stored count grows by the extra characters, as in a three-character page number
        // whose one character becomes "<->" and now counts 3 + 3 - 1 = 5.
        out[pageAt] = page_number_piece(number.scalar + by[i].size() - 1, number.line, number.column);
      }
    }
    section.pieces = std::move(out);
  }
  for (std::u32string* line : {&book.title, &book.author, &book.years, &book.copyright, &book.version})
    replace_in(*line, unplaced, by);
  for (ChapterSource& c : book.chapters) replace_in(c.title, unplaced, by);
  std::string warning = std::to_string(unplaced.size()) +
                        " characters have no glyph or no glyph slot left in the book's font and are written "
                        "in other letters:";
  for (std::size_t i = 0; i < unplaced.size(); ++i) {
    warning += (i ? ", " : " ") + describe_scalar(unplaced[i].scalar) + " \u00D7" +
               std::to_string(unplaced[i].count) + " as \u201C" + to_utf8(by[i]) + "\u201D";
  }
  return warning;
}

}  // namespace folian::make
