// A place in the text where a screen row can start, the per-position flags and
// styles, and the table of row starts of the reading page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

// The per-position layout flags (one byte).
struct LayoutFlags {
  static constexpr std::uint8_t CapitaliseNext = 0x80;  // the next word begins a sentence
  static constexpr std::uint8_t CaseMark = 0x40;        // the next word carries a case mark
  static constexpr std::uint8_t AllCapitals = 0x20;     // with CaseMark: the next word in capitals
  static constexpr std::uint8_t CentreLine = 0x10;
  static constexpr std::uint8_t RightAlignLine = 0x04;
  static constexpr std::uint8_t ContinuationLine = 0x01;  // the line continues a wrapped verse line
  // The flags that belong to the line being built (0x08 is never set).
  static constexpr std::uint8_t PerLine = 0x10 | 0x08 | 0x04;
};

// The styles in force (one byte).
struct StyleBits {
  static constexpr std::uint8_t Italics = 0x10;
  static constexpr std::uint8_t Quotations = 0x08;
  static constexpr std::uint8_t Poetry = 0x04;
  static constexpr std::uint8_t Notes = 0x02;
};

// Token number (the first token of the stream is 1), the characters of that
// token still to be laid out, and the flags and style there.
struct TextPosition {
  std::uint32_t tokenNumber = 0;
  std::uint8_t remaining = 0;
  std::uint8_t flags = 0;
  std::uint8_t style = 0;
  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

inline constexpr std::size_t TextPositionBytes = 7;

// The start of a section whose start token number is `start`.
inline TextPosition section_start_position(std::uint32_t start) {
  return TextPosition{start, 1, LayoutFlags::CapitaliseNext, 0};
}

// Positions are ordered by token number, then by remaining count in reverse.
inline bool is_before(const TextPosition& a, const TextPosition& b) {
  if (a.tokenNumber != b.tokenNumber) return a.tokenNumber < b.tokenNumber;
  return a.remaining > b.remaining;
}

// The stored form: token number least significant byte first, then the
// remaining count, the flags and the style.
inline void store_text_position(const TextPosition& position, std::uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(position.tokenNumber >> (8 * i));
  out[4] = position.remaining;
  out[5] = position.flags;
  out[6] = position.style;
}

inline TextPosition load_text_position(const std::uint8_t* in) {
  TextPosition position;
  for (int i = 0; i < 4; ++i) position.tokenNumber |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  position.remaining = in[4];
  position.flags = in[5];
  position.style = in[6];
  return position;
}

// Entry r (0 ... 24): where row r starts; entry 25: where the next page starts.
inline constexpr int RowStartEntries = ScreenRows + 1;
using RowStartTable = std::array<TextPosition, RowStartEntries>;

}  // namespace folian
