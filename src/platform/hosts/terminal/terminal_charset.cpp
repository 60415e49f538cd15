#include "platform/hosts/terminal/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstring>

namespace folian {

namespace {

// What stands for a character no transliteration gives: the line-drawing
// and block characters the reader draws its boxes and bars with.
char shape_of(char32_t unicode) {
  if (unicode == 0x2550) return '=';
  if (unicode == 0x2500 || unicode == 0x2501) return '-';
  if (unicode == 0x2502 || unicode == 0x2503 || unicode == 0x2551) return '|';
  if (unicode >= 0x2500 && unicode <= 0x257F) return '+';
  if (unicode >= 0x2580 && unicode <= 0x259F) return '#';
  return '?';
}

// One character of the charset for one UTF-8 character, or empty.
std::string converted(iconv_t converter, const char* utf8) {
  char in[8];
  std::strncpy(in, utf8, sizeof in - 1);
  in[sizeof in - 1] = 0;
  char out[16];
  char* inPointer = in;
  std::size_t inLeft = std::strlen(in);
  char* outPointer = out;
  std::size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return {};
  if (iconv(converter, nullptr, nullptr, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return {};
  const std::size_t length = static_cast<std::size_t>(outPointer - out);
  if (length == 0) return {};
  // A transliteration of several characters ("--" for a dash, "ss") keeps
  // its first: every code fills one cell.
  const auto first = static_cast<unsigned char>(out[0]);
  if (first < 0x80) return std::string(1, out[0]);
  return std::string(out, length);
}

}  // namespace

std::string locale_charset() {
  locale_t chosen = newlocale(LC_CTYPE_MASK, "", nullptr);
  if (chosen == nullptr) return "ANSI_X3.4-1968";  // a locale the system lacks: the C locale's
  const std::string charset = nl_langinfo_l(CODESET, chosen);
  freelocale(chosen);
  return charset;
}

bool is_utf8_charset(const std::string& charset) {
  return strcasecmp(charset.c_str(), "UTF-8") == 0 || strcasecmp(charset.c_str(), "UTF8") == 0;
}

CharacterMap shown_in_charset(const CharacterMap& map, const std::string& charset) {
  CharacterMap shown = map;
  if (is_utf8_charset(charset)) return shown;
  // Transliterations come from the locale in force; the C locale has few, so
  // C.UTF-8's are used where the system has it (é as e, not ?).
  locale_t rich = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  locale_t previous = rich != nullptr ? uselocale(rich) : nullptr;
  const iconv_t converter = iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8");
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    std::string bytes;
    if (converter != reinterpret_cast<iconv_t>(-1)) bytes = converted(converter, map.utf8(c));
    const bool question = bytes == "?" && std::strcmp(map.utf8(c), "?") != 0;
    if (bytes.empty() || question) bytes = std::string(1, shape_of(map[c]));
    shown.set_shown_bytes(c, bytes);
  }
  if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
  if (rich != nullptr) {
    uselocale(previous);
    freelocale(rich);
  }
  return shown;
}

}  // namespace folian
