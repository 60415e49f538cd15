#include "block_list.h"

namespace folian::make {

namespace {

bool is_content(BlockKind kind) {
  return kind != BlockKind::SectionBreak && kind != BlockKind::ChapterStart;
}

const Block* next_content(const std::vector<Block>& blocks, std::size_t i) {
  for (std::size_t j = i + 1; j < blocks.size(); ++j) {
    if (is_content(blocks[j].kind)) return &blocks[j];
  }
  return nullptr;
}

// Whether a section (or chapter) begins between block i and the next content.
bool section_follows(const std::vector<Block>& blocks, std::size_t i) {
  for (std::size_t j = i + 1; j < blocks.size() && !is_content(blocks[j].kind); ++j) {
    if (blocks[j].kind == BlockKind::SectionBreak || blocks[j].kind == BlockKind::ChapterStart) return true;
  }
  return false;
}

// Moves a block's pieces into its section and frees them there, so that a
// text's pieces are held once, not twice.
void append(std::vector<Piece>& out, std::vector<Piece>& pieces) {
  out.insert(out.end(), pieces.begin(), pieces.end());
  std::vector<Piece>().swap(pieces);
}

void emit_paragraph(std::vector<Block>& blocks, std::size_t i, std::vector<Piece>& out) {
  Block& b = blocks[i];
  // A quotation never runs over a section break: the layout starts every
  // section without a style.
  const bool quoteOpens = b.quoted && (i == 0 || !blocks[i - 1].quoted);
  const Block* next = next_content(blocks, i);
  const bool quoteCloses = b.quoted && (i + 1 >= blocks.size() || !blocks[i + 1].quoted);
  if (quoteOpens) out.push_back(control_piece(ctl::Quotation, b.line));
  append(out, b.content);
  if (quoteCloses) out.push_back(control_piece(ctl::Quotation, b.line));
  if (b.endsWithLineEnd) return;
  // The paragraph end indents the line after it, so it is used only when
  // another paragraph follows; before a heading or a rule a plain line end
  // keeps that line's alignment intact. A section's first line must look the
  // same whether the text flows into it or the reader starts there afresh
  // (every backward move does), so no indentation is carried over a section
  // break either.
  const bool paragraphFollows =
      next != nullptr && next->kind == BlockKind::Paragraph && !section_follows(blocks, i);
  out.push_back(control_piece(paragraphFollows ? ctl::ParagraphEnd : ctl::LineEnd, b.line));
}

void emit_block(std::vector<Block>& blocks, std::size_t i, std::vector<Piece>& out) {
  Block& b = blocks[i];
  switch (b.kind) {
    case BlockKind::Paragraph:
      emit_paragraph(blocks, i, out);
      break;
    case BlockKind::Lines:
      append(out, b.content);
      break;
    case BlockKind::Poem:
      out.push_back(control_piece(ctl::Poetry, b.line));
      append(out, b.content);
      out.push_back(control_piece(ctl::Poetry, b.line));
      break;
    case BlockKind::Centred:
    case BlockKind::RightAligned:
      out.push_back(control_piece(b.kind == BlockKind::Centred ? ctl::Centre : ctl::RightAlign, b.line));
      append(out, b.content);
      out.push_back(control_piece(ctl::LineEnd, b.line));
      break;
    case BlockKind::Rule:
      out.push_back(control_piece(ctl::Rule, b.line));
      break;
    case BlockKind::Ornament:
      out.push_back(control_piece(ctl::Ornament, b.line));
      break;
    case BlockKind::Blank:
      out.push_back(control_piece(ctl::LineEnd, b.line));
      break;
    case BlockKind::SectionBreak:
    case BlockKind::ChapterStart:
      break;
  }
}

// Each section's pieces are reserved at once, at most three controls a block
// over their characters: grown a block at a time they would hold up to twice
// the text's pieces.
void reserve_section(const std::vector<Block>& blocks, std::size_t from, std::vector<Piece>& out) {
  std::size_t pieces = out.size();
  for (std::size_t i = from; i < blocks.size() && is_content(blocks[i].kind); ++i)
    pieces += blocks[i].content.size() + 3;
  out.reserve(pieces);
}

}  // namespace

void emit_sections(std::vector<Block>& blocks, BookSource& book) {
  if (book.sections.empty()) book.sections.emplace_back();
  reserve_section(blocks, 0, book.sections.back().pieces);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    if (b.kind == BlockKind::SectionBreak || b.kind == BlockKind::ChapterStart) {
      book.sections.emplace_back();
      reserve_section(blocks, i + 1, book.sections.back().pieces);
      if (b.kind == BlockKind::ChapterStart) {
        ChapterSource chapter = b.chapter;
        chapter.firstSection = static_cast<int>(book.sections.size()) - 1;
        book.chapters.push_back(chapter);
      }
      continue;
    }
    emit_block(blocks, i, book.sections.back().pieces);
  }
}

}  // namespace folian::make
