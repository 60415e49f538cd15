/*
 * Decodes a range of sections of a compiled book into UTF-8 text, so tests can compare it with the
 * source. read_sections loads the vocabulary from the DCO bytes and the token stream from the TCO
 * bytes, seeks to the first section, and hands each decoded spelling to a Text until the token
 * count reaches the start of section `last + 1`. Text carries state from token to token: a pending
 * sentence capital, one-word case marks, a glue flag that suppresses the next space, and a
 * line-start flag. Every byte it prints goes through the book's unicodeMap, except a few
 * punctuation bytes that write fixed text.
 */
#include "engine_reading.h"

#include <memory>
#include <sstream>

#include "book/token_reader.h"
#include "book/token_stream.h"
#include "book/vocabulary.h"
#include "utf8.h"

namespace folian::testing {

namespace {

// Bytes for which this holds start a word token; any other first byte sends the spelling to the
// case-mark, stop and punctuation handling in token().
bool is_word_character(std::uint8_t c) {
  return c <= 0x1F || (c >= 0x24 && c <= 0x26) || (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5A) ||
         (c >= 0x61 && c <= 0x7A) || (c >= 0x80 && c <= 0xA8) || (c >= 0xAB && c <= 0xBF) || c >= 0xDD;
}

// `count` goes up once for every token read, including the ones that note hiding and page
// references consume, so the end test in read_sections counts those too.
struct Reader {
  std::unique_ptr<Vocabulary> vocabulary = std::make_unique<Vocabulary>();
  std::unique_ptr<TokenStream> stream = std::make_unique<TokenStream>();
  TokenReader tokens;
  std::uint32_t count = 0;

  Spelling next() {
    const WordToken t = tokens.read_token();
    ++count;
    return vocabulary->spelling_of(vocabulary->word_for(t.wordClass, t.value));
  }
};

class Text {
 public:
  Text(const BookInfo& info, const char* italics) : info_(info), italics_(italics) {}

  // Words are separated by one space unless the last punctuation glued them or a line has just
  // started. Every flag is cleared once the word is written, so a case mark or sentence capital
  // applies to a single word only.
  void word(const Spelling& s) {
    if (!glue_ && !lineStart_) put(' ');
    for (std::uint32_t i = 0; i < s.length; ++i) {
      std::uint8_t c = s.bytes[i];
      // With the all-capitals mark, every byte after the first is lowered by 0x20 and the first
      // only if it is at least 0x61; stored "holmes" reads "HOLMES".
      if (caseMark_ && allCapitals_) {
        if (i > 0 || c >= 0x61) c = static_cast<std::uint8_t>(c - 0x20);
      } else if (i == 0 && capitaliseNext_ && caseMark_) {
      } else if (i == 0 && capitaliseNext_) {
        // A sentence capital alone swaps the case of an ASCII first letter: stored "the" reads
        // "The", and stored "London" reads "london". A sentence capital together with the case
        // mark leaves the first byte as stored.
        if (c >= 'a' && c <= 'z')
          c = static_cast<std::uint8_t>(c - 0x20);
        else if (c >= 'A' && c <= 'Z')
          c = static_cast<std::uint8_t>(c + 0x20);
      } else if (i == 0 && caseMark_) {
        // The case mark alone also swaps the first letter: a to z are raised, and any byte up to
        // 0x60 (which includes A to Z) is lowered by 0x20.
        if (c >= 'a' && c <= 'z')
          c = static_cast<std::uint8_t>(c - 0x20);
        else if (c <= 0x60)
          c = static_cast<std::uint8_t>(c + 0x20);
      }
      put(c);
    }
    capitaliseNext_ = caseMark_ = allCapitals_ = glue_ = false;
  }

  // Returns the index after the character handled; `reader` is used by notes
  // and page references, which read on.
  void punctuation(const Spelling& s, Reader& reader) {
    // Every punctuation byte glues the next word on, and '.', '?' and '!' set the sentence
    // capital. The bytes that end a line set lineStart_, so the word after them gets no space.
    for (std::uint32_t i = 0; i < s.length; ++i) {
      const std::uint8_t c = s.bytes[i];
      glue_ = true;
      if (c == '.' || c == '?' || c == '!') capitaliseNext_ = true;
      if (c == 0x7E || c == 0x7C || c == 0xC6 || c == 0xC8) {
        out_ += '\n';
        lineStart_ = true;
      } else if (c == 0xC5) {
        out_ += "\xE2\x80\x94";
        lineStart_ = false;
      } else if (c == 0xC1) {
        capitaliseNext_ = true;
      } else if (c == 0xC2) {
        // The hidden page number is one extra token. The bytes after this one in the same spelling
        // are not handled.
        reader.next();  // the page number, hidden
        return;
      } else if (c == 0xCC) {
        hide_note(reader);
        return;
      } else if (c == 0xD0) {
        out_ += "    ";
      } else if (c == 0xC0) {
        // The italics switch writes the caller's marker, which is empty by default, so by default
        // the switch leaves nothing in the text.
        out_ += italics_;
      } else if (c != 0xC0 && c != 0xC7 && c != 0xC9 && c != 0xCA && c != 0xCD) {
        put(c);  // style and alignment switches draw nothing
      }
    }
  }

  // Reads and drops tokens until one holds the closing byte of the note, handles whatever follows
  // that byte as punctuation, then forces glue so the word after the note gets no space before it.
  void hide_note(Reader& reader) {
    for (;;) {
      const Spelling s = reader.next();
      for (std::uint32_t i = 0; i < s.length; ++i) {
        if (s.bytes[i] != 0xCC) continue;
        punctuation(Spelling{s.bytes + i + 1, s.length - i - 1}, reader);
        glue_ = true;
        return;
      }
    }
  }

  // An empty spelling is skipped. The function returns false only for the single byte 0xC4, which
  // makes read_sections stop before the range ends.
  bool token(const Spelling& s, Reader& reader) {
    if (s.length == 0) return true;
    const std::uint8_t first = s.bytes[0];
    if (is_word_character(first)) {
      word(s);
    } else if (s.length == 1 && first == 0xC3) {
      caseMark_ = true;
    } else if (s.length == 1 && first == 0xCE) {
      caseMark_ = allCapitals_ = true;
    } else if (s.length == 1 && first == 0xC4) {
      return false;
    } else {
      punctuation(s, reader);
    }
    return true;
  }

  std::string text() const { return out_; }

 private:
  // Maps the byte to a code point through the book's table and appends it as UTF-8.
  void put(std::uint8_t c) {
    make::append_utf8(out_, info_.unicodeMap[c]);
    lineStart_ = false;
  }

  const BookInfo& info_;
  const char* italics_;
  std::string out_;
  // The initial state treats the first word of the range as a sentence start with no leading
  // space.
  bool capitaliseNext_ = true, caseMark_ = false, allCapitals_ = false, glue_ = true, lineStart_ = true;
};

}  // namespace

std::string read_sections(const make::CompiledBook& book, int first, int last, const char* italics) {
  Reader reader;
  // The first two DCO bytes give a little-endian length, and the vocabulary starts after those two
  // bytes plus that many more. For example, bytes 0x10, 0x01 give 272, so the vocabulary starts at
  // offset 274.
  const std::size_t record = 2 + (book.dco[0] | (book.dco[1] << 8));
  if (!reader.vocabulary->load(book.dco.data() + record, book.dco.size() - record) ||
      !reader.stream->load(book.tco.data(), book.tco.size())) {
    // The refusal comes back as text, so a comparison in the test fails and shows why.
    return "<the reader refuses the book>";
  }
  reader.tokens.attach(reader.stream->words(), reader.stream->word_count());
  reader.tokens.seek_section(reader.vocabulary->section_seek(first));
  // The count starts at section_start(first), so it is measured in the same units as the end bound
  // section_start(last + 1).
  reader.count = reader.vocabulary->section_start(first);
  const std::uint32_t end = reader.vocabulary->section_start(last + 1);
  Text text(book.info, italics);
  // Reading stops at the end bound, when the token reader overruns the stream, or at the stop
  // token.
  while (reader.count < end && !reader.tokens.overran()) {
    if (!text.token(reader.next(), reader)) break;
  }
  return text.text();
}

// Splits on any whitespace, so comparisons ignore spacing and line breaks.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

}  // namespace folian::testing
