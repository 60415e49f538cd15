/*
 * Keeps, for each of the 256 codes, its Unicode character and its ready-made display bytes. The
 * map starts as code page 437; set() changes a code's character and refresh() rebuilds its bytes,
 * while set_shown_bytes() replaces only the bytes. code_of() maps a character back to a code by
 * searching unicode_. for_book() starts from code page 437 and overlays the book's map when one is
 * found.
 */
#include "platform/hosts/common/character_map.h"

#include "book/cp437.h"
#include "platform/hosts/common/book_character_map.h"

namespace folian {

char32_t cp437_unicode(std::uint8_t code) {
  return Cp437ToUnicode[code];
}

// Standard UTF-8 by range; for example 0xE9 gives 0xC3 (0xC0 | 0xE9 >> 6) and 0xA9 (0x80 | 0x29).
void append_utf8(std::string& out, char32_t unicode) {
  if (unicode < 0x80) {
    out += static_cast<char>(unicode);
  } else if (unicode < 0x800) {
    out += static_cast<char>(0xC0 | (unicode >> 6));
    out += static_cast<char>(0x80 | (unicode & 0x3F));
  } else if (unicode < 0x10000) {
    out += static_cast<char>(0xE0 | (unicode >> 12));
    out += static_cast<char>(0x80 | ((unicode >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unicode & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (unicode >> 18));
    out += static_cast<char>(0x80 | ((unicode >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((unicode >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unicode & 0x3F));
  }
}

CharacterMap::CharacterMap() {
  for (int code = 0; code < 256; ++code) {
    unicode_[static_cast<std::size_t>(code)] = Cp437ToUnicode[static_cast<std::size_t>(code)];
    refresh(static_cast<std::uint8_t>(code));
  }
}

void CharacterMap::refresh(std::uint8_t code) {
  std::string bytes;
  // A control character would upset the terminal: show it as a space.
  char32_t unicode = unicode_[code];
  // C0 and C1 controls, DEL and values beyond Unicode are encoded as a space instead.
  if (unicode < 0x20 || unicode == 0x7F || (unicode >= 0x80 && unicode < 0xA0) || unicode > 0x10FFFF)
    unicode = 0x20;
  append_utf8(bytes, unicode);
  auto& slot = utf8_[code];
  // Zeroing first leaves no bytes from a longer earlier encoding; only four of the five chars are
  // ever written, so the slot stays null-terminated for utf8().
  slot.fill(0);
  for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) slot[i] = bytes[i];
}

// Only the display bytes change: unicode_ keeps the old character for code_of() and characters(),
// and a later set() on this code rebuilds the bytes from it.
void CharacterMap::set_shown_bytes(std::uint8_t code, const std::string& bytes) {
  auto& slot = utf8_[code];
  slot.fill(0);
  for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) slot[i] = bytes[i];
}

void CharacterMap::set(std::uint8_t code, char32_t unicode) {
  unicode_[code] = unicode;
  refresh(code);
}

bool CharacterMap::code_of(char32_t unicode, std::uint8_t& code) const {
  if (unicode >= 0x20 && unicode < 0x7F) {
    code = static_cast<std::uint8_t>(unicode);
    return true;
  }
  // Printable ASCII returns itself even when the book gave that slot another character; controls
  // never get a code.
  if (unicode < 0x20 || unicode == 0x7F) return false;
  // The upper half first (where code page 437 keeps its letters), then the
  // low codes, then ASCII slots the book gave to characters of its own.
  static constexpr int Order[][2] = {{0x80, 0xFF}, {0x01, 0x1F}, {0x20, 0x7F}};
  // The first match in this order wins, so a character held by several codes resolves to the
  // upper-half one.
  for (const auto& range : Order) {
    for (int c = range[0]; c <= range[1]; ++c) {
      if (unicode_[static_cast<std::size_t>(c)] == unicode) {
        code = static_cast<std::uint8_t>(c);
        return true;
      }
    }
  }
  return false;
}

bool cp437_code(char32_t unicode, std::uint8_t& code) {
  // Printable ASCII is always itself; the rest is looked up in the upper half.
  if (unicode >= 0x20 && unicode < 0x7F) {
    code = static_cast<std::uint8_t>(unicode);
    return true;
  }
  const int found = cp437_code_of(unicode);
  // Any result below 0x80 is refused, so only upper-half codes come back from the lookup.
  if (found < 0x80) return false;
  code = static_cast<std::uint8_t>(found);
  return true;
}

CharacterMap CharacterMap::for_book(int directoryFd, BuiltinBytes builtin) {
  CharacterMap map;
  // The result is ignored: when no record is found the map stays code page 437.
  apply_book_character_map(directoryFd, builtin, map);
  return map;
}

}  // namespace folian
