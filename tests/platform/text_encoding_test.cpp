// The machine's text as Linux keeps it: code page 437 (or the book's own
// characters) to UTF-8, CR LF to LF, in pieces when the buffer fills.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/cp437.h"

namespace folian {
namespace {

TextCharacters cp437() {
  TextCharacters characters{};
  for (std::size_t i = 0; i < 256; ++i) characters[i] = Cp437ToUnicode[i];
  return characters;
}

std::string encode_all(const TextCharacters& characters, const std::string& in, std::size_t outMax) {
  std::string out;
  std::vector<std::uint8_t> buffer(outMax);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(in.data());
  std::size_t done = 0;
  while (done < in.size()) {
    std::size_t produced = 0;
    done += encode_text(characters, bytes + done, in.size() - done, buffer.data(), buffer.size(), produced);
    out.append(reinterpret_cast<const char*>(buffer.data()), produced);
  }
  return out;
}

TEST(TextEncoding, CodesBecomeUtf8AndCrLfBecomesLf) {
  TextCharacters book = cp437();
  book[0x81] = U'\u2019';  // a slot of the book's own
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain\r\n", "plain\n"},
      {"caf\x82\r\n", "caf\u00e9\n"},
      {"\xC4\xC4\xC4\r\n", "\u2500\u2500\u2500\n"},
      {"don\x81t", "don\u2019t"},
      {"a\rb\n", "a\rb\n"},  // a lone CR stays; so does a bare LF
      {std::string("\0x", 2), " x"},
  };
  for (const Case& c : cases) {
    for (const std::size_t room : {std::size_t{4}, std::size_t{5}, std::size_t{64}}) {
      EXPECT_EQ(encode_all(book, c.in, room), c.out) << c.in << " in pieces of " << room;
    }
  }
}

}  // namespace
}  // namespace folian
