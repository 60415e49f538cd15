// The running text of an EPUB: its spine documents' XHTML mapped onto what
// the layout engine can show. Headings become centred lines between empty
// lines; paragraphs running text; em, i, cite (and classes set in italics)
// italics; blockquote a quotation; verse (class or epub:type naming a poem,
// verse or stanza, lines broken by <br> or by elements named "line") poetry
// lines; notes go where they are referenced; hr a rule and a paragraph of
// asterisks or a dinkus the ornament line; text-align centre or right (in a
// style attribute or a class of the book's CSS) centred and right-aligned
// lines; lists, tables and pre as plain lines, indented by their depth; a
// printed page's break marker a page reference; images, scripts and hidden
// parts are dropped.
#pragma once

#include <libxml/tree.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "block_list.h"
#include "epub_notes.h"
#include "epub_styles.h"

namespace folian::make {

// One unit of the text for grouping into chapters and sections: a
// paragraph, a heading (empty line, centred lines, empty line), a stanza, a
// list item, a rule.
struct FlowParagraph {
  std::vector<Block> blocks;
  std::size_t length = 0;  // characters
  int headingLevel = 0;    // 1 ... 6 for h1 ... h6
  std::u32string headingTitle;
  bool opensWithBlank() const { return !blocks.empty() && blocks.front().kind == BlockKind::Blank; }
};

struct EpubFlow {
  std::vector<FlowParagraph> paragraphs;
  std::map<std::string, std::size_t> anchors;  // "path" and "path#id": the paragraph at or after it
  std::set<std::string> documentsWithText;
};

// Appends the body of one spine document to `flow`.
void add_document_flow(const SpineDocument& document, const NoteIndex& notes, const StyleSheets& styles,
                       EpubFlow& flow);

}  // namespace folian::make
