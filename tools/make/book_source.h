// A book as the compiler sees it after reading either source form: the
// title-screen lines, the sections (0 is the help text) as runs of characters
// and layout control bytes, and the chapters that group the sections.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace folian::make {

// The control bytes the layout engine acts on.
namespace ctl {
inline constexpr std::uint8_t Italics = 0xC0;
inline constexpr std::uint8_t Reset = 0xC1;
inline constexpr std::uint8_t PageReference = 0xC2;
inline constexpr std::uint8_t CaseMark = 0xC3;
inline constexpr std::uint8_t EndOfText = 0xC4;
inline constexpr std::uint8_t Dash = 0xC5;
inline constexpr std::uint8_t Rule = 0xC6;
inline constexpr std::uint8_t Centre = 0xC7;
inline constexpr std::uint8_t Ornament = 0xC8;
inline constexpr std::uint8_t RightAlign = 0xC9;
inline constexpr std::uint8_t Poetry = 0xCA;
inline constexpr std::uint8_t Note = 0xCC;
inline constexpr std::uint8_t Quotation = 0xCD;
inline constexpr std::uint8_t AllCapitals = 0xCE;
inline constexpr std::uint8_t FourCellSpace = 0xD0;
inline constexpr std::uint8_t LineEnd = 0x7C;
inline constexpr std::uint8_t ParagraphEnd = 0x7E;
inline constexpr std::uint8_t OpeningQuote = 0xA9;
inline constexpr std::uint8_t ClosingQuote = 0xAA;
}  // namespace ctl

enum class PieceKind : std::uint8_t { Character, Control, PageNumber };

// One character or control of the text. A page number is a PageNumber piece
// whose `scalar` counts the Character pieces that follow it and spell the
// number as written; so every piece stays small (12 bytes: a Unicode scalar
// needs 21 bits, which leave room for the kind and the control byte beside
// it), and a text's pieces cost 12 bytes a character.
struct Piece {
  char32_t scalar : 21 = 0;  // Character; PageNumber: the characters that follow
  PieceKind kind : 3 = PieceKind::Character;
  std::uint8_t control : 8 = 0;  // Control
  int line = 0;
  int column = 0;
};
static_assert(sizeof(Piece) == 12);

inline constexpr char32_t ScalarMax = 0x10FFFF;
// The most characters a PageNumber piece counts. A page number may hold at
// most a word's 45, and any longer one is refused whatever its length, so a
// longer run of digits is counted as this many.
inline constexpr char32_t PageCharsCounted = 0x1FFFFF;

struct SectionSource {
  std::vector<Piece> pieces;
};

struct ChapterSource {
  int firstSection = 1;
  std::u32string title;  // empty: the chapter has no title
  int line = 0;
};

struct BookSource {
  std::u32string title, author, years, copyright, version;
  std::u32string picture;  // the "Picture:" file, relative to the source
  int titleLine = 0, authorLine = 0, yearsLine = 0, copyrightLine = 0;
  std::vector<SectionSource> sections;  // section 0 is the help text
  std::vector<ChapterSource> chapters;
  std::vector<std::string> warnings;  // what the input's reading changed, for the user to check
};

inline Piece character_piece(char32_t c, int line, int column) {
  assert(c <= ScalarMax);
  Piece p;
  p.scalar = c & 0x1FFFFF;
  p.line = line;
  p.column = column;
  return p;
}

inline Piece page_number_piece(std::size_t characters, int line, int column = 0) {
  Piece p;
  p.kind = PieceKind::PageNumber;
  p.scalar = static_cast<char32_t>(std::min<std::size_t>(characters, PageCharsCounted)) & 0x1FFFFF;
  p.line = line;
  p.column = column;
  return p;
}

inline Piece control_piece(std::uint8_t code, int line = 0, int column = 0) {
  Piece p;
  p.kind = PieceKind::Control;
  p.control = code;
  p.line = line;
  p.column = column;
  return p;
}

}  // namespace folian::make
