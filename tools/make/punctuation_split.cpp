/*
 * Counts how often each punctuation-run spelling occurs across all sections, then rewrites tokens
 * of rare runs (at most RareUses uses) as the fewest common runs (at least CommonUses uses each)
 * that spell them. A rare run is rewritten only when at most three such pieces cover it; otherwise
 * it is left as it is. Counts are taken once, before any rewriting, so pieces are judged by the
 * original uses.
 */
#include <optional>
#include <string_view>
#include <unordered_map>

#include "book_tokens.h"

namespace folian::make {

namespace {

constexpr std::size_t RareUses = 8;
constexpr std::size_t CommonUses = 3;

// Runs with a Note or PageReference byte are never split, and a single byte cannot be.
bool splittable(std::string_view bytes) {
  for (const char ch : bytes) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == ctl::Note || c == ctl::PageReference) return false;
  }
  return bytes.size() >= 2;
}

// Uses of each punctuation run, by its spelling's number.
using RunUses = std::unordered_map<std::uint32_t, std::size_t>;

std::size_t uses_of(std::string_view run, const SpellingStore& spellings, const RunUses& count) {
  const std::optional<std::uint32_t> id = spellings.find(run);
  if (!id) return 0;
  const auto it = count.find(*id);
  return it == count.end() ? 0 : it->second;
}

// The fewest common runs (at most three) that make up `bytes`; empty when none.
std::vector<std::uint32_t> common_pieces(std::string_view bytes, SpellingStore& spellings,
                                         const RunUses& count) {
  const std::size_t n = bytes.size();
  // pieces[i] is the fewest common runs covering bytes from i to the end, with 1000 meaning none;
  // next[i] is where the first of them ends.
  std::vector<int> pieces(n + 1, 1000);
  std::vector<std::size_t> next(n + 1, 0);
  pieces[n] = 0;
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = i + 1; j <= n; ++j) {
      // A piece may end in a Dash byte only at the end of the run.
      if (j < n && static_cast<std::uint8_t>(bytes[j - 1]) == ctl::Dash) continue;
      // The whole run is excluded, since that is the rare token itself.
      if (i == 0 && j == n) continue;
      // Only a strictly smaller count replaces the current choice, so among ties the shortest
      // first piece wins.
      if (uses_of(bytes.substr(i, j - i), spellings, count) < CommonUses || pieces[j] + 1 >= pieces[i])
        continue;
      pieces[i] = pieces[j] + 1;
      next[i] = j;
    }
  }
  std::vector<std::uint32_t> out;
  // This also rejects the unreachable 1000. Example: with "." and "\"" both common, ".\"" becomes
  // two pieces.
  if (pieces[0] > 3) return out;
  // Every piece is a run the book already has, so no spelling is added.
  for (std::size_t i = 0; i < n; i = next[i]) out.push_back(*spellings.find(bytes.substr(i, next[i] - i)));
  return out;
}

}  // namespace

void split_rare_punctuation(SpellingStore& spellings, std::vector<SectionTokens>& sections) {
  RunUses count;
  for (const SectionTokens& s : sections) {
    for (const BookToken& t : s) {
      if (t.kind == TokenKind::Punctuation) ++count[t.spelling];
    }
  }
  for (SectionTokens& s : sections) {
    SectionTokens out;
    out.reserve(s.size());
    for (const BookToken& t : s) {
      if (t.kind == TokenKind::Punctuation && count[t.spelling] <= RareUses &&
          splittable(spellings.view(t.spelling))) {
        const std::vector<std::uint32_t> pieces = common_pieces(spellings.view(t.spelling), spellings, count);
        for (const std::uint32_t p : pieces) out.push_back(BookToken{p, TokenKind::Punctuation});
        if (!pieces.empty()) continue;
      }
      out.push_back(t);
    }
    s = std::move(out);
  }
}

}  // namespace folian::make
