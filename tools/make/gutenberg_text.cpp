/*
 * Splits a Project Gutenberg file into the book's text and the header and licence around it, by
 * scanning the lines for the start and end marker lines. split_gutenberg walks the lines with
 * for_each_line, keeps the first start marker, and stops at the first end marker. It then cuts the
 * body between the two and reads the title, author and a four-digit year from the lines above the
 * start marker. The public-domain flag comes from a case-folded search of everything outside the
 * body. The body is a view into the input, so the input must outlive the result.
 */
#include "gutenberg_text.h"

#include <algorithm>
#include <cctype>

namespace folian::make {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // Folds ASCII only, byte by byte, so the length never changes; the cast to unsigned char keeps
  // UTF-8 bytes above 0x7F out of the negative range that tolower does not accept.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Also drops '\r', so CRLF files match the same way LF files do.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// `what` is a prefix such as "start of th" so that both "START OF THE" and "START OF THIS" match.
// A line with "***" must contain it; a line without asterisks counts only as an end marker.
bool is_marker(std::string_view line, std::string_view what) {
  const std::string l = lower(trim(line));
  if (l.find("project gutenberg") == std::string::npos) return false;
  if (l.rfind("***", 0) == 0 || l.rfind("*** ", 0) == 0) return l.find(what) != std::string::npos;
  // "End of the Project Gutenberg EBook of ..." without the asterisks.
  return what == "end of th" &&
         (l.rfind("end of the project gutenberg", 0) == 0 || l.rfind("end of project gutenberg", 0) == 0);
}

// Every line of `text` with its start offset.
template <typename F>
void for_each_line(std::string_view text, F f) {
  std::size_t at = 0;
  while (at < text.size()) {
    // find gives npos for a last line without '\n'; min turns that into the text's end. A trailing
    // newline makes no empty last call, since `at` then equals the size.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (!f(text.substr(at, end - at), at)) return;
    at = end + 1;
  }
}

// Reads "Key: value" lines; an indented line right after a field is appended to it, so "Title: A
// Tale" over "    of Two Cities" gives "A Tale of Two Cities".
void read_header(std::string_view header, GutenbergParts& parts) {
  std::string* open = nullptr;  // a field whose value goes on in indented lines
  for_each_line(header, [&](std::string_view line, std::size_t) {
    const std::string_view t = trim(line);
    // Indentation is tested on the untrimmed line; a non-empty `t` guarantees line[0] exists.
    if (open != nullptr && !t.empty() && (line[0] == ' ' || line[0] == '\t')) {
      *open += " " + std::string(t);
      return true;
    }
    // A blank or unindented line closes the open field.
    open = nullptr;
    const std::string l = lower(t);
    const auto field = [&](std::string_view key, std::string& into) {
      if (l.rfind(key, 0) != 0) return false;
      // The key is matched on the folded copy but the value is taken from `t`, so its case is
      // kept; the offsets agree because folding keeps the length.
      into = std::string(trim(t.substr(key.size())));
      open = &into;
      return true;
    };
    if (!field("title:", parts.title) && !field("author:", parts.author)) {
      std::string date;
      if (field("original publication:", date) || field("first published:", date)) {
        // `date` is local to this call, so it must not be left open for continuation lines.
        open = nullptr;
        // Takes the first run of four digits: "January 1, 1859" gives "1859", because "1, 1"
        // breaks the first windows.
        for (std::size_t i = 0; i + 4 <= date.size(); ++i) {
          if (std::all_of(date.begin() + static_cast<std::ptrdiff_t>(i),
                          date.begin() + static_cast<std::ptrdiff_t>(i) + 4, ::isdigit)) {
            parts.years = date.substr(i, 4);
            break;
          }
        }
      }
    }
    return true;
  });
}

}  // namespace

GutenbergParts split_gutenberg(std::string_view utf8) {
  GutenbergParts parts;
  parts.body = utf8;
  // Offsets of the start and end marker lines; startEnd is just past the start marker's newline.
  std::size_t start = std::string_view::npos, startEnd = 0, end = std::string_view::npos;
  int line = 1, startLine = 1;
  for_each_line(utf8, [&](std::string_view text, std::size_t at) {
    if (start == std::string_view::npos && is_marker(text, "start of th")) {
      start = at;
      startEnd = std::min(at + text.size() + 1, utf8.size());
      startLine = line + 1;
    } else if (is_marker(text, "end of th")) {
      end = at;
      return false;
    }
    ++line;
    return true;
  });
  // With neither marker, the body is the whole input and `found` stays false.
  if (start == std::string_view::npos && end == std::string_view::npos) return parts;
  parts.found = true;
  const std::size_t bodyStart = start == std::string_view::npos ? 0 : startEnd;
  const std::size_t bodyEnd = end == std::string_view::npos ? utf8.size() : end;
  // With only an end marker the body starts at 0; with only a start marker it runs to the end; an
  // end before bodyStart gives an empty body.
  parts.body = utf8.substr(bodyStart, bodyEnd > bodyStart ? bodyEnd - bodyStart : 0);
  parts.bodyFirstLine = start == std::string_view::npos ? 1 : startLine;
  // Title and author are read only when a start marker bounds the header.
  if (start != std::string_view::npos) read_header(utf8.substr(0, start), parts);
  const std::string outside = lower(utf8.substr(0, bodyStart)) + lower(utf8.substr(bodyEnd));
  parts.publicDomain = outside.find("public domain") != std::string::npos;
  return parts;
}

}  // namespace folian::make
