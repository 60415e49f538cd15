/*
 * Turns plain text into the book's blocks, or into an outline for splitting it into volumes. Both
 * entry points first strip the Gutenberg parts with split_gutenberg, decode the body into
 * SourceLines and group them with split_paragraphs. Heading detection runs over copies of the
 * paragraphs, and find_units then marks each paragraph with its heading and chooses the chapter
 * units. parse_plain_book passes paragraph lengths and unit starts to group_chapters, then walks
 * the paragraphs in step with the grouping's section and chapter starts and emits blocks. A
 * PlainParagraph points into the SourceLine vector, so those lines must stay alive and unmoved
 * while any paragraph is in use.
 */
#include "plain_parser.h"

#include <algorithm>
#include <regex>

#include "block_list.h"
#include "chapter_grouping.h"
#include "folian_limits.h"
#include "gutenberg_text.h"
#include "heading_finder.h"
#include "markup_parser.h"
#include "text_spaces.h"
#include "title_fit.h"
#include "utf8.h"

namespace folian::make {

namespace {

// A run of non-blank source lines, held as pointers into the caller's SourceLine vector; `length`
// is what group_chapters weighs.
struct PlainParagraph {
  std::vector<const SourceLine*> lines;
  // Blank lines before the first line: folded blanks carried on SourceLine::blankBefore plus lines
  // that are empty once trimmed.
  int blankBefore = 0;
  std::size_t length = 0;
  int heading = -1;  // index of the heading this paragraph belongs to
  // Set only on the first paragraph of a heading, which may span several paragraphs; it decides
  // where the blank line before a heading goes.
  bool headingStart = false;
};

// A paragraph ends at a line with blanks before it or at a line that trims to nothing. A line that
// matches the chapter pattern opens a paragraph of its own, and the next line opens another. For
// example, "CHAPTER I" directly above "It was night" gives two paragraphs.
std::vector<PlainParagraph> split_paragraphs(const std::vector<SourceLine>& lines,
                                             const std::optional<std::regex>& pattern) {
  std::vector<PlainParagraph> paragraphs;
  int blanks = 0;
  bool open = false;
  for (const SourceLine& line : lines) {
    // Blanks add up over consecutive blank lines, so blankBefore records the whole gap.
    blanks += line.blankBefore;
    if (line.blankBefore > 0) open = false;
    if (trim(line.text).empty()) {
      ++blanks;
      open = false;
      continue;
    }
    // With a chapter pattern a matching line stands alone, whatever surrounds it.
    const bool alone = pattern && std::regex_search(to_utf8(trim(line.text)), *pattern);
    if (!open || alone) {
      paragraphs.emplace_back();
      paragraphs.back().blankBefore = blanks;
      // After a standalone line `open` stays false, so the next non-blank line starts a new
      // paragraph.
      open = !alone;
    }
    // Reset after every line, so only the gap before a paragraph's first line is recorded.
    blanks = 0;
    paragraphs.back().lines.push_back(&line);
    // The +1 counts the space or line end that joins this line to the next.
    paragraphs.back().length += trim(line.text).size() + 1;
  }
  // "CHAPTER IV" with the text straight below it: the heading stands alone.
  // (Two lines can be one heading over two lines, so only longer paragraphs.)
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    PlainParagraph& para = paragraphs[p];
    // At least three lines are needed, and only the first line is tested with is_keyword_heading.
    if (para.lines.size() < 3 || !is_keyword_heading(para.lines[0]->text)) continue;
    PlainParagraph rest;
    rest.lines.assign(para.lines.begin() + 1, para.lines.end());
    // Worked example: trimmed lines of 10, 40 and 30 give a length of 83; rest gets 83 - 10 - 1 =
    // 72 and para keeps 11.
    rest.length = para.length - trim(para.lines[0]->text).size() - 1;
    para.lines.resize(1);
    para.length -= rest.length;
    // Inserted right after p, so the next pass tests `rest` itself; it splits again if it also
    // begins with a keyword heading and still has three lines or more.
    paragraphs.insert(paragraphs.begin() + static_cast<std::ptrdiff_t>(p) + 1, std::move(rest));
  }
  return paragraphs;
}

// Paragraphs whose lines (all but the last) are short keep their lines: verse,
// addresses, tables of contents.
bool keeps_lines(const PlainParagraph& p) {
  // A single line never counts as kept lines.
  if (p.lines.size() < 2) return false;
  for (std::size_t i = 0; i + 1 < p.lines.size(); ++i) {
    // The last line is never tested, so a long closing line still counts; the limit applies to
    // trimmed length.
    if (trim(p.lines[i]->text).size() > 55) return false;
  }
  return true;
}

// A line of one repeated sign: dashes, underscores or equals signs draw a
// rule, asterisks the ornament line.
std::optional<BlockKind> rule_line(const PlainParagraph& p) {
  // Spaces are skipped, so "- - -" qualifies. Every other sign must be the same one from the set,
  // and at least three are needed: "***" gives Ornament, "---" gives Rule, and "-=-" or "**" give
  // nothing.
  if (p.lines.size() != 1) return std::nullopt;
  const std::u32string_view t = trim(p.lines[0]->text);
  char32_t sign = 0;
  int count = 0;
  for (const char32_t c : t) {
    if (is_space(c)) continue;
    if (std::u32string_view(U"-_=~*\u2014\u2013").find(c) == std::u32string_view::npos) return std::nullopt;
    if (sign != 0 && c != sign) return std::nullopt;
    sign = c;
    ++count;
  }
  if (count < 3) return std::nullopt;
  return sign == U'*' ? BlockKind::Ornament : BlockKind::Rule;
}

// Emphasis marks of plain text: an underscore or asterisk that opens at the
// start of a word and one of the same sign that closes at the end of a word,
// within one paragraph, become the italics switch. Unpaired signs stay.
bool opens_after(char32_t c) {
  // 0 stands for the paragraph's start or for a non-character piece, and counts as a word
  // boundary.
  return c == 0 || is_space(c) ||
         std::u32string_view(U"([{\"'\u201C\u2018\u2014-").find(c) != std::u32string_view::npos;
}
bool closes_before(char32_t c) {
  return c == 0 || is_space(c) ||
         std::u32string_view(U".,;:!?)]}\"'\u201D\u2019\u2014-").find(c) != std::u32string_view::npos;
}

void mark_emphasis(std::vector<Piece>& pieces) {
  // Past the end or on a control piece this yields 0, which the boundary tests treat like a space.
  const auto scalar_at = [&](std::size_t i) -> char32_t {
    return i < pieces.size() && pieces[i].kind == PieceKind::Character ? pieces[i].scalar : 0;
  };
  // One pending opener for each sign, so underscores and asterisks pair on their own; a later
  // opener of the same sign replaces a pending one.
  std::size_t open[2] = {SIZE_MAX, SIZE_MAX};  // '_' and '*'
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const char32_t c = scalar_at(i);
    if (c != U'_' && c != U'*') continue;
    const int k = c == U'_' ? 0 : 1;
    const char32_t before = i == 0 ? 0 : scalar_at(i - 1), after = scalar_at(i + 1);
    // Closing is tried before opening, so a sign that could do either closes the pending one. For
    // "_word_", index 0 opens (before 0, after 'w') and index 5 closes (before 'd', after 0). A
    // sign right after the same sign cannot close, so "__" never pairs with itself.
    if (open[k] != SIZE_MAX && before != 0 && !is_space(before) && before != c && closes_before(after)) {
      // Both sign pieces are replaced in place by italics switches that keep their source
      // positions.
      pieces[open[k]] = control_piece(ctl::Italics, pieces[open[k]].line, pieces[open[k]].column);
      pieces[i] = control_piece(ctl::Italics, pieces[i].line, pieces[i].column);
      open[k] = SIZE_MAX;
    } else if (opens_after(before) && after != 0 && !is_space(after) && after != c) {
      open[k] = i;
    }
  }
}

void add_characters(std::u32string_view text, int line, int firstColumn, std::vector<Piece>& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A tab becomes one space; columns still advance by one scalar per piece.
    const char32_t c = text[i] == U'\t' ? U' ' : text[i];
    out.push_back(character_piece(c, line, firstColumn + static_cast<int>(i)));
  }
}

int column_of(const SourceLine& line, std::u32string_view part) {
  // `part` must be a view into line.text (as trim returns), or this pointer difference is
  // meaningless; columns count from 1.
  return static_cast<int>(part.data() - line.text.data()) + 1;
}

// The rule test comes first, so a one-line rule becomes a Rule or Ornament even inside a heading.
// A heading paragraph gives one centred block per line, followed by a blank. Any other paragraph
// gives one Lines or Paragraph block.
void paragraph_blocks(const PlainParagraph& p, bool sectionStart, std::vector<Block>& blocks) {
  Block b;
  b.line = p.lines[0]->number;
  if (const auto rule = rule_line(p)) {
    b.kind = *rule;
    blocks.push_back(std::move(b));
    return;
  }
  if (p.heading >= 0) {
    // A section start already separates the heading from the text before it, so the leading blank
    // is added only elsewhere.
    if (p.headingStart && !sectionStart)
      blocks.push_back(Block{BlockKind::Blank, {}, false, false, {}, b.line});
    for (const SourceLine* line : p.lines) {
      Block c;
      c.kind = BlockKind::Centred;
      c.line = line->number;
      const std::u32string_view t = trim(line->text);
      add_characters(t, c.line, column_of(*line, t), c.content);
      mark_emphasis(c.content);
      blocks.push_back(std::move(c));
    }
    blocks.push_back(Block{BlockKind::Blank, {}, false, false, {}, b.line});
    return;
  }
  const bool kept = keeps_lines(p);
  b.kind = kept ? BlockKind::Lines : BlockKind::Paragraph;
  // An upper bound: untrimmed line sizes plus one joiner or LineEnd per line.
  std::size_t pieces = 0;  // a space or line end a line
  for (const SourceLine* line : p.lines) pieces += line->text.size() + 1;
  b.content.reserve(pieces);
  for (const SourceLine* line : p.lines) {
    std::u32string_view t = line->text;
    while (!t.empty() && is_space(t.back())) t.remove_suffix(1);
    if (!kept) {
      t = trim(t);
      // The joining space has no place in the source, so it gets column 0.
      if (!b.content.empty()) b.content.push_back(character_piece(U' ', line->number, 0));
    }
    add_characters(t, line->number, column_of(*line, t), b.content);
    // Every kept line, the last one too, ends with a LineEnd.
    if (kept) b.content.push_back(control_piece(ctl::LineEnd, line->number, 0));
  }
  // Emphasis pairs across the whole block, so an italic span may cross source lines.
  mark_emphasis(b.content);
  blocks.push_back(std::move(b));
}

struct TitleLines {
  std::u32string title, author, years, copyright;
};

TitleLines find_title_lines(const std::vector<PlainParagraph>& paragraphs, const GutenbergParts& gutenberg,
                            const PlainOptions& options) {
  TitleLines t;
  if (!gutenberg.title.empty()) t.title = from_utf8_lossy(gutenberg.title);
  if (!gutenberg.author.empty()) t.author = from_utf8_lossy(gutenberg.author);
  if (t.title.empty() && !paragraphs.empty()) t.title = std::u32string(trim(paragraphs[0].lines[0]->text));
  // The outer loop stops after the paragraph that gave an author; the inner test keeps that
  // paragraph's first "by" line.
  for (std::size_t i = 0; i < paragraphs.size() && i < 10 && t.author.empty(); ++i) {
    for (const SourceLine* line : paragraphs[i].lines) {
      const std::u32string_view l = trim(line->text);
      // size() > 3 makes sure a name follows "by ".
      if (l.size() > 3 && (l.substr(0, 3) == U"by " || l.substr(0, 3) == U"By ") && t.author.empty()) {
        t.author = std::u32string(l.substr(3));
      }
    }
  }
  if (options.title) t.title = from_utf8_lossy(*options.title);
  if (options.author) t.author = from_utf8_lossy(*options.author);
  t.years = from_utf8_lossy(options.years ? *options.years : gutenberg.years);
  t.copyright = from_utf8_lossy(gutenberg.publicDomain ? GutenbergCopyrightLine : PlainCopyrightLine);
  if (options.copyright) t.copyright = from_utf8_lossy(*options.copyright);
  return t;
}

void detect_title_lines(const std::vector<PlainParagraph>& paragraphs, const GutenbergParts& gutenberg,
                        const PlainOptions& options, BookSource& book) {
  const TitleLines t = find_title_lines(paragraphs, gutenberg, options);
  book.title = fit_title_line(t.title, TitleLineChars, "the title", book.warnings);
  book.author = fit_author(t.author, book.warnings);
  book.years = t.years;
  book.copyright = t.copyright;
}

// Returns nullopt both when there is no pattern and when it fails to compile; callers tell the two
// apart by options.chapterPattern, and `error` is set only on failure.
std::optional<std::regex> chapter_regex(const PlainOptions& options, std::string& error) {
  if (!options.chapterPattern) return std::nullopt;
  try {
    return std::regex(*options.chapterPattern, std::regex::ECMAScript | std::regex::optimize);
  } catch (const std::regex_error& e) {
    error = "the chapter pattern " + *options.chapterPattern + " is not a regular expression: " + e.what();
    return std::nullopt;
  }
}

// Index i of the result matches paragraphs[i], so Heading::paragraph can index `paragraphs`
// directly.
std::vector<TextParagraph> text_paragraphs(const std::vector<PlainParagraph>& paragraphs) {
  std::vector<TextParagraph> text;
  text.reserve(paragraphs.size());
  for (const PlainParagraph& p : paragraphs) {
    TextParagraph t;
    for (const SourceLine* line : p.lines) t.lines.push_back(line->text);
    t.firstLine = p.lines[0]->number;
    t.blankBefore = p.blankBefore;
    text.push_back(std::move(t));
  }
  return text;
}

// The chapters' units: each chapter heading that does not directly follow
// another heading, and the front matter before the first.
struct Units {
  // start, title, heading and line run in parallel, one entry per unit; subHeadings is a separate
  // list.
  std::vector<std::size_t> start;     // paragraph indices
  std::vector<std::u32string> title;  // empty: front matter without a title line
  std::vector<bool> heading;          // the unit begins at a heading
  std::vector<int> line;
  std::vector<std::size_t> subHeadings;  // paragraphs of sub-part headings: good places to split
};

// First labels every paragraph with its heading, then builds a unit from each chapter heading.
// Non-chapter headings become split hints, and a chapter heading directly after another chapter
// heading joins the previous unit.
Units find_units(std::vector<PlainParagraph>& paragraphs, const std::vector<Heading>& headings) {
  Units units;
  for (std::size_t h = 0; h < headings.size(); ++h) {
    for (std::size_t p = headings[h].paragraph; p < headings[h].paragraph + headings[h].paragraphs; ++p)
      paragraphs[p].heading = static_cast<int>(h);
    paragraphs[headings[h].paragraph].headingStart = true;
  }
  for (std::size_t h = 0; h < headings.size(); ++h) {
    const Heading& heading = headings[h];
    if (!heading.chapter) {
      units.subHeadings.push_back(heading.paragraph);
      continue;
    }
    const std::size_t p = heading.paragraph;
    const bool follows =
        p > 0 && paragraphs[p - 1].heading >= 0 && headings[paragraphs[p - 1].heading].chapter;
    if (follows && !units.title.empty()) {
      // "CHAPTER I" then "THE BEGINNING": one unit, one title where both fit.
      const std::u32string joined = units.title.back() + U", " + heading.title;
      // Joined only if it fits and the second heading is not a numeral: "CHAPTER I" and "THE
      // BEGINNING" become "CHAPTER I, THE BEGINNING". Otherwise the first title stays.
      if (joined.size() <= ChapterTitleCharsMax && heading.level != HeadingLevel::Numeral)
        units.title.back() = joined;
      continue;
    }
    units.start.push_back(p);
    units.title.push_back(heading.title);
    units.heading.push_back(true);
    units.line.push_back(heading.line);
  }
  // With no chapter headings at all, this leaves one untitled or first-line-titled unit covering
  // the whole text.
  if (units.start.empty() || units.start[0] != 0) {
    // The front matter: titled by its first line when that stands alone as a
    // short line, like a book's title.
    std::u32string title;
    if (!paragraphs.empty() && paragraphs[0].lines.size() == 1) {
      const std::u32string_view t = trim(paragraphs[0].lines[0]->text);
      // split_paragraphs keeps only non-blank lines, so t is never empty here. A line ending in a
      // comma or semicolon reads as running text, not a title.
      if (t.size() <= 60 && t.back() != U',' && t.back() != U';')
        title = shorten_at_word(t, ChapterTitleCharsMax);
    }
    units.start.insert(units.start.begin(), 0);
    units.title.insert(units.title.begin(), title);
    units.heading.insert(units.heading.begin(), false);
    units.line.insert(units.line.begin(), paragraphs.empty() ? 0 : paragraphs[0].lines[0]->number);
    // A text of exactly 16 headings keeps every one: the front matter joins the first.
    const std::size_t headed = units.start.size() - 1;
    // This holds only when there are exactly ChapterCount headings. The first heading's start is
    // dropped and the front matter's title, heading flag and line are dropped, so the first
    // chapter starts at paragraph 0 under the first heading's title.
    if (headed >= 1 && headed <= ChapterCount && units.start.size() > ChapterCount) {
      units.start.erase(units.start.begin() + 1);
      units.title.erase(units.title.begin());
      units.heading.erase(units.heading.begin());
      units.line.erase(units.line.begin());
      units.start[0] = 0;
    }
  }
  return units;
}

// A chapter's title: its one heading, or the range of its first and last.
std::u32string chapter_title(const Units& units, std::size_t from, std::size_t to) {
  std::vector<std::size_t> in;
  for (std::size_t u = 0; u < units.start.size(); ++u) {
    if (units.start[u] >= from && units.start[u] < to) in.push_back(u);
  }
  if (in.empty() || units.start[in[0]] != from) return {};  // a chapter made to fill the table
  std::vector<std::size_t> headed;
  for (const std::size_t u : in) {
    if (units.heading[u]) headed.push_back(u);
  }
  if (headed.size() <= 1) {
    const std::size_t u = headed.empty() ? in[0] : headed[0];
    return shorten_at_word(units.title[u], ChapterTitleCharsMax);
  }
  return range_title(units.title[headed.front()], units.title[headed.back()], ChapterTitleCharsMax);
}

// The byte offset in `text` of the start of each line, by line number.
std::vector<std::size_t> line_offsets(std::string_view text) {
  // offsets[0] is a placeholder, so offsets[n] is the start of line n. A text ending in '\n' gets
  // one more entry equal to its size.
  std::vector<std::size_t> offsets{0, 0};  // line numbers count from 1
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') offsets.push_back(i + 1);
  }
  return offsets;
}

}  // namespace

// Line numbers are not shifted here, unlike in parse_plain_book, so they stay relative to `body`
// and can index line_offsets(body) directly.
bool outline_plain(std::string_view utf8, const PlainOptions& options, PlainOutline& outline,
                   std::string& error) {
  const GutenbergParts gutenberg = split_gutenberg(utf8);
  std::vector<SourceLine> lines;
  if (!decode_lines(gutenberg.body, lines, error, BlankLines::Fold)) return false;
  const std::optional<std::regex> pattern = chapter_regex(options, error);
  if (options.chapterPattern && !pattern) return false;
  std::vector<PlainParagraph> paragraphs = split_paragraphs(lines, pattern);
  const TitleLines t = find_title_lines(paragraphs, gutenberg, options);
  outline.title = t.title;
  outline.author = t.author;
  outline.years = t.years;
  outline.copyright = t.copyright;
  outline.body = gutenberg.body;
  outline.bodyFirstLine = gutenberg.bodyFirstLine;
  HeadingOptions headingOptions;
  headingOptions.pattern = pattern;
  const Units units = find_units(paragraphs, find_headings(text_paragraphs(paragraphs), headingOptions));
  const std::vector<std::size_t> offsets = line_offsets(gutenberg.body);
  const auto offset_of = [&](std::size_t paragraph) {
    const int line = paragraphs[paragraph].lines[0]->number;
    // A line number past the table falls back to offset 0.
    return static_cast<std::size_t>(line) < offsets.size() ? offsets[static_cast<std::size_t>(line)] : 0;
  };
  // Offset 0 always comes first; a unit starting at paragraph 0 is skipped so 0 does not appear
  // twice.
  outline.chapterOffsets = {0};
  for (const std::size_t start : units.start) {
    if (start > 0) outline.chapterOffsets.push_back(offset_of(start));
  }
  // Paragraph 0 is left out: its start is the start of the body.
  for (std::size_t p = 1; p < paragraphs.size(); ++p) outline.paragraphOffsets.push_back(offset_of(p));
  return true;
}

// The order matters: title lines are set before the help markup is parsed into the same book.
// Headings and units come before grouping, and blocks are built walking paragraphs alongside
// grouping.sectionStart and chapterStart, both taken as ascending paragraph indices.
bool parse_plain_book(std::string_view utf8, const PlainOptions& options, std::string_view helpText,
                      BookSource& book, std::string& error) {
  const GutenbergParts gutenberg = split_gutenberg(utf8);
  std::vector<SourceLine> lines;
  if (!decode_lines(gutenberg.body, lines, error, BlankLines::Fold)) return false;
  for (SourceLine& line : lines) line.number += gutenberg.bodyFirstLine - 1 + options.firstLine - 1;
  const std::optional<std::regex> pattern = chapter_regex(options, error);
  if (options.chapterPattern && !pattern) return false;
  std::vector<PlainParagraph> paragraphs = split_paragraphs(lines, pattern);
  detect_title_lines(paragraphs, gutenberg, options, book);
  std::string helpError;
  if (!parse_markup_section(helpText, book, helpError)) {
    error = "help section: " + helpError;
    return false;
  }
  HeadingOptions headingOptions;
  headingOptions.pattern = pattern;
  const std::vector<Heading> headings = find_headings(text_paragraphs(paragraphs), headingOptions);
  const Units units = find_units(paragraphs, headings);
  GroupingInput input;
  for (const PlainParagraph& p : paragraphs) input.paragraphLength.push_back(p.length);
  input.unitStart = units.start;
  input.splitAt = units.subHeadings;
  Grouping grouping;
  if (!group_chapters(input, grouping, error)) return false;
  std::vector<Block> blocks;
  std::size_t chapter = 0, section = 0;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    // A chapter start is recognised only where a section also starts.
    const bool sectionStart = section < grouping.sectionStart.size() && grouping.sectionStart[section] == i;
    if (sectionStart) {
      Block b;
      b.line = paragraphs[i].lines[0]->number;
      if (chapter < grouping.chapterStart.size() && grouping.chapterStart[chapter] == i) {
        b.kind = BlockKind::ChapterStart;
        // The chapter runs to the next chapter's start or to the end of the text; chapter_title
        // picks its units from that range.
        const std::size_t end = chapter + 1 < grouping.chapterStart.size()
                                    ? grouping.chapterStart[chapter + 1]
                                    : paragraphs.size();
        b.chapter.title = chapter_title(units, i, end);
        b.chapter.line = b.line;
        ++chapter;
      } else {
        b.kind = BlockKind::SectionBreak;
      }
      blocks.push_back(std::move(b));
      ++section;
    }
    // sectionStart stops a heading from getting a second blank before it.
    paragraph_blocks(paragraphs[i], sectionStart, blocks);
  }
  // The blocks hold the whole text now: the lines are let go before the
  // sections are filled, so the text is held at most twice over.
  std::vector<PlainParagraph>().swap(paragraphs);
  // The paragraphs, which point into these lines, were released just before, so no pointer
  // outlives its line.
  std::vector<SourceLine>().swap(lines);
  emit_sections(blocks, book);
  return true;
}

}  // namespace folian::make
