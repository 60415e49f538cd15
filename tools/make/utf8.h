// UTF-8 in and out for the book compiler: scalars with their source line and
// column, so that every complaint can point at the character it is about.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folian::make {

struct SourceLine {
  std::u32string text;
  int number = 0;       // 1-based line number in the source file
  int blankBefore = 0;  // with BlankLines::Fold: the blank lines left out before this one
};

// Whether blank lines (nothing but spaces and tabs) are kept as lines or left
// out and counted in the next line's `blankBefore`, which keeps a text of
// many blank lines from costing a line record each.
enum class BlankLines { Keep, Fold };

// Splits UTF-8 text into lines of scalars (LF or CR LF ends a line; a leading
// byte order mark is dropped). Returns false with `error` naming the line and
// column of the first malformed sequence.
bool decode_lines(std::string_view utf8, std::vector<SourceLine>& lines, std::string& error,
                  BlankLines blank = BlankLines::Keep);

void append_utf8(std::string& out, char32_t scalar);
std::string to_utf8(std::u32string_view text);
std::u32string from_utf8_lossy(std::string_view utf8);

std::string describe_scalar(char32_t scalar);  // "U+2014 '—'"

}  // namespace folian::make
