/*
 * Checks a read book against the reader's fixed shape, measures a compiled book's sizes, and
 * formats those measures as a report. check_book_shape and check_limits stop at the first failure,
 * write a message into error and return false. measure fills BookStats from the vocabulary plan,
 * the spelling streams, the token stream, the font record and the character map. check_limits and
 * format_stats both walk the same list from limits_of, so a limit added there is enforced and
 * reported alike.
 */
#include <sstream>

#include "compile_steps.h"
#include "folian_limits.h"
#include "thousands.h"

namespace folian::make {

namespace {

bool check_width(const std::u32string& text, std::size_t limit, const char* what, int line,
                 std::string& error) {
  if (text.size() <= limit) return true;
  error = (line ? "line " + std::to_string(line) + ": " : std::string()) + what + " has " +
          std::to_string(text.size()) + " characters; at most " + std::to_string(limit) + " fit";
  return false;
}

// Pairs a measured size with its ceiling and the label used both in the error message and in the
// report row.
struct Limit {
  const char* what;
  std::size_t size, limit;
};

}  // namespace

bool check_book_shape(const BookSource& book, std::string& error) {
  if (!check_width(book.title, TitleLineChars, "the title line", book.titleLine, error) ||
      !check_width(book.author, AuthorLineChars, "the author line", book.authorLine, error) ||
      !check_width(book.years, YearsLineChars, "the years line", book.yearsLine, error) ||
      !check_width(book.version, VersionTextChars, "the version text", 0, error) ||
      !check_width(book.copyright, CopyrightLineCharsMax, "the copyright line", book.copyrightLine, error)) {
    return false;
  }
  // Chapter titles are checked before the chapter count, so a bad title is reported even when the
  // count is also wrong.
  for (const ChapterSource& c : book.chapters) {
    if (!check_width(c.title, ChapterTitleCharsMax, "the chapter title", c.line, error)) return false;
    if (c.title.find(U'$') != std::u32string::npos) {
      error = "line " + std::to_string(c.line) + ": a chapter title cannot hold '$'";
      return false;
    }
  }
  if (book.chapters.size() != ChapterCount) {
    error = "the book has " + std::to_string(book.chapters.size()) + " chapters; it needs exactly 16";
    return false;
  }
  if (book.sections.size() != SectionCount) {
    error = "the book has " + std::to_string(book.sections.size()) + " sections (the help section and " +
            std::to_string(book.sections.size() - 1) +
            " of text); it needs exactly 27 (the help section and 26)";
    return false;
  }
  // Every section must hold at least one piece, including section 0, the help text.
  for (std::size_t s = 0; s < book.sections.size(); ++s) {
    if (book.sections[s].pieces.empty()) {
      error = "section " + std::to_string(s) + " is empty";
      return false;
    }
  }
  return true;
}

// The token total is read from the last entry of tokens.starts, so that vector must not be empty.
BookStats measure(const VocabularyPlan& plan, const SpellingStreams& streams, const TokenStreamImage& tokens,
                  const std::vector<std::uint8_t>& fontRecord, const CharacterMap& map,
                  std::size_t sourceBytes) {
  BookStats s;
  s.sourceBytes = sourceBytes;
  s.entries = plan.entryCount;
  // The plan keeps its words in seven classes, numbered 0 to 6.
  for (std::size_t c = 0; c < 7; ++c) s.classEntries[c] = plan.words[c].size();
  s.tokens = tokens.starts.back();
  for (const auto& section : plan.codes) {
    for (const TokenCode& code : section) {
      ++s.classTokens[code.wordClass];
      const std::string& w = plan.words[code.wordClass][code.value];
      // A word whose spelling is the single byte 0xC3 or 0xCE is a lone case mark or all-capitals
      // mark, and is counted in caseMarks.
      s.caseMarks += w.size() == 1 &&
                     (static_cast<std::uint8_t>(w[0]) == 0xC3 || static_cast<std::uint8_t>(w[0]) == 0xCE);
    }
  }
  s.fontPatchBytes = fontRecord.size();
  s.lengthStreamBytes = streams.lengthStream.size();
  s.dictionaryStreamBytes = streams.dictionaryStream.size();
  s.spellingStreamBytes = streams.spellingStream.size();
  s.spellingTextBytes = streams.spellingTextBytes;
  s.spellingStoreBytes = streams.spellingStoreBytes;
  s.fragments = streams.fragmentCount;
  s.tokenStreamBytes = tokens.bytes.size();
  // The vocabulary file size is the sum of fixed-size parts plus the font record and the length,
  // dictionary and spelling streams.
  s.vocabularyFileBytes = 2 + fontRecord.size() + 2 + 28 + 2 + 2 + 189 + 112 + streams.lengthStream.size() +
                          4 + streams.dictionaryStream.size() + streams.spellingStream.size();
  // A glyph slot counts as used when its scalar is not zero.
  for (const char32_t c : map.slotScalar) s.glyphSlotsUsed += c != 0 ? 1 : 0;
  return s;
}

static std::vector<Limit> limits_of(const BookStats& s) {
  return {{"vocabulary entries", s.entries, VocabularyEntriesMax},
          {"length stream bytes", s.lengthStreamBytes, LengthStreamBytesMax},
          {"dictionary stream bytes", s.dictionaryStreamBytes, DictionaryStreamBytesMax},
          {"spelling stream bytes", s.spellingStreamBytes, SpellingStreamBytesMax},
          {"spelling text bytes (marks included)", s.spellingTextBytes, SpellingTextBytesMax},
          {"spelling store bytes", s.spellingStoreBytes, SpellingStoreBytes},
          {"token stream bytes", s.tokenStreamBytes, RawDataBytes}};
}

// Only the first limit exceeded, in limits_of order, is reported, together with the overshoot.
// Example: 10,500 token stream bytes against a limit of 10,000 reads "500 over the limit of
// 10,000".
bool check_limits(const BookStats& stats, std::string& error) {
  for (const Limit& l : limits_of(stats)) {
    if (l.size > l.limit) {
      error = "the book is too large: " + thousands(l.size) + " " + l.what + ", " +
              thousands(l.size - l.limit) + " over the limit of " + thousands(l.limit);
      return false;
    }
  }
  return true;
}

std::string format_stats(const BookStats& s) {
  std::ostringstream out;
  char line[160];
  for (const Limit& l : limits_of(s)) {
    // Each row pads the label to 38 columns and right-aligns both figures in 9, followed by the
    // share of the limit used.
    std::snprintf(line, sizeof line, "%-38s %9s of %9s (%5.1f%%)\n", l.what, thousands(l.size).c_str(),
                  thousands(l.limit).c_str(),
                  100.0 * static_cast<double>(l.size) / static_cast<double>(l.limit));
    out << line;
  }
  out << "class entries (0-6):                  ";
  for (const std::size_t n : s.classEntries) out << ' ' << n;
  out << "\ntokens                                 " << thousands(s.tokens) << "; by class:";
  for (const std::size_t n : s.classTokens) out << ' ' << n;
  out << "; case marks " << s.caseMarks << "\n";
  out << "fragments                              " << s.fragments << "\n";
  out << "glyph slots for other characters       " << s.glyphSlotsUsed << "\n";
  out << "font patch record bytes                " << thousands(s.fontPatchBytes) << "\n";
  // When sourceBytes is 0, the share is printed as 0.0 instead of dividing by zero.
  const std::size_t total = s.vocabularyFileBytes + s.tokenStreamBytes;
  std::snprintf(line, sizeof line,
                "FOLIAN.DCO %s + FOLIAN.TCO %s = %s bytes, %.1f%% of the source's %s bytes\n",
                thousands(s.vocabularyFileBytes).c_str(), thousands(s.tokenStreamBytes).c_str(),
                thousands(total).c_str(),
                s.sourceBytes ? 100.0 * static_cast<double>(total) / static_cast<double>(s.sourceBytes) : 0.0,
                thousands(s.sourceBytes).c_str());
  out << line;
  return out.str();
}

}  // namespace folian::make
