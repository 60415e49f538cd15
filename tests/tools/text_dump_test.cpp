// The --text dump is the reader's own layout of the book: laid out again, a
// compiled book reads word for word as its source, and every line fits the
// text width of the default margins.
#include "text_dump.h"

#include <gtest/gtest.h>

#include <sstream>

#include "compiler.h"
#include "tool_fixtures.h"
#include "utf8.h"

namespace folian::testing {
namespace {

constexpr int DefaultWidth = 80 - 2 * make::TextDumpMargin;

// Words for comparing a laid-out text with its source: hyphens and dashes
// separate words (a line may end after either), and the line piece of the
// screen's dash (U+2500) and of rules counts as a space.
std::vector<std::string> reading_words(const std::u32string& text) {
  std::vector<std::string> words;
  std::u32string word;
  const auto flush = [&] {
    if (!word.empty()) words.push_back(make::to_utf8(word));
    word.clear();
  };
  for (const char32_t c : text) {
    if (c == U' ' || c == U'\n' || c == U'\t' || c == U'-' || c == U'\u2014' || c == U'\u2500') {
      flush();
    } else {
      word.push_back(c);
    }
  }
  flush();
  return words;
}

// The dump without the marks of full-notes mode: page references go, the
// brackets of a note become spaces; ornament lines (asterisks only) go.
std::u32string without_note_marks(const std::string& dump) {
  std::u32string text = make::from_utf8_lossy(dump);
  for (std::size_t at; (at = text.find(U"<p. ")) != std::u32string::npos;) {
    text.erase(at, text.find(U'>', at) - at + 1);
  }
  for (std::size_t at; (at = text.find(U"<Note:")) != std::u32string::npos;) {
    text[at] = U' ';
    text.erase(at + 1, 5);
    text[text.find(U'>', at)] = U' ';
  }
  std::u32string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(U'\n', start), text.size());
    const std::u32string line = text.substr(start, end - start);
    if (line.find_first_not_of(U" *") != std::u32string::npos || line.find(U'*') == std::u32string::npos) {
      kept += line;
      kept += U'\n';
    }
    start = end + 1;
  }
  return kept;
}

// The text of a line of a book source without its inline markup.
void add_inline_text(std::u32string_view line, bool& inNote, std::u32string& out) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char32_t c = line[i];
    const std::u32string_view rest = line.substr(i);
    if (c == U'\\') {
      if (i + 1 < line.size()) out.push_back(line[++i]);
    } else if (rest.starts_with(U"[^")) {
      out.push_back(U' ');
      inNote = true;
      ++i;
    } else if (c == U']' && inNote) {
      out.push_back(U' ');
      inNote = false;
    } else if (rest.starts_with(U"{quad}")) {
      out.push_back(U' ');
      i += 5;
    } else if (rest.starts_with(U"{p. ")) {
      i = line.find(U'}', i);
    } else if (c != U'*') {
      out.push_back(c);
    }
  }
  out.push_back(U'\n');
}

// A book source's text without its header, headings and markup.
std::u32string without_markup(const std::string& source) {
  const std::u32string text = make::from_utf8_lossy(source);
  std::u32string out;
  bool header = true, inNote = false;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(U'\n', start), text.size());
    std::u32string_view line = std::u32string_view(text).substr(start, end - start);
    start = end + 1;
    if (header) {
      header = !line.empty();
      continue;
    }
    if (line.starts_with(U"#") || line == U"~" || line == U"---" ||
        (!line.empty() && line.find_first_not_of(U" *") == std::u32string_view::npos)) {
      continue;
    }
    if (line.starts_with(U"-->")) line.remove_prefix(3);
    if (line.starts_with(U"->") && line.ends_with(U"<-")) line = line.substr(2, line.size() - 4);
    if (line.starts_with(U">") || line.starts_with(U"|")) line.remove_prefix(1);
    add_inline_text(line, inNote, out);
  }
  return out;
}

std::string dump_of(const make::CompiledBook& book) {
  std::ostringstream out;
  std::string error;
  EXPECT_TRUE(make::write_text_dump(book.dco, book.tco, book.info, out, error)) << error;
  return out.str();
}

void expect_same_words(const std::vector<std::string>& read, const std::vector<std::string>& expected) {
  EXPECT_GT(expected.size(), 10'000u);
  for (std::size_t i = 0; i < std::min(read.size(), expected.size()); ++i) {
    ASSERT_EQ(read[i], expected[i]) << "word " << i;
  }
  EXPECT_EQ(read.size(), expected.size());
}

void expect_lines_within_width(const std::string& dump) {
  int number = 0;
  for (const std::string& line : [&] {
         std::vector<std::string> lines;
         std::istringstream in(dump);
         for (std::string l; std::getline(in, l);) lines.push_back(l);
         return lines;
       }()) {
    ++number;
    EXPECT_LE(make::from_utf8_lossy(line).size(), static_cast<std::size_t>(DefaultWidth))
        << "line " << number;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "line " << number;
  }
}

class CorpusLaidOut : public ::testing::TestWithParam<const char*> {};

// A plain text's emphasis marks become the italics switch, which draws nothing.
std::string without_emphasis(std::string text) {
  std::erase_if(text, [](char c) { return c == '_' || c == '*'; });
  return text;
}

TEST_P(CorpusLaidOut, ReadsWordForWordAsItsSourceWithinTheTextWidth) {
  const std::filesystem::path path = corpus_dir() / GetParam();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << path;
  const std::string source = read_text(path);
  const make::CompileResult result = make::compile_plain(source);
  ASSERT_TRUE(result.ok) << result.error;
  const std::string dump = dump_of(result.book);
  expect_same_words(reading_words(without_note_marks(without_emphasis(dump))),
                    reading_words(make::from_utf8_lossy(without_emphasis(source))));
  expect_lines_within_width(dump);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusLaidOut, ::testing::Values("jekyll.txt", "sonnets.txt"),
                         [](const auto& param) {
                           std::string name = param.param;
                           return name.substr(0, name.find('.'));
                         });

TEST(SampleBookLaidOut, ReadsWordForWordAsItsSourceWithNotesAndPageReferencesInFull) {
  const std::filesystem::path path = source_dir() / "books" / "sample" / "book.txt";
  const std::string source = read_text(path);
  make::CompileOptions options;
  options.baseDir = path.parent_path();
  const make::CompileResult result = make::compile_source(source, options);
  ASSERT_TRUE(result.ok) << result.error;
  const std::string dump = dump_of(result.book);
  expect_same_words(reading_words(without_note_marks(dump)), reading_words(without_markup(source)));
  expect_lines_within_width(dump);
  // Full-notes mode and the engine's own lines: notes, page references,
  // centred headings and right-aligned signatures.
  EXPECT_NE(dump.find("in a note.<Note: The names\n"), std::string::npos);
  EXPECT_NE(dump.find("at Skerry Head<p. 1>, set down"), std::string::npos);
  EXPECT_NE(dump.find("\n                      INTRODUCTION\n"), std::string::npos);
  EXPECT_NE(dump.find(std::string(51, ' ') + "A. M.\n"), std::string::npos);
}

}  // namespace
}  // namespace folian::testing
