#include "epub_flow.h"

#include <array>
#include <string_view>

#include "utf8.h"
#include "xml_tree.h"

namespace folian::make {

namespace {

// The layout a stretch of inline text takes, from the elements around it.
struct Context {
  Alignment alignment = Alignment::Unset;
  bool quoted = false;
  bool poem = false;
  bool pre = false;
  bool lines = false;  // list items, table rows, definitions: kept lines
  int headingLevel = 0;
  int depth = 0;  // list nesting: the indentation of kept lines
};

constexpr std::size_t OrnamentCharsMax = 20;
constexpr std::size_t PageNumberCharsMax = 8;

bool is_skipped(std::string_view name) {
  static constexpr std::array<std::string_view, 22> skipped = {
      "head", "script", "style",  "title",  "template", "noscript", "svg",    "math",
      "img",  "image",  "video",  "audio",  "object",   "embed",    "iframe", "canvas",
      "map",  "input",  "button", "select", "textarea", "rt"};
  for (const std::string_view s : skipped) {
    if (name == s) return true;
  }
  return false;
}

bool is_italic_element(std::string_view name) {
  return name == "em" || name == "i" || name == "cite" || name == "dfn" || name == "var";
}

int heading_level(std::string_view name) {
  if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') return name[1] - '0';
  return 0;
}

bool names_verse(const xmlNode* node) {
  const std::string classes = attribute(node, "class");
  const std::string types = semantic_types(node);
  return list_mentions(classes, "poem") || list_mentions(classes, "verse") ||
         list_mentions(classes, "stanza") || list_mentions(classes, "poetry") ||
         list_mentions(types, "poem") || list_mentions(types, "verse") || list_mentions(types, "song") ||
         list_mentions(types, "hymn") || list_mentions(types, "lyrics");
}

// A class naming one verse line ("line", "verse-line", "line2"), not a
// headline or an underline.
bool names_line(const xmlNode* node) {
  const std::string classes = attribute(node, "class");
  if (!list_mentions(classes, "line")) return false;
  for (const char* other : {"inline", "underline", "headline", "outline", "online", "baseline", "deadline",
                            "line-height", "lineheight"}) {
    if (list_mentions(classes, other)) return false;
  }
  return true;
}

bool is_hidden(const xmlNode* node) {
  if (has_attribute(node, "hidden") || attribute(node, "aria-hidden") == "true") return true;
  std::string style = attribute(node, "style");
  std::string compact;
  for (const char c : style) {
    if (c != ' ' && c != '\t') compact.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  }
  return compact.find("display:none") != std::string::npos;
}

// A printed book's page break: epub:type="pagebreak" (role="doc-pagebreak"),
// or the "pagenum" spans of Project Gutenberg's books.
bool is_page_marker(const xmlNode* node) {
  return list_mentions(semantic_types(node), "pagebreak") ||
         list_mentions(attribute(node, "class"), "pagenum");
}

// The page's number as printed: the last run of letters or digits of its
// title or its text ("[Pg 12]", "Page xiv").
std::u32string page_number_of(const xmlNode* node) {
  std::string text = attribute(node, "title");
  if (text.empty()) text = attribute(node, "aria-label");
  if (text.empty()) text = folded_text(node);
  const std::u32string all = from_utf8_lossy(text);
  std::size_t end = all.size();
  const auto is_alnum = [](char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  };
  while (end > 0 && !is_alnum(all[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && is_alnum(all[start - 1]) && end - start < PageNumberCharsMax) --start;
  return all.substr(start, end - start);
}

bool is_ornament_char(char32_t c) {
  return std::u32string_view(
             U"*\u2042\u2767\u2766\u2619\u273B\u273C\u273D\u2022\u00B7~#\u2020\u2731\u2732\u2234")
             .find(c) != std::u32string_view::npos;
}

bool is_line_end(const Piece& p) {
  return p.kind == PieceKind::Control && p.control == ctl::LineEnd;
}

std::size_t characters_in(const std::vector<Piece>& pieces) {
  std::size_t n = 0;
  for (const Piece& p : pieces) n += p.kind == PieceKind::Character ? 1 : 0;
  return n;
}

// The lines of a run, split at its line ends.
std::vector<std::vector<Piece>> lines_of(const std::vector<Piece>& run) {
  std::vector<std::vector<Piece>> lines(1);
  for (const Piece& p : run) {
    if (is_line_end(p)) {
      lines.emplace_back();
    } else {
      lines.back().push_back(p);
    }
  }
  std::erase_if(lines, [](const std::vector<Piece>& l) { return characters_in(l) == 0; });
  return lines;
}

// The text of a heading as the go-to menu shows it: its characters without
// its notes, lines joined with a comma.
std::u32string title_of(const std::vector<std::vector<Piece>>& lines) {
  std::u32string title;
  for (const auto& line : lines) {
    if (!title.empty()) title += U", ";
    bool inNote = false;
    std::size_t pageChars = 0;
    for (const Piece& p : line) {
      if (p.kind == PieceKind::Control && p.control == ctl::Note) inNote = !inNote;
      if (p.kind == PieceKind::PageNumber) pageChars = p.scalar;
      if (p.kind != PieceKind::Character) continue;
      if (pageChars > 0) {
        --pageChars;
      } else if (!inNote) {
        title.push_back(p.scalar);
      }
    }
  }
  while (!title.empty() && title.back() == U' ') title.pop_back();
  return title;
}

bool is_ornament(const std::vector<Piece>& run) {
  std::size_t marks = 0;
  for (const Piece& p : run) {
    if (p.kind != PieceKind::Character) return false;
    if (p.scalar == U' ') continue;
    if (!is_ornament_char(p.scalar)) return false;
    ++marks;
  }
  return marks > 0 && marks <= OrnamentCharsMax;
}

class FlowBuilder {
 public:
  FlowBuilder(const SpineDocument& document, const NoteIndex& notes, const StyleSheets& styles,
              EpubFlow& flow)
      : document_(document), notes_(notes), styles_(styles), flow_(flow) {}

  void run(const xmlNode* body) {
    flow_.anchors.emplace(document_.path, flow_.paragraphs.size());
    walk_children(body, Context{});
    end_block();
    end_poem_line();
    end_stanza();
  }

 private:
  void walk_children(const xmlNode* node, const Context& context) {
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) walk(c, context);
  }
  void walk(const xmlNode* node, const Context& context);
  void element(const xmlNode* node, Context context);
  void block(const xmlNode* node, Context context);
  void list(const xmlNode* node, Context context);
  void text(std::string_view utf8, const Context& context);
  void put(char32_t c, const Context& context);
  void start_run(const Context& context);
  void line_break(const Context& context);
  void place_note(const xmlNode* body, const Context& context);
  void end_block();
  void end_poem_line();
  void end_stanza();
  void trim_run();
  void push(FlowParagraph paragraph);
  void make_paragraph();
  void record_anchor(const xmlNode* node);

  const SpineDocument& document_;
  const NoteIndex& notes_;
  const StyleSheets& styles_;
  EpubFlow& flow_;

  std::vector<Piece> run_;  // the inline text of the block being read
  Context runContext_;
  bool runStarted_ = false;
  bool spacePending_ = false;
  int italicDepth_ = 0;
  bool italicsOn_ = false;
  std::u32string prefix_;  // a list item's indentation and number, before its first line
  bool inNote_ = false;
  std::size_t noteStart_ = 0;
  int line_ = 0;
  std::vector<int> listNumbers_;
  std::u32string pendingPage_;  // a page reference waiting for the text after it

  std::vector<Piece> stanza_;  // verse lines, each ended by a line end
  std::size_t stanzaLines_ = 0, poemLines_ = 0;
  bool stanzaGap_ = false;  // an empty line before the next stanza
};

void FlowBuilder::walk(const xmlNode* node, const Context& context) {
  if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
    if (node->content != nullptr) text(reinterpret_cast<const char*>(node->content), context);
  } else if (node->type == XML_ELEMENT_NODE) {
    element(node, context);
  }
}

void FlowBuilder::record_anchor(const xmlNode* node) {
  if (inNote_) return;
  std::string id = attribute(node, "id");
  if (id.empty() && is_element(node, "a")) id = attribute(node, "name");
  if (!id.empty()) flow_.anchors.emplace(document_.path + "#" + id, flow_.paragraphs.size());
}

void FlowBuilder::element(const xmlNode* node, Context context) {
  const std::string_view name = local_name(node);
  line_ = static_cast<int>(xmlGetLineNo(node));
  if (is_skipped(name) || is_hidden(node) || notes_.dropped.count(node) != 0) return;
  if (is_page_marker(node)) {
    if (!inNote_) pendingPage_ = page_number_of(node);  // placed before the next word
    return;
  }
  if (!inNote_ && (notes_.bodies.count(node) != 0 || notes_.containers.count(node) != 0)) return;
  if (notes_.is_reference(node)) {
    if (!inNote_) place_note(notes_.bodyOfReference.at(node), context);
    return;
  }
  TextStyle style = styles_.style_of(name, attribute(node, "class"));
  const TextStyle inline_style = parse_declarations(attribute(node, "style"));
  if (inline_style.alignment != Alignment::Unset) style.alignment = inline_style.alignment;
  if (inline_style.fontStyle != FontStyle::Unset) style.fontStyle = inline_style.fontStyle;
  const bool italic = is_italic_element(name) || style.fontStyle == FontStyle::Italic;
  if (italic) ++italicDepth_;
  if (name == "br") {
    line_break(context);
  } else if (is_block_element(node) || names_line(node)) {
    if (style.alignment != Alignment::Unset) context.alignment = style.alignment;
    if (name == "center") context.alignment = Alignment::Centre;
    block(node, context);
  } else {
    record_anchor(node);
    walk_children(node, context);
  }
  if (italic) --italicDepth_;
}

void FlowBuilder::block(const xmlNode* node, Context context) {
  const std::string_view name = local_name(node);
  if (inNote_) {
    spacePending_ = true;
    walk_children(node, context);
    spacePending_ = true;
    return;
  }
  if ((name == "td" || name == "th") && context.lines) {
    // Cells stay on their row's line, two spaces apart.
    record_anchor(node);
    if (runStarted_) run_.push_back(character_piece(U' ', line_, 0));
    spacePending_ = runStarted_;
    walk_children(node, context);
    return;
  }
  const int level = heading_level(name);
  const bool versePart = context.poem && level == 0 && name != "hr" && name != "table";
  const bool poemStarts = !context.poem && level == 0 && (names_verse(node) || names_line(node));
  if (versePart) {
    end_poem_line();
  } else {
    end_block();
    end_poem_line();
    end_stanza();
  }
  record_anchor(node);
  if (name == "hr") {
    FlowParagraph p;
    const std::string classes = attribute(node, "class");
    const bool ornament = list_mentions(classes, "orn") || list_mentions(classes, "star") ||
                          list_mentions(classes, "asterism") || list_mentions(classes, "dinkus");
    p.blocks.push_back(Block{ornament ? BlockKind::Ornament : BlockKind::Rule, {}, false, false, {}, line_});
    push(std::move(p));
    return;
  }
  if (level > 0) {
    context.headingLevel = level;
    context.poem = context.lines = false;
  } else if (poemStarts) {
    context.poem = true;
    stanzaGap_ = false;
  } else if (name == "blockquote") {
    context.quoted = true;
  } else if (name == "pre") {
    context.pre = context.lines = true;
  } else if (name == "ul" || name == "ol" || name == "dl" || name == "table") {
    list(node, context);
    return;
  }
  if (context.poem) {
    const std::size_t before = poemLines_;
    walk_children(node, context);
    end_poem_line();
    if (poemStarts || poemLines_ - before >= 2) end_stanza();
    if (poemStarts) stanzaGap_ = false;
    return;
  }
  walk_children(node, context);
  end_block();
}

// Lists, definition lists and tables: one kept line for each item, term,
// definition or row, indented by the depth; ordered items numbered.
void FlowBuilder::list(const xmlNode* node, Context context) {
  const std::string_view name = local_name(node);
  context.lines = true;
  context.alignment = Alignment::Unset;
  context.depth += 1;
  int number = 1;
  const std::string start = attribute(node, "start");
  if (!start.empty() && start.find_first_not_of("0123456789") == std::string::npos && start.size() < 6)
    number = std::stoi(start);
  const auto item = [&](const xmlNode* n, int depth, const std::u32string& mark) {
    end_block();
    record_anchor(n);
    prefix_ = std::u32string(static_cast<std::size_t>(2 * depth), U' ') + mark;
    Context inner = context;
    inner.depth = depth;
    walk_children(n, inner);
    end_block();
  };
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type != XML_ELEMENT_NODE || is_hidden(c)) continue;
    const std::string_view child = local_name(c);
    if (child == "li") {
      item(c, context.depth, name == "ol" ? from_utf8_lossy(std::to_string(number++) + ". ") : U"");
    } else if (child == "dt" || child == "caption") {
      item(c, context.depth - 1, U"");
    } else if (child == "dd") {
      item(c, context.depth, U"");
    } else if (child == "tr") {
      item(c, context.depth, U"");
    } else if (child == "thead" || child == "tbody" || child == "tfoot") {
      Context inner = context;
      inner.depth -= 1;
      list(c, inner);
    } else {
      walk(c, context);
    }
  }
}

void FlowBuilder::text(std::string_view utf8, const Context& context) {
  for (const char32_t c : from_utf8_lossy(utf8)) {
    if (context.pre && !inNote_) {
      if (c == U'\n') {
        line_break(context);
      } else if (c == U'\t') {
        for (int i = 0; i < 4; ++i) put(U' ', context);
      } else if (c != U'\r') {
        put(c, context);
      }
      continue;
    }
    if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f') {
      spacePending_ = true;
    } else if (c == U'\u00A0' || c == U'\u2007' || c == U'\u202F') {
      put(U' ', context);
    } else if (c < 0x20 || c == 0x7F || c == U'\u00AD' || c == U'\uFEFF' ||
               (c >= U'\u200B' && c <= U'\u200D') || c == U'\u2060' || c == U'\uFFFD') {
      continue;  // invisible: soft hyphens, zero-width spaces and joiners
    } else {
      put(c, context);
    }
  }
}

void FlowBuilder::start_run(const Context& context) {
  if (runStarted_) return;
  runStarted_ = true;
  runContext_ = context;
  spacePending_ = false;
  for (const char32_t c : prefix_) run_.push_back(character_piece(c, line_, 0));
  prefix_.clear();
}

void FlowBuilder::put(char32_t c, const Context& context) {
  if (!inNote_) start_run(context);
  const bool atLineStart =
      run_.empty() || is_line_end(run_.back()) || (inNote_ && run_.size() == noteStart_ + 1);
  const bool italic = italicDepth_ > 0;
  if (italicsOn_ && !italic) {
    run_.push_back(control_piece(ctl::Italics, line_));
    italicsOn_ = false;
  }
  if (spacePending_ && !atLineStart) run_.push_back(character_piece(U' ', line_, 0));
  spacePending_ = false;
  if (atLineStart && !inNote_ && runContext_.lines && !run_.empty() && is_line_end(run_.back())) {
    for (int i = 0; i < 2 * runContext_.depth; ++i) run_.push_back(character_piece(U' ', line_, 0));
  }
  if (!pendingPage_.empty() && !inNote_) {
    run_.push_back(control_piece(ctl::PageReference, line_));
    run_.push_back(page_number_piece(pendingPage_.size(), line_));
    for (const char32_t d : pendingPage_) run_.push_back(character_piece(d, line_, 0));
    pendingPage_.clear();
  }
  if (!italicsOn_ && italic) {
    run_.push_back(control_piece(ctl::Italics, line_));
    italicsOn_ = true;
  }
  run_.push_back(character_piece(c, line_, 0));
}

void FlowBuilder::line_break(const Context& context) {
  if (inNote_) {
    spacePending_ = true;
    return;
  }
  if (context.poem) {
    if (!runStarted_ && stanzaLines_ > 0) {
      end_stanza();  // two breaks in a row: a stanza ends
    } else {
      end_poem_line();
    }
    return;
  }
  if (!runStarted_) return;
  if (italicsOn_) {
    run_.push_back(control_piece(ctl::Italics, line_));
    italicsOn_ = false;
  }
  // At most one empty line inside a paragraph.
  const std::size_t n = run_.size();
  if (n >= 2 && is_line_end(run_[n - 1]) && is_line_end(run_[n - 2])) return;
  run_.push_back(control_piece(ctl::LineEnd, line_));
  spacePending_ = false;
}

void FlowBuilder::place_note(const xmlNode* body, const Context& context) {
  start_run(context);
  if (italicsOn_) {
    run_.push_back(control_piece(ctl::Italics, line_));
    italicsOn_ = false;
  }
  const bool atLineStart = run_.empty() || is_line_end(run_.back());
  if (spacePending_ && !atLineStart) run_.push_back(character_piece(U' ', line_, 0));
  spacePending_ = false;
  const std::size_t mark = run_.size();
  run_.push_back(control_piece(ctl::Note, line_));
  noteStart_ = mark;
  inNote_ = true;
  const int outerItalics = italicDepth_;
  italicDepth_ = 0;
  walk_children(body, context);
  if (italicsOn_) run_.push_back(control_piece(ctl::Italics, line_));
  italicsOn_ = false;
  italicDepth_ = outerItalics;
  inNote_ = false;
  spacePending_ = false;
  if (characters_in(std::vector<Piece>(run_.begin() + static_cast<std::ptrdiff_t>(mark), run_.end())) == 0) {
    run_.resize(mark);
  } else {
    run_.push_back(control_piece(ctl::Note, line_));
  }
}

void FlowBuilder::trim_run() {
  while (!run_.empty() && (is_line_end(run_.back()) ||
                           (run_.back().kind == PieceKind::Character && run_.back().scalar == U' '))) {
    run_.pop_back();
  }
  if (italicsOn_) run_.push_back(control_piece(ctl::Italics, line_));
  italicsOn_ = false;
}

void FlowBuilder::end_block() {
  if (inNote_) {
    spacePending_ = true;
    return;
  }
  if (runStarted_ && runContext_.poem) {
    end_poem_line();
    return;
  }
  if (runStarted_) {
    trim_run();
    if (characters_in(run_) > 0) make_paragraph();
  }
  run_.clear();
  runStarted_ = false;
  spacePending_ = false;
  italicsOn_ = false;
  prefix_.clear();
}

void FlowBuilder::make_paragraph() {
  const Context& c = runContext_;
  FlowParagraph p;
  p.length = characters_in(run_);
  const auto add = [&](BlockKind kind, std::vector<Piece> content) {
    p.blocks.push_back(Block{kind, std::move(content), false, false, {}, line_});
  };
  if (c.headingLevel > 0) {
    const std::vector<std::vector<Piece>> lines = lines_of(run_);
    p.headingLevel = c.headingLevel;
    p.headingTitle = title_of(lines);
    add(BlockKind::Blank, {});
    for (const auto& line : lines)
      add(c.alignment == Alignment::Right ? BlockKind::RightAligned : BlockKind::Centred, line);
    add(BlockKind::Blank, {});
  } else if (c.lines) {
    std::vector<Piece> content = run_;
    content.push_back(control_piece(ctl::LineEnd, line_));
    add(BlockKind::Lines, std::move(content));
  } else if (is_ornament(run_)) {
    add(BlockKind::Ornament, {});
  } else if (c.alignment == Alignment::Centre || c.alignment == Alignment::Right) {
    for (const auto& line : lines_of(run_))
      add(c.alignment == Alignment::Centre ? BlockKind::Centred : BlockKind::RightAligned, line);
  } else {
    add(BlockKind::Paragraph, run_);
    p.blocks.back().quoted = c.quoted;
  }
  push(std::move(p));
}

void FlowBuilder::end_poem_line() {
  if (inNote_ || !runStarted_) return;
  trim_run();
  if (characters_in(run_) > 0) {
    stanza_.insert(stanza_.end(), run_.begin(), run_.end());
    stanza_.push_back(control_piece(ctl::LineEnd, line_));
    ++stanzaLines_;
    ++poemLines_;
  }
  run_.clear();
  runStarted_ = false;
  spacePending_ = false;
  prefix_.clear();
}

void FlowBuilder::end_stanza() {
  if (stanzaLines_ == 0) return;
  FlowParagraph p;
  p.length = characters_in(stanza_);
  if (stanzaGap_) p.blocks.push_back(Block{BlockKind::Blank, {}, false, false, {}, line_});
  p.blocks.push_back(Block{BlockKind::Poem, std::move(stanza_), false, false, {}, line_});
  stanza_.clear();
  stanzaLines_ = 0;
  stanzaGap_ = true;
  push(std::move(p));
}

void FlowBuilder::push(FlowParagraph paragraph) {
  flow_.documentsWithText.insert(document_.path);
  flow_.paragraphs.push_back(std::move(paragraph));
}

}  // namespace

void add_document_flow(const SpineDocument& document, const NoteIndex& notes, const StyleSheets& styles,
                       EpubFlow& flow) {
  const xmlNode* root = xmlDocGetRootElement(document.doc);
  const xmlNode* body = child_element(root, "body");
  FlowBuilder(document, notes, styles, flow).run(body != nullptr ? body : root);
}

}  // namespace folian::make
