// The spaces of a plain text's lines (space, tab, no-break space) and a line
// trimmed of them, shared by the plain-text parser, the heading finder and the
// title-screen lines.
#pragma once

#include <string_view>

namespace folian::make {

inline bool is_space(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\u00A0';
}

inline std::u32string_view trim(std::u32string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace folian::make
