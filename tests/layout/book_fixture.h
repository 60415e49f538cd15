// Test books: sections of token spellings turned into vocabulary and token
// stream bytes, loaded, and a layout on an emulated PC driven by a scripted
// command port that records every full page.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "book/token_reader.h"
#include "book/vocabulary.h"
#include "layout/layout.h"
#include "support/fake_host.h"
#include "ui/screen.h"

namespace folian::test {

using Section = std::vector<std::string>;

// The bytes of a book: every distinct spelling one entry of class 5.
struct BookBytes {
  std::vector<std::uint8_t> vocabulary;  // the vocabulary file after the font patch
  std::vector<std::uint32_t> stream;     // the token stream's words in host order
};

// Sections 0 ... n - 1 as given; sections n ... 26 get a short filler
// paragraph; the end-of-text token follows the last section.
BookBytes build_book(std::vector<Section> sections);

// Splits text into tokens: words (runs of letters, digits and bytes >= 0x80
// that are word characters) and punctuation runs (everything else, spaces
// included). A '|' in the text forces a token boundary and is dropped.
Section tokens_of(const std::string& text);

// One full page as the command port saw it.
struct Page {
  std::vector<std::string> rows;                 // 25 rows of 80 characters
  std::vector<std::vector<std::uint8_t>> attrs;  // 25 rows of 80 attributes
  TextPosition top;
  friend bool operator==(const Page& a, const Page& b) { return a.rows == b.rows && a.attrs == b.attrs; }
};

// A command: returns true to hand control back to the layout (Resume), false
// to wait for the next command (Stay).
using Command = std::function<bool(Layout&)>;

class ScriptPort final : public CommandPort {
 public:
  CommandOutcome await_command() override;
  std::deque<Command> script;
  std::vector<Page> pages;
  Layout* layout = nullptr;
  Screen* screen = nullptr;
  int awaits = 0;
  int awaitLimit = 100'000;
};

// A loaded book with a layout over it.
struct Reading {
  explicit Reading(const BookBytes& book, int left = 12, int right = 12, int notesMode = 1);
  // Lays from the start of `section` (or resumes at a position) and runs the
  // script; returns the pages recorded.
  const std::vector<Page>& run_from_section(int section, std::vector<Command> commands = {});
  Page page_now() const;
  // The text area of a row, trailing blanks removed.
  std::string row_text(const Page& page, int row) const;

  BookBytes bytes;
  FakeHost host;
  std::unique_ptr<Pc> pc;
  std::unique_ptr<Screen> screen;
  std::unique_ptr<Vocabulary> vocabulary;
  TokenReader reader;
  LayoutSettings settings;
  ScriptPort port;
  std::unique_ptr<Layout> layout;
};

}  // namespace folian::test
