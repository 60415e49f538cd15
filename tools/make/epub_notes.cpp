/*
 * Finds the footnotes and endnotes of all spine documents before layout, so each note can be
 * placed at its reference. `scan` walks every document and collects element ids (keyed "path#id")
 * and links that lead to a fragment. `find_notes` matches each link to its target, keeps it when
 * `is_reference` accepts it, and takes the block around the target (`body_of`) as the note's body.
 * It then drops back-links inside the accepted bodies and records the collections that hold them.
 * Finally it counts note-like elements in those collections that no accepted link placed.
 */
#include "epub_notes.h"

#include <array>
#include <string_view>

#include "epub_container.h"
#include "xml_tree.h"

namespace folian::make {

namespace {

// Compared with the byte size of the link's folded text, so a character that takes several UTF-8
// bytes uses up more than one of the six.
constexpr std::size_t MarkCharsMax = 6;         // "[12]", "*", "iv"
// Measured in bytes of the body's folded text; a longer target block is treated as running text
// and is not taken as a note.
constexpr std::size_t NoteBodyCharsMax = 6000;  // a block longer than this is text, not a note

// `source` is the document holding the link and is used to build the ids that back-links aim at;
// `path` and `fragment` are the resolved target.
struct Link {
  const xmlNode* node;
  std::string source;          // the document the link stands in
  std::string path, fragment;  // where it leads
};

// `byId` is filled with emplace, so when two elements share a "path#id" the first one met in
// document order keeps it.
struct Scan {
  std::map<std::string, const xmlNode*> byId;  // "path#id"
  std::vector<Link> links;
};

// Recurses through siblings and children and looks only at elements; an anchor without an id is
// known by its old-style name attribute.
void scan(const xmlNode* node, const std::string& path, Scan& s) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    std::string id = attribute(node, "id");
    if (id.empty() && is_element(node, "a")) id = attribute(node, "name");
    if (!id.empty()) s.byId.emplace(path + "#" + id, node);
    if (is_element(node, "a") && has_attribute(node, "href")) {
      Link link{node, path, {}, {}};
      // A link whose href does not resolve, or that leads to a whole document with no fragment,
      // cannot point at a note element and is not kept.
      if (resolve_href(path, attribute(node, "href"), link.path, link.fragment) && !link.fragment.empty())
        s.links.push_back(link);
    }
    scan(node->children, path, s);
  }
}

// A plain "note" counts only when the same list does not also mention "noteref" or "notes", so a
// reference or a collection is not taken for a note itself.
bool names_a_note(const xmlNode* node) {
  const std::string types = semantic_types(node);
  return list_mentions(types, "footnote") || list_mentions(types, "endnote") ||
         list_mentions(types, "rearnote") ||
         (list_mentions(types, "note") && !list_mentions(types, "noteref") && !list_mentions(types, "notes"));
}

// Joins id, name and class with spaces, so a match in any of the three (for example class "fn" or
// id "note") is enough.
bool named_like_a_note(const xmlNode* node) {
  const std::string names =
      attribute(node, "id") + " " + attribute(node, "name") + " " + attribute(node, "class");
  return list_mentions(names, "note") || list_mentions(names, "fn") || list_mentions(names, "foot");
}

// A collection is recognised by its semantic type or by its class.
bool is_collection(const xmlNode* node) {
  const std::string names = semantic_types(node) + " " + attribute(node, "class");
  return list_mentions(names, "footnotes") || list_mentions(names, "endnotes") ||
         list_mentions(names, "rearnotes");
}

// Looks at no more than `levels` ancestors, starting at the parent. With 2, `<sup><span><a>` is
// accepted, but a sup three levels up is not.
bool within(const xmlNode* node, std::string_view name, int levels) {
  for (const xmlNode* n = node ? node->parent : nullptr; n != nullptr && levels > 0;
       n = n->parent, --levels) {
    if (is_element(n, name)) return true;
  }
  return false;
}

bool short_mark(const xmlNode* link) {
  const std::string text = folded_text(link);
  return !text.empty() && text.size() <= MarkCharsMax && text.find(' ') == std::string::npos;
}

// `short_mark` is checked first, so the text is non-empty and `front` and `back` are valid.
bool bracketed_mark(const xmlNode* link) {
  const std::string text = folded_text(link);
  return short_mark(link) &&
         ((text.front() == '[' && text.back() == ']') || (text.front() == '(' && text.back() == ')') ||
          text == "*" || text == "\xE2\x80\xA0");
}

// Walks up from `inner`, so a node counts as containing itself.
bool contains(const xmlNode* outer, const xmlNode* inner) {
  for (const xmlNode* n = inner; n != nullptr; n = n->parent) {
    if (n == outer) return true;
  }
  return false;
}

// Searches every descendant, not only the direct children, for an h1 to h6 element.
bool holds_heading(const xmlNode* node) {
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    const std::string_view name = local_name(c);
    if (c->type == XML_ELEMENT_NODE &&
        ((name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') || holds_heading(c)))
      return true;
  }
  return false;
}

// The note's body: the block around the target, or the note-typed element a
// little further out (a "footnote" division around the paragraph).
const xmlNode* body_of(const xmlNode* target) {
  // Climbs from the target through inline elements to the first block element. When it reaches the
  // document node or the body element instead, the target has no note body and nullptr is
  // returned.
  const xmlNode* body = target;
  while (body != nullptr && body->type == XML_ELEMENT_NODE && !is_block_element(body)) body = body->parent;
  if (body == nullptr || body->type != XML_ELEMENT_NODE || is_element(body, "body")) return nullptr;
  const xmlNode* n = body;
  // Looks at most two ancestors further out and stops at a collection or body. Example: for `<div
  // epub:type="footnote"><p id="fn1">` the p is the first block, and its parent names a note, so
  // the div becomes the body.
  for (int up = 0; up < 2 && n->parent != nullptr && n->parent->type == XML_ELEMENT_NODE; ++up) {
    n = n->parent;
    if (is_collection(n) || is_element(n, "body")) break;
    if (names_a_note(n)) body = n;
  }
  return body;
}

// The tests run in order. An explicit noteref on the link is enough, and so is a target (or its
// parent) typed as a note. Otherwise the target or its parent must be named like a note, and the
// link must be a short mark in superscript or a bracketed mark.
bool is_reference(const Link& link, const xmlNode* target) {
  const std::string types = semantic_types(link.node);
  if (list_mentions(types, "noteref")) return true;
  if (names_a_note(target) || (target->parent && names_a_note(target->parent))) return true;
  const bool superscript = within(link.node, "sup", 2) || child_element(link.node, "sup") != nullptr;
  if (!named_like_a_note(target) && !(target->parent && named_like_a_note(target->parent))) return false;
  return (superscript && short_mark(link.node)) || bracketed_mark(link.node);
}

// An anchor is a back-link when it is typed "backlink" or when its href resolves to one of the
// reference ids. It goes into `dropped`, and its children are not visited.
void mark_back_links(const xmlNode* node, const std::set<std::string>& referenceIds, const std::string& path,
                     NoteIndex& index) {
  for (const xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (is_element(n, "a")) {
      std::string target, fragment;
      const bool back = list_mentions(semantic_types(n), "backlink") ||
                        (resolve_href(path, attribute(n, "href"), target, fragment) &&
                         referenceIds.count(target + "#" + fragment) != 0);
      if (back) {
        index.dropped.insert(n);
        continue;
      }
    }
    mark_back_links(n->children, referenceIds, path, index);
  }
}

// Skips accepted bodies and does not descend into them. An element with an id that names a note,
// or any li with an id, counts once, and its contents are not searched further.
void count_unreferenced(const xmlNode* node, NoteIndex& index) {
  for (const xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE || index.bodies.count(n) != 0) continue;
    if ((names_a_note(n) || is_element(n, "li")) && has_attribute(n, "id")) {
      ++index.unreferenced;
      continue;
    }
    count_unreferenced(n->children, index);
  }
}

}  // namespace

// Both attributes are joined with a space so that a single `list_mentions` call sees either
// vocabulary.
std::string semantic_types(const xmlNode* node) {
  return attribute(node, "type", OpsNamespace, "epub") + " " + attribute(node, "role");
}

// Matches by local name only, so a namespace prefix makes no difference; null and non-element
// nodes are never blocks.
bool is_block_element(const xmlNode* node) {
  static constexpr std::array<std::string_view, 44> blocks = {
      "address", "article", "aside", "blockquote", "body",     "caption",    "center",  "dd",      "details",
      "dialog",  "div",     "dl",    "dt",         "fieldset", "figcaption", "figure",  "footer",  "form",
      "h1",      "h2",      "h3",    "h4",         "h5",       "h6",         "header",  "hgroup",  "hr",
      "li",      "main",    "nav",   "ol",         "p",        "pre",        "section", "summary", "table",
      "tbody",   "td",      "tfoot", "th",         "thead",    "tr",         "ul",      "html"};
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return false;
  const std::string_view name = local_name(node);
  for (const std::string_view b : blocks) {
    if (name == b) return true;
  }
  return false;
}

NoteIndex find_notes(const std::vector<SpineDocument>& documents) {
  Scan s;
  for (const SpineDocument& d : documents) scan(xmlDocGetRootElement(d.doc), d.path, s);
  NoteIndex index;
  std::set<std::string> referenceIds;
  std::map<const xmlNode*, std::string> pathOfBody;
  for (const Link& link : s.links) {
    // A link whose "path#id" matches no element in any spine document is skipped.
    const auto found = s.byId.find(link.path + "#" + link.fragment);
    if (found == s.byId.end()) continue;
    const xmlNode* target = found->second;
    if (!is_reference(link, target)) continue;
    const xmlNode* body = body_of(target);
    // A body that contains its own link, or sits inside it, cannot be lifted out of the text
    // around the reference. A body holding a heading is a section, and a very long one is running
    // text.
    if (body == nullptr || contains(body, link.node) || contains(link.node, body) || holds_heading(body) ||
        folded_text(body).size() > NoteBodyCharsMax)
      continue;
    index.bodyOfReference[link.node] = body;
    index.bodies.insert(body);
    pathOfBody[body] = link.path;
    // A short inline label at the target, such as an anchor reading "1" inside the note, is
    // dropped so it is not laid out again with the body.
    if (target != body && !is_block_element(target) && short_mark(target)) index.dropped.insert(target);
    // Records the ids of the link and of its a, sup and span wrappers, which are where back-links
    // lead. The first other ancestor's id is recorded too, and then the climb stops. Example: `<p
    // id="p3"><sup id="r1"><a>` records r1 and p3.
    for (const xmlNode* n = link.node; n != nullptr && n->type == XML_ELEMENT_NODE; n = n->parent) {
      const std::string id = attribute(n, "id");
      if (!id.empty()) referenceIds.insert(link.source + "#" + id);
      if (!is_element(n, "a") && !is_element(n, "sup") && !is_element(n, "span")) break;
    }
  }
  // The body's path is the target document's path, which back-link hrefs inside it are resolved
  // against.
  for (const auto& [body, path] : pathOfBody) {
    mark_back_links(body->children, referenceIds, path, index);
    // Only the nearest collection ancestor below the body element is recorded and left out whole.
    for (const xmlNode* n = body->parent; n != nullptr && n->type == XML_ELEMENT_NODE; n = n->parent) {
      if (is_element(n, "body")) break;
      if (is_collection(n)) {
        index.containers.insert(n);
        break;
      }
    }
  }
  for (const xmlNode* container : index.containers) count_unreferenced(container->children, index);
  return index;
}

}  // namespace folian::make
