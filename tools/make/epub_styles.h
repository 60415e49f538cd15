// What the compiler takes from an EPUB's CSS: the alignment (centred, set to
// the right) and italics that a class or a style attribute gives an element.
// The book's style sheets are scanned for rules whose selector is one class,
// alone or after an element name (".center", "p.right"); the reader cannot
// show anything else CSS describes. A scanner of our own: a full CSS engine
// (cascade, combinators, media queries) would cost a large library for two
// properties that publishers set on plain class selectors.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace folian::make {

enum class Alignment : std::uint8_t { Unset, Left, Centre, Right };
enum class FontStyle : std::uint8_t { Unset, Normal, Italic };

struct TextStyle {
  Alignment alignment = Alignment::Unset;
  FontStyle fontStyle = FontStyle::Unset;
};

// "text-align: center; font-style: italic" (a rule's body or a style attribute).
TextStyle parse_declarations(std::string_view declarations);

class StyleSheets {
 public:
  void add(std::string_view css);
  // The style the classes of `classList` give an element named `element`;
  // later rules win, as in the cascade.
  TextStyle style_of(std::string_view element, std::string_view classList) const;

 private:
  struct Rule {
    TextStyle style;
    std::size_t order = 0;
  };
  std::map<std::string, Rule> rules_;  // "class" or "element.class"
  std::size_t order_ = 0;
};

}  // namespace folian::make
