/*
 * Shortens title-screen lines that are too long and records a warning for each one. fit_title_line
 * trims the text and measures it in code points. A line over the limit is handed to
 * shorten_at_word. fit_author first strips '_' and '*'. It then drops the part after a comma and
 * turns the given names into initials. When that still does not fit, it falls back to
 * fit_title_line on the whole stripped name.
 */
#include "title_fit.h"

#include "folian_limits.h"
#include "heading_finder.h"
#include "text_spaces.h"
#include "utf8.h"

namespace folian::make {

namespace {

// Wraps the text in curly quotes, U+201C and U+201D, for warning messages.
std::u32string in_quotes(std::u32string_view text) {
  return U"\u201C" + std::u32string(text) + U"\u201D";
}

}  // namespace

std::u32string fit_title_line(std::u32string_view text, std::size_t limit, const char* what,
                              std::vector<std::string>& warnings) {
  text = trim(text);
  if (text.size() <= limit) return std::u32string(text);
  const std::u32string shortened = shorten_at_word(text, limit);
  warnings.push_back(std::string(what) + " " + to_utf8(in_quotes(text)) + " has " +
                     std::to_string(text.size()) + " characters and " + std::to_string(limit) +
                     " fit on the title screen; shortened to " + to_utf8(in_quotes(shortened)));
  return shortened;
}

// An author's name that is too long loses what follows a comma ("Knt."),
// then keeps its last name whole with the names before it as initials
// ("R. L. Stevenson"), before anything is cut.
std::u32string fit_author(std::u32string_view given, std::vector<std::string>& warnings) {
  std::u32string name;
  for (const char32_t c : trim(given)) {
    if (c != U'_' && c != U'*') name.push_back(c);
  }
  if (name.size() <= AuthorLineChars) return name;
  // With no comma, find gives npos and the whole name is kept.
  const std::u32string_view beforeComma = trim(std::u32string_view(name).substr(0, name.find(U',')));
  std::vector<std::u32string> words;
  std::size_t i = 0;
  while (i < beforeComma.size()) {
    while (i < beforeComma.size() && is_space(beforeComma[i])) ++i;
    const std::size_t start = i;
    while (i < beforeComma.size() && !is_space(beforeComma[i])) ++i;
    if (i > start) words.emplace_back(beforeComma.substr(start, i - start));
  }
  std::u32string shortened(beforeComma);
  // The continue turns all given names into initials before the single rebuild at the next-to-last
  // word. "Robert Louis Stevenson" has 22 characters; it becomes "R." and "L." and then "R. L.
  // Stevenson", which has 15. A one-word name never enters the loop. A name that already fits once
  // the comma part is gone is kept as it is.
  for (std::size_t w = 0; shortened.size() > AuthorLineChars && w + 1 < words.size(); ++w) {
    words[w] = words[w].substr(0, 1) + U".";
    if (w + 2 < words.size()) continue;  // every given name becomes an initial
    shortened.clear();
    for (const std::u32string& word : words) shortened += (shortened.empty() ? U"" : U" ") + word;
  }
  // Empty when the name starts with a comma; the fallback then cuts the full name, including the
  // comma part.
  if (shortened.empty() || shortened.size() > AuthorLineChars)
    return fit_title_line(name, AuthorLineChars, "the author", warnings);
  warnings.push_back("the author " + to_utf8(in_quotes(name)) + " has " + std::to_string(name.size()) +
                     " characters and " + std::to_string(AuthorLineChars) +
                     " fit on the title screen; shortened to " + to_utf8(in_quotes(shortened)));
  return shortened;
}

}  // namespace folian::make
