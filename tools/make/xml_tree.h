// A parsed XML or HTML file from an EPUB, through libxml2: the tree, and the
// few questions the EPUB reader asks of its elements (local name, an
// attribute with or without its namespace, the text inside). The parser never
// reaches the network, never loads a DTD and never expands external entities;
// libxml2's own bounds on entity expansion stay on.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace folian::make {

inline constexpr const char* XhtmlNamespace = "http://www.w3.org/1999/xhtml";
inline constexpr const char* OpsNamespace = "http://www.idpf.org/2007/ops";

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

enum class Markup { Xml, XmlOrHtml };

// Parses `bytes` as XML; with `XmlOrHtml`, a file that is not well-formed is
// read again with the HTML parser and `fallback` says why ("line 12: ...").
// Returns null (with `error`) when neither parser gives a tree with a root.
XmlDoc parse_markup(std::string_view bytes, const std::string& name, Markup markup, std::string& fallback,
                    std::string& error);

// The element's name without its prefix, as libxml2 stores it.
std::string_view local_name(const xmlNode* node);
bool is_element(const xmlNode* node, std::string_view name);

// The attribute's value, "" when absent. `ns` null: an attribute of that local
// name in no namespace or any namespace; otherwise only in `ns`, or (for a file
// read as HTML, which keeps prefixes in names) spelt "prefix:name".
std::string attribute(const xmlNode* node, const char* name, const char* ns = nullptr,
                      const char* htmlPrefix = nullptr);
bool has_attribute(const xmlNode* node, const char* name);

// All text inside the node, whitespace runs folded to one space, trimmed.
std::string folded_text(const xmlNode* node);

// Whether a space-separated list ("chapter noteref") holds a word containing `part`.
bool list_mentions(std::string_view list, std::string_view part);

// The first element child of `node` with that local name, or null.
xmlNode* child_element(const xmlNode* node, std::string_view name);

}  // namespace folian::make
