/*
 * Wraps libxml2 for the EPUB reader. parse_markup reads a file as XML and, when allowed, reads it
 * again as HTML. Before any parse it makes sure the process-wide external entity loader refuses
 * every request. The other functions answer small questions about the resulting nodes: local name,
 * attribute value, folded text, words of a space-separated list and first named child.
 */
#include "xml_tree.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>

#include <mutex>

namespace folian::make {

namespace {

// An EPUB names no outside file worth reading: every external entity or DTD
// it asks for is refused, so a hostile file cannot make the compiler read
// /etc/passwd into a book. libxml2 keeps the loader process-wide.
xmlParserInputPtr refuse_external(const char*, const char*, xmlParserCtxtPtr) {
  // A null input makes libxml2 treat the load as failed.
  return nullptr;
}

void refuse_external_entities() {
  // call_once installs the loader a single time, even when parses run on several threads.
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(refuse_external);
  });
}

std::string describe(const xmlError* e) {
  if (e == nullptr || e->message == nullptr) return "not well-formed";
  std::string message = e->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return "line " + std::to_string(e->line) + ": " + message;
}

// NOERROR and NOWARNING keep libxml2 from printing, while the last error can still be read from
// the context; NOCDATA turns CDATA sections into plain text nodes.
constexpr int XmlOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
constexpr int HtmlOptions = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;

bool is_fold_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

XmlDoc parse_markup(std::string_view bytes, const std::string& name, Markup markup, std::string& fallback,
                    std::string& error) {
  refuse_external_entities();
  // libxml2 takes the length as an int.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    error = name + ": too large";
    return nullptr;
  }
  const int size = static_cast<int>(bytes.size());
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (context == nullptr) {
    error = "out of memory";
    return nullptr;
  }
  XmlDoc doc(xmlCtxtReadMemory(context, bytes.data(), size, name.c_str(), nullptr, XmlOptions));
  // Read before the context is freed, since the error belongs to it; the HTML failure message also
  // quotes this XML reason.
  const std::string why = describe(xmlCtxtGetLastError(context));
  xmlFreeParserCtxt(context);
  // A parse that gives no root element counts as a failure too.
  if (doc && xmlDocGetRootElement(doc.get()) != nullptr) return doc;
  if (markup == Markup::Xml) {
    error = name + " is not well-formed XML (" + why + ")";
    return nullptr;
  }
  // The HTML parser is told the bytes are UTF-8 and recovers from broken markup.
  doc.reset(htmlReadMemory(bytes.data(), size, name.c_str(), "UTF-8", HtmlOptions));
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr) {
    error = name + " is neither XML nor HTML (" + why + ")";
    return nullptr;
  }
  fallback = why;
  return doc;
}

std::string_view local_name(const xmlNode* node) {
  if (node == nullptr || node->name == nullptr) return {};
  return reinterpret_cast<const char*>(node->name);
}

bool is_element(const xmlNode* node, std::string_view name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && local_name(node) == name;
}

std::string attribute(const xmlNode* node, const char* name, const char* ns, const char* htmlPrefix) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return {};
  // For example, htmlPrefix "epub" with name "type" also matches an attribute named "epub:type".
  const std::string prefixed = htmlPrefix ? std::string(htmlPrefix) + ":" + name : std::string();
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    const std::string_view attrName = reinterpret_cast<const char*>(a->name);
    bool match = false;
    if (attrName == name) {
      match = ns == nullptr || (a->ns != nullptr && a->ns->href != nullptr &&
                                std::string_view(reinterpret_cast<const char*>(a->ns->href)) == ns);
    } else if (!prefixed.empty() && attrName == prefixed) {
      match = true;
    }
    if (!match) continue;
    // Joins the attribute's text and entity children into one string; the first matching attribute
    // wins.
    xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
  }
  return {};
}

bool has_attribute(const xmlNode* node, const char* name) {
  for (const xmlAttr* a = node ? node->properties : nullptr; a != nullptr; a = a->next) {
    if (std::string_view(reinterpret_cast<const char*>(a->name)) == name) return true;
  }
  return false;
}

std::string folded_text(const xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string out;
  bool space = false;
  for (const char* p = content ? reinterpret_cast<const char*>(content) : ""; *p; ++p) {
    if (is_fold_space(*p)) {
      // A whitespace run only sets a pending space, written before the next other character and
      // only after some text, so "  a \n b " gives "a b".
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(' ');
    space = false;
    out.push_back(*p);
  }
  xmlFree(content);
  return out;
}

bool list_mentions(std::string_view list, std::string_view part) {
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && is_fold_space(list[i])) ++i;
    std::size_t end = i;
    while (end < list.size() && !is_fold_space(list[end])) ++end;
    std::string word(list.substr(i, end - i));
    // Only ASCII capitals are lowered and `part` is compared as given, so "Chapter NoteRef"
    // mentions "noteref" but never "NoteRef".
    for (char& c : word) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (word.find(part) != std::string::npos) return true;
    i = end;
  }
  return false;
}

xmlNode* child_element(const xmlNode* node, std::string_view name) {
  // Only direct children are searched, in document order.
  for (xmlNode* c = node ? node->children : nullptr; c != nullptr; c = c->next) {
    if (is_element(c, name)) return c;
  }
  return nullptr;
}

}  // namespace folian::make
