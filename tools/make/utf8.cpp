/*
 * Converts between UTF-8 bytes and Unicode scalars, with one strict decoder behind both readers.
 * decode_lines stops at the first bad sequence and reports its line and column. from_utf8_lossy
 * puts U+FFFD for each bad byte and goes on. append_utf8 and to_utf8 encode back, and
 * describe_scalar formats a scalar for messages.
 */
#include "utf8.h"

#include <cstdio>

namespace folian::make {

namespace {

// Decodes one sequence at `pos`; returns the scalar or -1 and moves `pos`.
long decode_one(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned lead = byte(pos);
  int extra = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    // Continuation bytes 0x80-0xBF and leads 0xF8 and above cannot start a sequence; on every
    // failure `pos` is left where it was.
    return -1;
  }
  // All continuation bytes must lie inside the text, so a sequence cut off at the end fails.
  if (pos + static_cast<std::size_t>(extra) >= s.size()) return -1;
  for (int i = 1; i <= extra; ++i) {
    const unsigned b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return -1;
    value = (value << 6) | (b & 0x3F);
  }
  static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 would give 0, below the two-byte minimum 0x80), values past
  // U+10FFFF and surrogates.
  if (value < minimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  pos += static_cast<std::size_t>(extra) + 1;
  return static_cast<long>(value);
}

}  // namespace

bool decode_lines(std::string_view utf8, std::vector<SourceLine>& lines, std::string& error,
                  BlankLines blank) {
  lines.clear();
  std::size_t pos = 0;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  SourceLine line{{}, 1};
  int number = 1, blanks = 0;
  const auto is_blank = [](const std::u32string& text) {
    return text.find_first_not_of(U" \t") == std::u32string::npos;
  };
  while (pos < utf8.size()) {
    const long scalar = decode_one(utf8, pos);
    if (scalar < 0) {
      // The column counts scalars already read on the line, not bytes.
      error = "line " + std::to_string(line.number) + ", column " + std::to_string(line.text.size() + 1) +
              ": the text is not valid UTF-8";
      return false;
    }
    if (scalar == '\n') {
      // Only the CR just before LF is dropped; a lone CR elsewhere stays in the text.
      if (!line.text.empty() && line.text.back() == U'\r') line.text.pop_back();
      if (blank == BlankLines::Fold && is_blank(line.text)) {
        ++blanks;
        line.text.clear();
      } else {
        line.blankBefore = blanks;
        blanks = 0;
        lines.push_back(std::move(line));
        line = SourceLine{};
      }
      // Line numbers advance for folded blank lines too, so they still match the file.
      line.number = ++number;
      continue;
    }
    line.text.push_back(static_cast<char32_t>(scalar));
  }
  // A last line without a newline is kept unless it is empty; text ending in a newline adds no
  // empty last line.
  if (!line.text.empty() && !(blank == BlankLines::Fold && is_blank(line.text))) {
    line.blankBefore = blanks;
    lines.push_back(std::move(line));
  }
  return true;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // For example, U+2014 gives E2 80 94.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) append_utf8(out, c);
  return out;
}

std::u32string from_utf8_lossy(std::string_view utf8) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const long scalar = decode_one(utf8, pos);
    if (scalar < 0) {
      out.push_back(U'\uFFFD');
      // Only the bad byte is skipped, so each invalid byte gives one U+FFFD.
      ++pos;
    } else {
      out.push_back(static_cast<char32_t>(scalar));
    }
  }
  return out;
}

std::string describe_scalar(char32_t scalar) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(scalar));
  std::string text = code;
  // Control characters below U+0020 and DEL get only the code, e.g. "U+000A"; others also show the
  // character, as in "U+0041 'A'".
  if (scalar >= 0x20 && scalar != 0x7F) {
    text += " '";
    append_utf8(text, scalar);
    text += "'";
  }
  return text;
}

}  // namespace folian::make
