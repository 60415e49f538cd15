// Footnotes and endnotes of an EPUB, found before the text is laid out so that
// each note can be placed where it is referenced. A link is a note reference
// when it says so (epub:type="noteref", role="doc-noteref"), when it leads to
// an element that says it is a note (footnote, endnote, rearnote), or when it
// has the common form of a short mark in superscript or brackets ("<sup><a
// href="#fn1">1</a></sup>", "<a href="#fn1">[1]</a>") leading to an element
// named like a note. The note's body is the block around the link's target;
// its back-links are dropped, and the body (with the list or section that
// collects the notes) is left out of the running text.
#pragma once

#include <libxml/tree.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace folian::make {

struct SpineDocument {
  std::string path;
  xmlDoc* doc = nullptr;
  bool linear = true;
};

struct NoteIndex {
  std::map<const xmlNode*, const xmlNode*> bodyOfReference;  // the reference link -> the note's body
  std::set<const xmlNode*> bodies;                           // left out of the running text
  std::set<const xmlNode*> containers;                       // lists and sections of notes, left out whole
  std::set<const xmlNode*> dropped;                          // back-links and labels inside bodies
  std::size_t unreferenced = 0;                              // notes in those containers that no link places

  bool is_reference(const xmlNode* node) const { return bodyOfReference.count(node) != 0; }
};

NoteIndex find_notes(const std::vector<SpineDocument>& documents);

// Whether an element is laid out as a block (a paragraph, a list, a heading,
// a division), not inside the line around it.
bool is_block_element(const xmlNode* node);

// epub:type and role together (for "noteref", "footnote", "pagebreak" ...).
std::string semantic_types(const xmlNode* node);

}  // namespace folian::make
