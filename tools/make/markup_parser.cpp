/*
 * Parses the book source form into a BookSource. decode_lines turns the UTF-8 text into numbered
 * lines of code points, read_header takes the leading "Key: value" lines, and a BlockReader groups
 * the rest into blocks (paragraphs, quoted paragraphs, poems, one-line blocks, chapter starts and
 * section breaks) whose content parse_inline turns into Pieces. emit_sections then builds the
 * book's sections from the blocks, the help section first and the body after it. Italics and notes
 * may run across the lines of one block but must close before it ends, and every error begins
 * "line L, column C: " with 1-based positions.
 */
#include "markup_parser.h"

#include "block_list.h"
#include "text_file.h"
#include "utf8.h"

namespace folian::make {

namespace {

std::string where(int line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

bool is_blank(std::u32string_view s) {
  for (const char32_t c : s) {
    if (c != U' ' && c != U'\t') return false;
  }
  return true;
}

std::u32string_view trim(std::u32string_view s) {
  while (!s.empty() && (s.front() == U' ' || s.front() == U'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == U' ' || s.back() == U'\t')) s.remove_suffix(1);
  return s;
}

bool starts_with(std::u32string_view s, std::u32string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Inline markup inside one block: italics, notes, page references, the
// four-cell space and backslash escapes.
struct InlineState {
  bool italics = false;
  int italicsLine = 0, italicsColumn = 0;
  bool noteOpen = false;
  int noteLine = 0, noteColumn = 0;
};

// Removes the spaces before a closing ']', mirroring the spaces skipped after "[^".
void drop_trailing_spaces(std::vector<Piece>& out) {
  while (!out.empty() && out.back().kind == PieceKind::Character && out.back().scalar == U' ') out.pop_back();
}

// Handles "{...}" at `i`; returns the index after it, or `i` when it is not markup.
std::size_t parse_brace(std::u32string_view text, std::size_t i, int line, std::vector<Piece>& out,
                        std::string& error) {
  const std::size_t close = text.find(U'}', i);
  if (close == std::u32string_view::npos) return i;
  const std::u32string_view inner = text.substr(i + 1, close - i - 1);
  const int column = static_cast<int>(i) + 1;
  if (inner == U"quad") {
    out.push_back(control_piece(ctl::FourCellSpace, line, column));
    return close + 1;
  }
  if (!starts_with(inner, U"p.")) return i;
  const std::u32string_view number = trim(inner.substr(2));
  if (number.empty()) {
    error = where(line, column) + "a page reference without a number";
    return std::u32string_view::npos;
  }
  out.push_back(control_piece(ctl::PageReference, line, column));
  out.push_back(page_number_piece(number.size(), line, column + 1));
  for (const char32_t c : number) out.push_back(character_piece(c, line, column + 1));
  return close + 1;
}

// Fails only on a nested note or a bad page reference. A backslash takes the next character
// literally, but a backslash that comes last stays as it is; '*' toggles italics, using one
// control piece for both opening and closing; ']' closes a note only when one is open and is
// otherwise plain text.
bool parse_inline(std::u32string_view text, int line, int firstColumn, InlineState& state,
                  std::vector<Piece>& out, std::string& error) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    const int column = firstColumn + static_cast<int>(i);
    if (c == U'\\' && i + 1 < text.size()) {
      ++i;
      out.push_back(character_piece(text[i] == U'\t' ? U' ' : text[i], line, column + 1));
    } else if (c == U'*') {
      state.italics = !state.italics;
      state.italicsLine = line;
      state.italicsColumn = column;
      out.push_back(control_piece(ctl::Italics, line, column));
    } else if (c == U'[' && i + 1 < text.size() && text[i + 1] == U'^') {
      if (state.noteOpen) {
        error = where(line, column) + "a note inside a note";
        return false;
      }
      state.noteOpen = true;
      state.noteLine = line;
      state.noteColumn = column;
      out.push_back(control_piece(ctl::Note, line, column));
      ++i;
      while (i + 1 < text.size() && text[i + 1] == U' ') ++i;
    } else if (c == U']' && state.noteOpen) {
      drop_trailing_spaces(out);
      state.noteOpen = false;
      out.push_back(control_piece(ctl::Note, line, column));
    } else if (c == U'{') {
      // When the brace was markup, i becomes the index of its '}', so the loop's ++i lands just
      // after it.
      const std::size_t next = parse_brace(text.substr(0), i, line, out, error);
      if (next == std::u32string_view::npos) return false;
      if (next == i) {
        out.push_back(character_piece(c, line, column));
      } else {
        i = next - 1;
      }
    } else {
      out.push_back(character_piece(c == U'\t' ? U' ' : c, line, column));
    }
  }
  return true;
}

bool check_closed(const InlineState& state, std::string& error) {
  if (state.noteOpen) {
    error = where(state.noteLine, state.noteColumn) + "a note left open";
    return false;
  }
  if (state.italics) {
    error = where(state.italicsLine, state.italicsColumn) + "italics left open";
    return false;
  }
  return true;
}

// Ends with an odd number of backslashes: a hard line end.
bool has_hard_break(std::u32string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == U'\\') ++n;
  return n % 2 == 1;
}

// open_ tells whether blocks.back() is a paragraph or poem still taking lines, and state_ spans
// those lines until finish_open closes the block. allowBreaks_ is false for the help section,
// where any '#' line is an error.
class BlockReader {
 public:
  BlockReader(const std::vector<SourceLine>& lines, bool allowBreaks)
      : lines_(lines), allowBreaks_(allowBreaks) {}

  bool read(std::size_t from, std::vector<Block>& blocks, std::string& error);

 private:
  bool line_block(const SourceLine& line, std::vector<Block>& blocks, std::string& error);
  bool paragraph_line(const SourceLine& line, bool quoted, std::vector<Block>& blocks, std::string& error);
  bool poem_line(const SourceLine& line, std::vector<Block>& blocks, std::string& error);
  bool finish_open(std::vector<Block>& blocks, std::string& error);

  const std::vector<SourceLine>& lines_;
  bool allowBreaks_;
  InlineState state_;
  enum class Open { None, Paragraph, Poem } open_ = Open::None;
};

// Needs blocks.back() to be the open block whenever open_ is not None. open_ is cleared before the
// check, so even an error leaves nothing open, and a passing check means state_ is closed again
// for the next block. Only paragraphs are marked, since every poem line already ends in a LineEnd.
bool BlockReader::finish_open(std::vector<Block>& blocks, std::string& error) {
  if (open_ == Open::None) return true;
  open_ = Open::None;
  if (!check_closed(state_, error)) return false;
  Block& b = blocks.back();
  if (b.kind == BlockKind::Paragraph && !b.content.empty() && b.content.back().kind == PieceKind::Control &&
      b.content.back().control == ctl::LineEnd) {
    b.endsWithLineEnd = true;
  }
  // Grown a line at a time, a block may hold room for twice its pieces.
  b.content.shrink_to_fit();
  return true;
}

// A quoted line drops '>' and one space after it, and skip counts every code point removed so that
// columns point into the raw line: "> Hello\" parses "Hello" from column 3, then adds a LineEnd. A
// line of the other quoting, or an open poem, closes the block first.
bool BlockReader::paragraph_line(const SourceLine& line, bool quoted, std::vector<Block>& blocks,
                                 std::string& error) {
  std::u32string_view text = line.text;
  std::size_t skip = 0;
  if (quoted) skip = text.size() > 1 && text[1] == U' ' ? 2 : 1;
  text.remove_prefix(skip);
  while (!text.empty() && (text.front() == U' ' || text.front() == U'\t')) {
    text.remove_prefix(1);
    ++skip;
  }
  while (!text.empty() && (text.back() == U' ' || text.back() == U'\t')) text.remove_suffix(1);
  if (text.empty()) return finish_open(blocks, error);  // "> " alone separates quoted paragraphs
  if (open_ == Open::Paragraph && blocks.back().quoted != quoted && !finish_open(blocks, error)) return false;
  if (open_ == Open::Poem && !finish_open(blocks, error)) return false;
  if (open_ == Open::None) {
    Block b;
    b.kind = BlockKind::Paragraph;
    b.quoted = quoted;
    b.line = line.number;
    blocks.push_back(b);
    open_ = Open::Paragraph;
  } else {
    std::vector<Piece>& content = blocks.back().content;
    const bool afterBreak = !content.empty() && content.back().kind == PieceKind::Control &&
                            content.back().control == ctl::LineEnd;
    // Joined lines get one space between them unless the previous line ended in a hard break; that
    // space has no source column, hence 0.
    if (!afterBreak) content.push_back(character_piece(U' ', line.number, 0));
  }
  const bool hard = has_hard_break(text);
  if (hard) text.remove_suffix(1);
  std::vector<Piece>& content = blocks.back().content;
  if (!parse_inline(text, line.number, static_cast<int>(skip) + 1, state_, content, error)) return false;
  if (hard) content.push_back(control_piece(ctl::LineEnd, line.number, static_cast<int>(line.text.size())));
  return true;
}

// Only '|' and one space are dropped, so further leading spaces stay as indentation, and every
// line ends in a LineEnd; an open paragraph is closed first.
bool BlockReader::poem_line(const SourceLine& line, std::vector<Block>& blocks, std::string& error) {
  if (open_ == Open::Paragraph && !finish_open(blocks, error)) return false;
  if (open_ == Open::None) {
    Block b;
    b.kind = BlockKind::Poem;
    b.line = line.number;
    blocks.push_back(b);
    open_ = Open::Poem;
  }
  std::u32string_view text = line.text;
  const std::size_t skip = text.size() > 1 && text[1] == U' ' ? 2 : 1;
  text.remove_prefix(skip);
  while (!text.empty() && (text.back() == U' ' || text.back() == U'\t')) text.remove_suffix(1);
  std::vector<Piece>& content = blocks.back().content;
  if (!parse_inline(text, line.number, static_cast<int>(skip) + 1, state_, content, error)) return false;
  content.push_back(control_piece(ctl::LineEnd, line.number, static_cast<int>(line.text.size())));
  return true;
}

// Returns false with error left empty when the trimmed line is none of the one-line forms, and
// read() takes that to mean a paragraph or poem. "* * *" is tested before any paragraph, so such a
// line is always an ornament. The line's own InlineState makes italics and notes close on that
// same line.
bool BlockReader::line_block(const SourceLine& line, std::vector<Block>& blocks, std::string& error) {
  const std::u32string_view t = trim(line.text);
  Block b;
  b.line = line.number;
  if (t == U"---") {
    b.kind = BlockKind::Rule;
  } else if (t == U"* * *") {
    b.kind = BlockKind::Ornament;
  } else if (t == U"~") {
    b.kind = BlockKind::Blank;
  } else if (starts_with(t, U"-->")) {
    b.kind = BlockKind::RightAligned;
  } else if (starts_with(t, U"->") && t.size() >= 4 && t.substr(t.size() - 2) == U"<-") {
    b.kind = BlockKind::Centred;
  } else {
    return false;
  }
  if (!finish_open(blocks, error)) return false;
  // The offset of the first non-blank character makes columns count leading whitespace: for "  ->
  // Title <-" start is 4, then 5 after the space, and "Title" is parsed from column 6.
  const std::size_t offset = line.text.find(t.front());
  std::u32string_view inner;
  std::size_t start = 0;
  if (b.kind == BlockKind::RightAligned) {
    start = offset + 3;
    inner = t.substr(3);
  } else if (b.kind == BlockKind::Centred) {
    start = offset + 2;
    inner = t.substr(2, t.size() - 4);
  }
  while (!inner.empty() && inner.front() == U' ') {
    inner.remove_prefix(1);
    ++start;
  }
  while (!inner.empty() && inner.back() == U' ') inner.remove_suffix(1);
  InlineState lineState;
  if (!parse_inline(inner, line.number, static_cast<int>(start) + 1, lineState, b.content, error))
    return false;
  if (!check_closed(lineState, error)) return false;
  blocks.push_back(std::move(b));
  return true;
}

// '#' counts only in the first column, with no trimming; a non-blank line is never empty, so t[0]
// can be read. "##" gives a section break, and a single '#' a chapter start whose title is the
// trimmed rest.
bool BlockReader::read(std::size_t from, std::vector<Block>& blocks, std::string& error) {
  for (std::size_t i = from; i < lines_.size(); ++i) {
    const SourceLine& line = lines_[i];
    const std::u32string_view t = line.text;
    if (is_blank(t)) {
      if (!finish_open(blocks, error)) return false;
      continue;
    }
    if (t[0] == U'#') {
      if (!allowBreaks_) {
        error = where(line.number, 1) + "the help section has no chapters or sections";
        return false;
      }
      if (!finish_open(blocks, error)) return false;
      Block b;
      b.line = line.number;
      if (starts_with(t, U"##")) {
        b.kind = BlockKind::SectionBreak;
      } else {
        b.kind = BlockKind::ChapterStart;
        b.chapter.title = std::u32string(trim(t.substr(1)));
        b.chapter.line = line.number;
      }
      blocks.push_back(std::move(b));
      continue;
    }
    if (line_block(line, blocks, error)) continue;
    if (!error.empty()) return false;
    if (t[0] == U'|') {
      if (!poem_line(line, blocks, error)) return false;
    } else if (!paragraph_line(line, t[0] == U'>', blocks, error)) {
      return false;
    }
  }
  return finish_open(blocks, error);
}

// Takes lines from the start until it meets a blank line, a line starting with '#' or a line
// without ':'. next is left at the first line not taken, so a header not ended by a blank line
// runs straight into the text. Any other key is an error, and a repeated key keeps its last value.
bool read_header(const std::vector<SourceLine>& lines, std::size_t& next, BookSource& book,
                 std::u32string& helpFile, std::string& error) {
  next = 0;
  for (; next < lines.size() && !is_blank(lines[next].text); ++next) {
    const SourceLine& line = lines[next];
    const std::size_t colon = line.text.find(U':');
    if (line.text[0] == U'#' || colon == std::u32string::npos) break;
    const std::string key = to_utf8(trim(std::u32string_view(line.text).substr(0, colon)));
    const std::u32string value(trim(std::u32string_view(line.text).substr(colon + 1)));
    const int n = line.number;
    if (key == "Title") {
      book.title = value, book.titleLine = n;
    } else if (key == "Author") {
      book.author = value, book.authorLine = n;
    } else if (key == "Years") {
      book.years = value, book.yearsLine = n;
    } else if (key == "Copyright") {
      book.copyright = value, book.copyrightLine = n;
    } else if (key == "Version") {
      book.version = value;
    } else if (key == "Help") {
      helpFile = value;
    } else if (key == "Picture") {
      book.picture = value;
    } else {
      error = where(n, 1) + "unknown header field \"" + key + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace

bool parse_markup_section(std::string_view utf8, BookSource& book, std::string& error) {
  std::vector<SourceLine> lines;
  if (!decode_lines(utf8, lines, error)) return false;
  std::vector<Block> blocks;
  BlockReader reader(lines, false);
  if (!reader.read(0, blocks, error)) return false;
  book.sections.emplace_back();
  emit_sections(blocks, book);
  return true;
}

// Order matters: the header comes first, since a Help: file named there is read in place of
// helpText; then the help section, so it precedes the body in book.sections; then the body, with
// breaks allowed. Help errors carry line numbers within the help text.
bool parse_markup_book(std::string_view utf8, const std::filesystem::path& baseDir, std::string_view helpText,
                       BookSource& book, std::string& error) {
  std::vector<SourceLine> lines;
  if (!decode_lines(utf8, lines, error)) return false;
  std::size_t next = 0;
  std::u32string helpFile;
  if (!read_header(lines, next, book, helpFile, error)) return false;
  std::string help(helpText);
  if (!helpFile.empty() && !read_text_file(baseDir / to_utf8(helpFile), help)) {
    error = "cannot read the help section " + (baseDir / to_utf8(helpFile)).string();
    return false;
  }
  std::string helpError;
  if (!parse_markup_section(help, book, helpError)) {
    error = "help section: " + helpError;
    return false;
  }
  std::vector<Block> blocks;
  BlockReader reader(lines, true);
  if (!reader.read(next, blocks, error)) return false;
  // The blocks hold the whole text now: the lines are let go before the
  // sections are filled, so the text is held at most twice over.
  std::vector<SourceLine>().swap(lines);
  // Only the first block is examined: a chapter start passes and anything else is an error; a body
  // with no blocks passes.
  for (const Block& b : blocks) {
    if (b.kind == BlockKind::ChapterStart) break;
    if (b.kind != BlockKind::SectionBreak) {
      error = where(b.line, 1) + "text before the first chapter (a line \"# Title\")";
      return false;
    }
    error = where(b.line, 1) + "a section break before the first chapter";
    return false;
  }
  emit_sections(blocks, book);
  return true;
}

}  // namespace folian::make
