// The Unicode character that a host shows for each of the 256 character codes.
//
// The book's font replaces some code page 437 glyphs with its own letters; the
// book's data file (FOLIAN.BKI) names the Unicode character of each code.
// Without it the codes are shown as code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "book/builtin_book.h"
#include "platform/text_encoding.h"

namespace folian {

class CharacterMap {
 public:
  CharacterMap();  // code page 437
  char32_t operator[](std::uint8_t code) const { return unicode_[code]; }
  // Every code's character: what the machine's text output is written in.
  const TextCharacters& characters() const { return unicode_; }
  void set(std::uint8_t code, char32_t unicode);
  // The bytes that show a code (UTF-8, at most 4), kept ready for the renderers.
  const char* utf8(std::uint8_t code) const { return utf8_[code].data(); }
  // Shows a code with other bytes (one character of another charset, at most 4).
  void set_shown_bytes(std::uint8_t code, const std::string& bytes);
  // The code a typed or pasted character stands for: printable ASCII as
  // itself (it is a key), anything else the code the map shows it with; false
  // when the map has no code for it.
  bool code_of(char32_t unicode, std::uint8_t& code) const;
  // The map of the book in the directory: its FOLIAN.BKI, else the reader's
  // built-in copy of it (size 0: none), else code page 437.
  static CharacterMap for_book(int directoryFd, BuiltinBytes builtin);

 private:
  void refresh(std::uint8_t code);
  TextCharacters unicode_{};
  std::array<std::array<char, 5>, 256> utf8_{};
};

// The code page 437 character of each code (0 shows as a space).
char32_t cp437_unicode(std::uint8_t code);
// The code page 437 code of a Unicode character, as a keyboard types it.
bool cp437_code(char32_t unicode, std::uint8_t& code);
void append_utf8(std::string& out, char32_t unicode);

}  // namespace folian
