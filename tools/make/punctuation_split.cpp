#include <unordered_map>

#include "book_tokens.h"

namespace folian::make {

namespace {

constexpr std::size_t RareUses = 8;
constexpr std::size_t CommonUses = 3;

bool splittable(const std::string& bytes) {
  for (const char ch : bytes) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == ctl::Note || c == ctl::PageReference) return false;
  }
  return bytes.size() >= 2;
}

// The fewest common runs (at most three) that make up `bytes`; empty when none.
std::vector<std::string> common_pieces(const std::string& bytes,
                                       const std::unordered_map<std::string, std::size_t>& count) {
  const std::size_t n = bytes.size();
  std::vector<int> pieces(n + 1, 1000);
  std::vector<std::size_t> next(n + 1, 0);
  pieces[n] = 0;
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = i + 1; j <= n; ++j) {
      if (j < n && static_cast<std::uint8_t>(bytes[j - 1]) == ctl::Dash) continue;
      if (i == 0 && j == n) continue;
      const auto it = count.find(bytes.substr(i, j - i));
      if (it == count.end() || it->second < CommonUses || pieces[j] + 1 >= pieces[i]) continue;
      pieces[i] = pieces[j] + 1;
      next[i] = j;
    }
  }
  std::vector<std::string> out;
  if (pieces[0] > 3) return out;
  for (std::size_t i = 0; i < n; i = next[i]) out.push_back(bytes.substr(i, next[i] - i));
  return out;
}

}  // namespace

void split_rare_punctuation(std::vector<SectionTokens>& sections) {
  std::unordered_map<std::string, std::size_t> count;
  for (const SectionTokens& s : sections) {
    for (const BookToken& t : s) {
      if (t.kind == TokenKind::Punctuation) ++count[t.bytes];
    }
  }
  for (SectionTokens& s : sections) {
    SectionTokens out;
    for (BookToken& t : s) {
      if (t.kind == TokenKind::Punctuation && count[t.bytes] <= RareUses && splittable(t.bytes)) {
        const std::vector<std::string> pieces = common_pieces(t.bytes, count);
        for (const std::string& p : pieces)
          out.push_back(BookToken{p, TokenKind::Punctuation, t.line, t.column});
        if (!pieces.empty()) continue;
      }
      out.push_back(std::move(t));
    }
    s = std::move(out);
  }
}

}  // namespace folian::make
