#include "text_dump.h"

#include <functional>
#include <memory>

#include "book/token_reader.h"
#include "book/token_stream.h"
#include "book/vocabulary.h"
#include "character_map.h"
#include "utf8.h"

namespace folian::make {

namespace {

// A small reading of the text: spacing, sentence capitals and notes as the
// layout engine treats them, without lines.
class DumpWriter {
 public:
  DumpWriter(const BookInfo& info, std::ostream& out) : info_(info), out_(out) {}

  // Returns false at the end of the text.
  bool token(const Spelling& s, const std::function<Spelling()>& next);

 private:
  void put(std::uint8_t code) {
    std::string utf8;
    append_utf8(utf8, info_.unicodeMap[code]);
    out_ << utf8;
    lineStart_ = false;
  }
  void put_text(const char* text) {
    out_ << text;
    lineStart_ = false;
  }
  void newline() {
    out_ << '\n';
    lineStart_ = true;
  }
  void word(const Spelling& s);
  void punctuation(const Spelling& s, const std::function<Spelling()>& next);

  const BookInfo& info_;
  std::ostream& out_;
  bool capitaliseNext_ = true, caseMark_ = false, allCapitals_ = false;
  bool glue_ = true, lineStart_ = true;
  std::vector<bool> notes_;  // saved capitaliseNext of each open note
};

void DumpWriter::word(const Spelling& s) {
  if (!glue_ && !lineStart_) put(' ');
  for (std::uint32_t i = 0; i < s.length; ++i) {
    std::uint8_t c = s.bytes[i];
    if (caseMark_ && allCapitals_) {
      if (i > 0 || c >= 0x61) c = static_cast<std::uint8_t>(c - 0x20);
    } else if (i == 0 && capitaliseNext_ && !caseMark_) {
      if (c >= 0x61 && c <= 0x7A)
        c = static_cast<std::uint8_t>(c - 0x20);
      else if (c >= 0x41 && c <= 0x5A)
        c = static_cast<std::uint8_t>(c + 0x20);
    } else if (i == 0 && caseMark_ && !capitaliseNext_) {
      if (c >= 0x61 && c <= 0x7A)
        c = static_cast<std::uint8_t>(c - 0x20);
      else if (c <= 0x60)
        c = static_cast<std::uint8_t>(c + 0x20);
    }
    put(c);
  }
  capitaliseNext_ = caseMark_ = allCapitals_ = false;
  glue_ = false;
}

void DumpWriter::punctuation(const Spelling& s, const std::function<Spelling()>& next) {
  for (std::uint32_t i = 0; i < s.length; ++i) {
    const std::uint8_t c = s.bytes[i];
    glue_ = true;
    switch (c) {
      case '.':
      case '?':
      case '!':
        capitaliseNext_ = true;
        put(c);
        break;
      case 0x7E:
      case 0x7C:
        newline();
        break;
      case 0xC5:
        put_text("\xE2\x80\x94");
        break;
      case 0xC0:
      case 0xCA:
      case 0xCD:
      case 0xC7:
      case 0xC9:
        break;
      case 0xC1:
        capitaliseNext_ = true;
        break;
      case 0xC6:
        if (!lineStart_) newline();
        put_text("----------");
        newline();
        break;
      case 0xC8:
        if (!lineStart_) newline();
        put_text("*     *     *");
        newline();
        break;
      case 0xD0:
        put_text("    ");
        break;
      case 0xC2: {
        const Spelling number = next();
        put_text("<p. ");
        for (std::uint32_t k = 0; k < number.length; ++k) put(number.bytes[k]);
        put_text(">");
        glue_ = false;
        return;  // the rest of the token is not laid out
      }
      case 0xCC:
        if (notes_.empty()) {
          notes_.push_back(capitaliseNext_);
          put_text("<Note:");
          put(' ');
        } else {
          put_text(">");
          capitaliseNext_ = notes_.back();
          notes_.pop_back();
        }
        break;
      default:
        put(c);
    }
  }
}

bool DumpWriter::token(const Spelling& s, const std::function<Spelling()>& next) {
  if (s.length == 0) return true;
  const std::uint8_t first = s.bytes[0];
  if (is_word_code(first)) {
    word(s);
  } else if (s.length == 1 && first == 0xC3) {
    caseMark_ = true;
  } else if (s.length == 1 && first == 0xCE) {
    caseMark_ = allCapitals_ = true;
  } else if (s.length == 1 && first == 0xC4) {
    if (!lineStart_) newline();
    return false;
  } else {
    punctuation(s, next);
  }
  return true;
}

}  // namespace

bool write_text_dump(const std::vector<std::uint8_t>& dco, const std::vector<std::uint8_t>& tco,
                     const BookInfo& info, std::ostream& out, std::string& error, int firstSection) {
  if (dco.size() < 2) {
    error = "the vocabulary file is empty";
    return false;
  }
  const std::size_t record = 2 + (dco[0] | (dco[1] << 8));
  auto vocabulary = std::make_unique<Vocabulary>();
  auto stream = std::make_unique<TokenStream>();
  if (record > dco.size() || !vocabulary->load(dco.data() + record, dco.size() - record) ||
      !stream->load(tco.data(), tco.size())) {
    error = "the reader refuses the compiled files";
    return false;
  }
  TokenReader reader;
  reader.attach(stream->words(), stream->word_count());
  reader.seek_section(vocabulary->section_seek(firstSection));
  const auto read = [&]() {
    const WordToken t = reader.read_token();
    return vocabulary->spelling_of(vocabulary->word_for(t.wordClass, t.value));
  };
  DumpWriter writer(info, out);
  const std::uint32_t total = vocabulary->section_start(27);
  for (std::uint32_t n = vocabulary->section_start(firstSection); n < total && !reader.overran(); ++n) {
    if (!writer.token(read(), read)) return true;
  }
  error = "the token stream ends without the end of the text";
  return false;
}

}  // namespace folian::make
