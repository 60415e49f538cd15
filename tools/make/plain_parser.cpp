#include "plain_parser.h"

#include <array>

#include "block_list.h"
#include "chapter_grouping.h"
#include "markup_parser.h"
#include "utf8.h"

namespace folian::make {

namespace {

struct PlainParagraph {
  std::vector<const SourceLine*> lines;
  int blankBefore = 0;
  bool heading = false;
  std::size_t length = 0;
};

bool is_space(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\u00A0';
}
bool is_upper(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}
bool is_lower(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7);
}

std::u32string_view trim(std::u32string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::u32string lower_ascii(std::u32string_view s) {
  std::u32string out(s);
  for (char32_t& c : out) {
    if (c >= U'A' && c <= U'Z') c += 0x20;
  }
  return out;
}

bool is_roman(std::u32string_view s) {
  if (!s.empty() && s.back() == U'.') s.remove_suffix(1);
  if (s.empty() || s.size() > 9) return false;
  for (const char32_t c : s) {
    if (std::u32string_view(U"IVXLCDM").find(c) == std::u32string_view::npos) return false;
  }
  return true;
}

bool is_number_word(std::u32string_view word) {
  static constexpr std::array<std::u32string_view, 40> words = {
      U"one",       U"two",      U"three",    U"four",   U"five",     U"six",      U"seven",   U"eight",
      U"nine",      U"ten",      U"eleven",   U"twelve", U"thirteen", U"fourteen", U"fifteen", U"sixteen",
      U"seventeen", U"eighteen", U"nineteen", U"twenty", U"thirty",   U"forty",    U"fifty",   U"first",
      U"second",    U"third",    U"fourth",   U"fifth",  U"sixth",    U"seventh",  U"eighth",  U"ninth",
      U"tenth",     U"eleventh", U"twelfth",  U"last",   U"the",      U"a",        U"an",      U"final"};
  std::u32string w = lower_ascii(word);
  while (!w.empty() && (w.back() == U'.' || w.back() == U':')) w.pop_back();
  const std::size_t dash = w.find(U'-');
  if (dash != std::u32string::npos) w = w.substr(0, dash);
  for (const auto& n : words) {
    if (w == n) return true;
  }
  return false;
}

bool is_number(std::u32string_view word) {
  std::u32string_view w = word;
  while (!w.empty() && (w.back() == U'.' || w.back() == U':')) w.remove_suffix(1);
  if (w.empty()) return false;
  bool digits = true;
  for (const char32_t c : w) digits = digits && c >= U'0' && c <= U'9';
  return digits || is_roman(w) || is_number_word(w);
}

std::vector<std::u32string_view> words_of(std::u32string_view s) {
  std::vector<std::u32string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

bool keyword_heading(const std::vector<std::u32string_view>& words) {
  static constexpr std::array<std::u32string_view, 15> keywords = {
      U"chapter", U"book", U"part",  U"psalm", U"stave",  U"canto",     U"letter", U"section",
      U"volume",  U"act",  U"scene", U"story", U"sonnet", U"adventure", U"lecture"};
  if (words.size() < 2 || !is_upper(words[0][0])) return false;
  const std::u32string first = lower_ascii(words[0]);
  for (const auto& k : keywords) {
    if (first == k) return is_number(words[1]);
  }
  return false;
}

bool roman_heading(const std::vector<std::u32string_view>& words) {
  if (words.empty() || !is_roman(words[0])) return false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    for (const char32_t c : words[i]) {
      if (is_lower(c)) return false;
    }
  }
  return words.size() == 1 || words[0].back() == U'.';
}

bool capitals_heading(std::u32string_view line, int blankLinesBefore) {
  if (blankLinesBefore < 2 || line.size() > 50 || is_space(line[0]) ||
      !(line[0] >= U'A' && line[0] <= U'Z')) {
    return false;
  }
  int letters = 0;
  for (const char32_t c : line) {
    if (is_lower(c)) return false;
    letters += is_upper(c) ? 1 : 0;
  }
  return letters >= 3;
}

}  // namespace

bool is_chapter_heading(std::u32string_view line, int blankLinesBefore) {
  const std::u32string_view t = trim(line);
  if (t.empty() || t.size() > 60) return false;
  const std::vector<std::u32string_view> words = words_of(t);
  return keyword_heading(words) || roman_heading(words) || capitals_heading(line, blankLinesBefore);
}

namespace {

std::vector<PlainParagraph> split_paragraphs(const std::vector<SourceLine>& lines) {
  std::vector<PlainParagraph> paragraphs;
  int blanks = 0;
  bool open = false;
  for (const SourceLine& line : lines) {
    if (trim(line.text).empty()) {
      ++blanks;
      open = false;
      continue;
    }
    if (!open) {
      paragraphs.emplace_back();
      paragraphs.back().blankBefore = blanks;
      open = true;
    }
    blanks = 0;
    paragraphs.back().lines.push_back(&line);
    paragraphs.back().length += trim(line.text).size() + 1;
  }
  for (PlainParagraph& p : paragraphs) {
    p.heading = p.lines.size() == 1 && is_chapter_heading(p.lines[0]->text, p.blankBefore);
  }
  return paragraphs;
}

// Paragraphs whose lines (all but the last) are short keep their lines: verse,
// addresses, tables of contents.
bool keeps_lines(const PlainParagraph& p) {
  if (p.lines.size() < 2) return false;
  for (std::size_t i = 0; i + 1 < p.lines.size(); ++i) {
    if (trim(p.lines[i]->text).size() > 55) return false;
  }
  return true;
}

void add_characters(std::u32string_view text, int line, int firstColumn, std::vector<Piece>& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i] == U'\t' ? U' ' : text[i];
    out.push_back(character_piece(c, line, firstColumn + static_cast<int>(i)));
  }
}

int column_of(const SourceLine& line, std::u32string_view part) {
  return static_cast<int>(part.data() - line.text.data()) + 1;
}

void paragraph_blocks(const PlainParagraph& p, bool sectionStart, std::vector<Block>& blocks) {
  Block b;
  b.line = p.lines[0]->number;
  if (p.heading) {
    if (!sectionStart) blocks.push_back(Block{BlockKind::Blank, {}, false, false, {}, b.line});
    b.kind = BlockKind::Centred;
    const std::u32string_view t = trim(p.lines[0]->text);
    add_characters(t, b.line, column_of(*p.lines[0], t), b.content);
    blocks.push_back(std::move(b));
    blocks.push_back(Block{BlockKind::Blank, {}, false, false, {}, b.line});
    return;
  }
  const bool kept = keeps_lines(p);
  b.kind = kept ? BlockKind::Lines : BlockKind::Paragraph;
  for (const SourceLine* line : p.lines) {
    std::u32string_view t = line->text;
    while (!t.empty() && is_space(t.back())) t.remove_suffix(1);
    if (!kept) {
      t = trim(t);
      if (!b.content.empty()) b.content.push_back(character_piece(U' ', line->number, 0));
    }
    add_characters(t, line->number, column_of(*line, t), b.content);
    if (kept) b.content.push_back(control_piece(ctl::LineEnd, line->number, 0));
  }
  blocks.push_back(std::move(b));
}

std::u32string shorten(std::u32string_view text, std::size_t limit) {
  text = trim(text);
  if (text.size() <= limit) return std::u32string(text);
  std::size_t cut = text.rfind(U' ', limit);
  if (cut == std::u32string_view::npos || cut < limit / 2) cut = limit;
  return std::u32string(trim(text.substr(0, cut)));
}

std::u32string unit_title(const std::vector<PlainParagraph>& paragraphs, std::size_t start) {
  if (!paragraphs[start].heading) return shorten(paragraphs[start].lines[0]->text, 40);
  std::u32string title(trim(paragraphs[start].lines[0]->text));
  if (start + 1 < paragraphs.size() && paragraphs[start + 1].heading) {
    const std::u32string joined = title + U", " + std::u32string(trim(paragraphs[start + 1].lines[0]->text));
    if (joined.size() <= 40) return joined;
  }
  return shorten(title, 40);
}

std::u32string chapter_title(const std::vector<PlainParagraph>& paragraphs,
                             const std::vector<std::size_t>& units, std::size_t from, std::size_t to) {
  std::u32string first = unit_title(paragraphs, from);
  std::size_t lastUnit = from;
  for (const std::size_t u : units) {
    if (u > from && u < to && paragraphs[u].heading) lastUnit = u;
  }
  if (lastUnit != from) {
    const std::u32string joined = first + U" - " + unit_title(paragraphs, lastUnit);
    if (joined.size() <= 40) return joined;
  }
  return first;
}

// A heading right after another heading belongs to the same unit.
std::vector<std::size_t> unit_starts(const std::vector<PlainParagraph>& paragraphs) {
  std::vector<std::size_t> units{0};
  for (std::size_t i = 1; i < paragraphs.size(); ++i) {
    if (paragraphs[i].heading && !paragraphs[i - 1].heading) units.push_back(i);
  }
  return units;
}

void detect_title_lines(const std::vector<PlainParagraph>& paragraphs, const PlainOptions& options,
                        BookSource& book) {
  const auto set = [](const std::optional<std::string>& given, std::u32string& field) {
    if (given) field = from_utf8_lossy(*given);
  };
  if (!paragraphs.empty()) book.title = shorten(paragraphs[0].lines[0]->text, 37);
  for (std::size_t i = 0; i < paragraphs.size() && i < 10; ++i) {
    for (const SourceLine* line : paragraphs[i].lines) {
      const std::u32string_view t = trim(line->text);
      if (t.size() > 3 && (t.substr(0, 3) == U"by " || t.substr(0, 3) == U"By ")) {
        if (book.author.empty()) book.author = shorten(t.substr(3), 18);
      }
    }
  }
  book.copyright = from_utf8_lossy(PlainCopyrightLine);
  set(options.title, book.title);
  set(options.author, book.author);
  set(options.years, book.years);
  set(options.copyright, book.copyright);
}

}  // namespace

bool parse_plain_book(std::string_view utf8, const PlainOptions& options, std::string_view helpText,
                      BookSource& book, std::string& error) {
  std::vector<SourceLine> lines;
  if (!decode_lines(utf8, lines, error)) return false;
  const std::vector<PlainParagraph> paragraphs = split_paragraphs(lines);
  detect_title_lines(paragraphs, options, book);
  std::string helpError;
  if (!parse_markup_section(helpText, book, helpError)) {
    error = "help section: " + helpError;
    return false;
  }
  GroupingInput input;
  for (const PlainParagraph& p : paragraphs) input.paragraphLength.push_back(p.length);
  input.unitStart = unit_starts(paragraphs);
  Grouping grouping;
  if (!group_chapters(input, grouping, error)) return false;
  std::vector<Block> blocks;
  std::size_t chapter = 0, section = 0;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    const bool sectionStart = section < grouping.sectionStart.size() && grouping.sectionStart[section] == i;
    if (sectionStart) {
      Block b;
      b.line = paragraphs[i].lines[0]->number;
      if (chapter < grouping.chapterStart.size() && grouping.chapterStart[chapter] == i) {
        b.kind = BlockKind::ChapterStart;
        const std::size_t end = chapter + 1 < grouping.chapterStart.size()
                                    ? grouping.chapterStart[chapter + 1]
                                    : paragraphs.size();
        b.chapter.title = chapter_title(paragraphs, input.unitStart, i, end);
        ++chapter;
      } else {
        b.kind = BlockKind::SectionBreak;
      }
      blocks.push_back(std::move(b));
      ++section;
    }
    paragraph_blocks(paragraphs[i], sectionStart, blocks);
  }
  emit_sections(blocks, book);
  return true;
}

}  // namespace folian::make
