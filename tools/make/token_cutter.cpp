#include <algorithm>

#include "book_tokens.h"

namespace folian::make {

namespace {

struct Item {
  std::uint8_t byte = 0;
  bool pageNumber = false;
  std::string pageBytes;
  bool noteOpens = false;  // for 0xCC: whether it opens a note
  int line = 0, column = 0;
};

bool is_space_item(const std::vector<Item>& items, std::size_t i) {
  return i < items.size() && !items[i].pageNumber && items[i].byte == 0x20;
}

bool is_control(const Item& item, std::uint8_t code) {
  return !item.pageNumber && item.byte == code;
}

std::vector<Item> map_pieces(const SectionSource& section, const CharacterMap& map) {
  std::vector<Item> items;
  bool noteOpen = false;
  const std::vector<Piece>& pieces = section.pieces;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    Item item;
    item.line = p.line;
    item.column = p.column;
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
      for (std::size_t k = 0; k < p.scalar && i + 1 < pieces.size(); ++k)
        item.pageBytes.push_back(static_cast<char>(map.code(pieces[++i].scalar)));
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

void push_punctuation(const std::vector<Item>& items, std::size_t from, std::size_t to, SectionTokens& out) {
  BookToken token;
  token.kind = TokenKind::Punctuation;
  bool noteOpenHere = false;
  const auto flush = [&]() {
    if (!token.bytes.empty()) out.push_back(token);
    token.bytes.clear();
    noteOpenHere = false;
  };
  for (std::size_t i = from; i < to; ++i) {
    const Item& item = items[i];
    // The closing mark of a note must lie in a later token than the opening one.
    if (item.byte == ctl::Note && !item.noteOpens && noteOpenHere) flush();
    if (token.bytes.size() == SpellingCharsMax) flush();
    if (token.bytes.empty()) token.line = item.line, token.column = item.column;
    token.bytes.push_back(static_cast<char>(item.byte));
    if (item.byte == ctl::Note && item.noteOpens) noteOpenHere = true;
    if (item.byte == ctl::PageReference) flush();  // the engine drops the rest of its token
  }
  flush();
}

// A word holds at most 45 characters. A longer run of word characters (a long
// chemical name, a number of many digits) is cut into words of 45 joined by a
// token that switches italics on and off: it draws nothing and, being
// punctuation, keeps the engine from putting a space before the next piece.
void push_word(const std::vector<Item>& items, std::size_t from, std::size_t to, SectionTokens& out) {
  for (std::size_t start = from; start < to; start += SpellingCharsMax) {
    const std::size_t end = std::min(to, start + SpellingCharsMax);
    if (start > from) {
      out.push_back(
          BookToken{std::string(WordJoin), TokenKind::Punctuation, items[start].line, items[start].column});
    }
    BookToken token{{}, TokenKind::Word, items[start].line, items[start].column};
    for (std::size_t k = start; k < end; ++k) token.bytes.push_back(static_cast<char>(items[k].byte));
    out.push_back(std::move(token));
  }
}

bool cut_section(std::vector<Item>& items, SectionTokens& out, std::string& error) {
  std::size_t i = 0;
  while (i < items.size()) {
    const Item& first = items[i];
    if (first.pageNumber) {
      if (first.pageBytes.empty() || first.pageBytes.size() > SpellingCharsMax) {
        error = "line " + std::to_string(first.line) + ": a page number of 1 to 45 characters is needed";
        return false;
      }
      out.push_back(BookToken{first.pageBytes, TokenKind::PageNumber, first.line, first.column});
      ++i;
      continue;
    }
    const bool word = is_word_code(first.byte);
    std::size_t j = i;
    while (j < items.size() && !items[j].pageNumber && is_word_code(items[j].byte) == word) ++j;
    if (word) {
      push_word(items, i, j, out);
    } else {
      push_punctuation(items, i, j, out);
    }
    i = j;
  }
  return true;
}

// A single space between two words is the one the engine puts there itself.
void drop_word_spaces(SectionTokens& tokens) {
  SectionTokens kept;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool between = i > 0 && i + 1 < tokens.size() && tokens[i].kind == TokenKind::Punctuation &&
                         tokens[i].bytes == " " && tokens[i - 1].kind == TokenKind::Word &&
                         tokens[i + 1].kind == TokenKind::Word;
    if (!between) kept.push_back(std::move(tokens[i]));
  }
  tokens = std::move(kept);
}

}  // namespace

bool cut_tokens(const BookSource& book, const CharacterMap& map, std::vector<SectionTokens>& sections,
                std::string& error) {
  sections.clear();
  for (const SectionSource& section : book.sections) {
    std::vector<Item> items = map_pieces(section, map);
    settle_spaces(items);
    SectionTokens tokens;
    if (!cut_section(items, tokens, error)) return false;
    drop_word_spaces(tokens);
    sections.push_back(std::move(tokens));
  }
  return true;
}

}  // namespace folian::make
