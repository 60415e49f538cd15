// The block structure shared by both source forms: paragraphs, kept lines,
// verse, aligned lines, rules and ornaments, and the section and chapter
// breaks between them. `emit_sections` turns the blocks into the sections'
// runs of characters and control bytes.
#pragma once

#include <string>
#include <vector>

#include "book_source.h"

namespace folian::make {

enum class BlockKind {
  Paragraph,     // running text; ends with a paragraph end when a paragraph follows
  Lines,         // lines kept as they stand, each ended by a line end (in `content`)
  Poem,          // verse lines, each ended by a line end, in the poetry style
  Centred,       // one centred line
  RightAligned,  // one line set against the right end
  Rule,
  Ornament,
  Blank,  // an empty line
  SectionBreak,
  ChapterStart,
};

struct Block {
  BlockKind kind = BlockKind::Paragraph;
  std::vector<Piece> content;
  bool quoted = false;           // a paragraph inside a quotation
  bool endsWithLineEnd = false;  // a paragraph whose last line ends with a hard break
  ChapterSource chapter;         // ChapterStart
  int line = 0;
};

// Appends the blocks' sections (each ChapterStart and SectionBreak opens one)
// and chapters to `book`. Text before the first break goes to the section that
// is open when the call starts (`book.sections.back()`). The blocks' pieces
// are moved into the sections, so a text's pieces are held once.
void emit_sections(std::vector<Block>& blocks, BookSource& book);

}  // namespace folian::make
