#include <algorithm>

#include "book_tokens.h"

namespace folian::make {

namespace {

// One piece in book codes. Items are made a section at a time and kept
// small: a page number's characters are in the spelling store.
struct Item {
  std::uint8_t byte = 0;
  bool pageNumber = false;
  bool noteOpens = false;  // for 0xCC: whether it opens a note
  std::uint32_t pageSpelling = 0;
  std::uint32_t pageChars = 0;
  int line = 0;
};

bool is_space_item(const std::vector<Item>& items, std::size_t i) {
  return i < items.size() && !items[i].pageNumber && items[i].byte == 0x20;
}

bool is_control(const Item& item, std::uint8_t code) {
  return !item.pageNumber && item.byte == code;
}

std::vector<Item> map_pieces(const SectionSource& section, const CharacterMap& map,
                             SpellingStore& spellings) {
  std::vector<Item> items;
  bool noteOpen = false;
  const std::vector<Piece>& pieces = section.pieces;
  items.reserve(pieces.size());
  std::string pageBytes;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    Item item;
    item.line = p.line;
    if (p.kind == PieceKind::Character) {
      item.byte = map.code(p.scalar);
    } else if (p.kind == PieceKind::Control) {
      item.byte = p.control;
      if (p.control == ctl::Note) {
        noteOpen = !noteOpen;
        item.noteOpens = noteOpen;
      }
    } else {
      item.pageNumber = true;
      pageBytes.clear();
      for (std::size_t k = 0; k < p.scalar && i + 1 < pieces.size(); ++k)
        pageBytes.push_back(static_cast<char>(map.code(pieces[++i].scalar)));
      item.pageChars = static_cast<std::uint32_t>(pageBytes.size());
      if (!pageBytes.empty() && pageBytes.size() <= SpellingCharsMax)
        item.pageSpelling = spellings.intern(pageBytes);
    }
    items.push_back(std::move(item));
  }
  return items;
}

// A note hangs on the word before it and a page reference keeps the space
// before it, so that with the note or reference hidden the words around it
// keep one space between them.
void settle_spaces(std::vector<Item>& items) {
  for (std::size_t i = 1; i + 2 < items.size(); ++i) {
    if (is_control(items[i], ctl::PageReference) && is_space_item(items, i - 1) && items[i + 1].pageNumber &&
        is_space_item(items, i + 2)) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
  }
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (!is_control(items[i], ctl::Note) || !items[i].noteOpens || !is_space_item(items, i - 1)) continue;
    std::size_t j = i + 1;
    while (j < items.size() && !is_control(items[j], ctl::Note)) ++j;
    if (is_space_item(items, j + 1)) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i) - 1);
      --i;
    }
  }
}

void push_punctuation(const std::vector<Item>& items, std::size_t from, std::size_t to,
                      SpellingStore& spellings, SectionTokens& out) {
  std::string bytes;
  bool noteOpenHere = false;
  const auto flush = [&]() {
    if (!bytes.empty()) out.push_back(BookToken{spellings.intern(bytes), TokenKind::Punctuation});
    bytes.clear();
    noteOpenHere = false;
  };
  for (std::size_t i = from; i < to; ++i) {
    const Item& item = items[i];
    // The closing mark of a note must lie in a later token than the opening one.
    if (item.byte == ctl::Note && !item.noteOpens && noteOpenHere) flush();
    if (bytes.size() == SpellingCharsMax) flush();
    bytes.push_back(static_cast<char>(item.byte));
    if (item.byte == ctl::Note && item.noteOpens) noteOpenHere = true;
    if (item.byte == ctl::PageReference) flush();  // the engine drops the rest of its token
  }
  flush();
}

// A word holds at most 45 characters. A longer run of word characters (a long
// chemical name, a number of many digits) is cut into words of 45 joined by a
// token that switches italics on and off: it draws nothing and, being
// punctuation, keeps the engine from putting a space before the next piece.
void push_word(const std::vector<Item>& items, std::size_t from, std::size_t to, SpellingStore& spellings,
               SectionTokens& out) {
  std::string bytes;
  for (std::size_t start = from; start < to; start += SpellingCharsMax) {
    const std::size_t end = std::min(to, start + SpellingCharsMax);
    if (start > from) out.push_back(BookToken{spellings.intern(WordJoin), TokenKind::Punctuation});
    bytes.clear();
    for (std::size_t k = start; k < end; ++k) bytes.push_back(static_cast<char>(items[k].byte));
    out.push_back(BookToken{spellings.intern(bytes), TokenKind::Word});
  }
}

bool cut_section(std::vector<Item>& items, SpellingStore& spellings, SectionTokens& out, std::string& error) {
  std::size_t i = 0;
  while (i < items.size()) {
    const Item& first = items[i];
    if (first.pageNumber) {
      if (first.pageChars == 0 || first.pageChars > SpellingCharsMax) {
        error = "line " + std::to_string(first.line) + ": a page number of 1 to 45 characters is needed";
        return false;
      }
      out.push_back(BookToken{first.pageSpelling, TokenKind::PageNumber});
      ++i;
      continue;
    }
    const bool word = is_word_code(first.byte);
    std::size_t j = i;
    while (j < items.size() && !items[j].pageNumber && is_word_code(items[j].byte) == word) ++j;
    if (word) {
      push_word(items, i, j, spellings, out);
    } else {
      push_punctuation(items, i, j, spellings, out);
    }
    i = j;
  }
  return true;
}

// A single space between two words is the one the engine puts there itself.
// Done in place, and the list then trimmed to its length: the token lists are
// the largest things the compile holds after the text.
void drop_word_spaces(SectionTokens& tokens, std::uint32_t space) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool between = i > 0 && i + 1 < tokens.size() && tokens[i].kind == TokenKind::Punctuation &&
                         tokens[i].spelling == space && tokens[i - 1].kind == TokenKind::Word &&
                         tokens[i + 1].kind == TokenKind::Word;
    if (!between) tokens[kept++] = tokens[i];
  }
  tokens.resize(kept);
  tokens.shrink_to_fit();
}

}  // namespace

bool cut_tokens(const BookSource& book, const CharacterMap& map, SpellingStore& spellings,
                std::vector<SectionTokens>& sections, std::string& error) {
  sections.clear();
  const std::uint32_t space = spellings.intern(" ");
  for (const SectionSource& section : book.sections) {
    std::vector<Item> items = map_pieces(section, map, spellings);
    settle_spaces(items);
    SectionTokens tokens;
    if (!cut_section(items, spellings, tokens, error)) return false;
    drop_word_spaces(tokens, space);
    sections.push_back(std::move(tokens));
  }
  return true;
}

}  // namespace folian::make
