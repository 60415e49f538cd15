/*
 * Reads CSS text into a map from class keys to the alignment and italics they set, then answers
 * which of those an element with a given class list gets. add strips comments, splits the text
 * into blocks at braces, parses each body with parse_declarations and merges it into every simple
 * class selector of the prelude, stamping the rule with a rising order counter that every call
 * shares. style_of collects the rules for each class, bare and element-qualified, sorts them by
 * that order and merges them so the last written wins. Sheets should be added in document order,
 * since that order settles conflicts.
 */
#include "epub_styles.h"

#include <vector>

namespace folian::make {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // Only ASCII letters change; other bytes, UTF-8 included, pass through unchanged, so comparisons
  // against lower-case keywords hold.
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return out;
}

std::string without_comments(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  for (std::size_t i = 0; i < css.size(); ++i) {
    if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      const std::size_t end = css.find("*/", i + 2);
      // An unclosed comment drops everything after it.
      if (end == std::string_view::npos) break;
      i = end + 1;
      // The comment becomes one space so the words on either side of it are not joined.
      out.push_back(' ');
    } else {
      out.push_back(css[i]);
    }
  }
  return out;
}

// ".name" or "element.name", nothing more; the key the rule is kept under.
bool simple_class_selector(std::string_view selector, std::string& key) {
  selector = trim(selector);
  const std::size_t dot = selector.find('.');
  // Exactly one dot is required: "p.a" passes, while "p.a.b" and "a" fail.
  if (dot == std::string_view::npos || selector.find('.', dot + 1) != std::string_view::npos) return false;
  for (const char c : selector) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    // Spaces, combinators, brackets, colons and '*' all make the selector more than one class, so
    // it is not kept.
    if (!plain) return false;
  }
  // The element name is lower-cased but the class name is kept as written, so "P.Right" is kept as
  // "p.Right" and matches only the class "Right".
  const std::string element = lower(selector.substr(0, dot));
  const std::string name(selector.substr(dot + 1));
  if (name.empty()) return false;
  key = element.empty() ? name : element + "." + name;
  return true;
}

void merge(TextStyle& into, const TextStyle& style) {
  // Only properties the new style sets override, so a later rule that gives just font-style keeps
  // an earlier alignment.
  if (style.alignment != Alignment::Unset) into.alignment = style.alignment;
  if (style.fontStyle != FontStyle::Unset) into.fontStyle = style.fontStyle;
}

}  // namespace

TextStyle parse_declarations(std::string_view declarations) {
  TextStyle style;
  std::size_t i = 0;
  while (i < declarations.size()) {
    std::size_t end = declarations.find(';', i);
    if (end == std::string_view::npos) end = declarations.size();
    const std::string_view declaration = declarations.substr(i, end - i);
    // After the last declaration this moves one past the end, which ends the loop.
    i = end + 1;
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string property = lower(trim(declaration.substr(0, colon)));
    std::string value = lower(trim(declaration.substr(colon + 1)));
    const std::size_t bang = value.find('!');
    // A value such as "center !important" becomes "center".
    if (bang != std::string::npos) value = std::string(trim(std::string_view(value).substr(0, bang)));
    if (property == "text-align") {
      // Any other text-align value, such as "justify", "left" or "start", counts as Left.
      style.alignment = value == "center"                    ? Alignment::Centre
                        : value == "right" || value == "end" ? Alignment::Right
                                                             : Alignment::Left;
    } else if (property == "font-style") {
      // Any other font-style value, "normal" included, sets Normal, which overrides an earlier
      // italic when merged.
      style.fontStyle = value == "italic" || value == "oblique" ? FontStyle::Italic : FontStyle::Normal;
    }
  }
  return style;
}

void StyleSheets::add(std::string_view css) {
  const std::string text = without_comments(css);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('{', i);
    if (open == std::string::npos) break;
    std::string_view prelude = trim(std::string_view(text).substr(i, open - i));
    // An at-rule's block (@media) holds rules of its own: read them as if it
    // were not there; its prelude is no selector.
    if (!prelude.empty() && prelude.front() == '@') {
      // In a prelude such as "@import url(x.css); .a", a statement-level at-rule ends at its
      // semicolon; the selector is whatever follows the last one.
      const std::size_t semicolon = prelude.rfind(';');
      if (semicolon == std::string_view::npos) {
        // Moving just past the brace lets the next pass find the first rule nested inside the
        // @media block.
        i = open + 1;
        continue;
      }
      prelude = trim(prelude.substr(semicolon + 1));
    }
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    const TextStyle style = parse_declarations(std::string_view(text).substr(open + 1, close - open - 1));
    std::size_t s = 0;
    // Using <= lets the last selector, which has no comma after it, be read; an empty prelude
    // yields one empty selector, which is refused.
    while (s <= prelude.size()) {
      std::size_t comma = prelude.find(',', s);
      if (comma == std::string_view::npos) comma = prelude.size();
      std::string key;
      if (simple_class_selector(prelude.substr(s, comma - s), key)) {
        // Writing the same key again merges into the existing rule, and the rule's order becomes
        // that of the latest block.
        Rule& rule = rules_[key];
        merge(rule.style, style);
        rule.order = ++order_;
      }
      s = comma + 1;
    }
    i = close + 1;
  }
}

TextStyle StyleSheets::style_of(std::string_view element, std::string_view classList) const {
  std::vector<const Rule*> found;
  std::size_t i = 0;
  while (i < classList.size()) {
    while (i < classList.size() && is_space(classList[i])) ++i;
    std::size_t end = i;
    while (end < classList.size() && !is_space(classList[end])) ++end;
    const std::string name(classList.substr(i, end - i));
    i = end;
    if (name.empty()) continue;
    // Each class is looked up both bare and qualified by the element, so a "p" with class "a"
    // finds both ".a" and "p.a".
    for (const std::string& key : {name, std::string(element) + "." + name}) {
      const auto rule = rules_.find(key);
      if (rule != rules_.end()) found.push_back(&rule->second);
    }
  }
  // Rules apply in the order they were written, so a later one wins.
  for (std::size_t a = 1; a < found.size(); ++a) {
    // An insertion sort by ascending order. For example, ".a{text-align:right}" followed by
    // "p.a{text-align:center}" gets orders 1 and 2, so a p of class a is centred.
    for (std::size_t b = a; b > 0 && found[b - 1]->order > found[b]->order; --b)
      std::swap(found[b - 1], found[b]);
  }
  TextStyle style;
  for (const Rule* rule : found) merge(style, rule->style);
  return style;
}

}  // namespace folian::make
