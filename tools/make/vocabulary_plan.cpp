#include "vocabulary_plan.h"

#include <algorithm>
#include <unordered_map>

#include "folian_limits.h"

namespace folian::make {

namespace {

struct Ranked {
  std::string spelling;
  std::size_t count = 0;
  bool duplicated = false;  // stored once per use in class 6
};

// Rough bits of a spelling in the vocabulary, in a class (initial letter left
// out) or in class 6 (whole).
double entry_bits(const std::string& s, bool inClass) {
  return 4 + 5.0 * static_cast<double>(s.size() - (inClass && !s.empty() ? 1 : 0));
}

constexpr std::size_t DuplicateUsesMax = 5;

int class_of_rank(std::size_t rank) {
  std::size_t end = 0;
  for (int c = 0; c < 6; ++c) {
    end += ClassSizes[static_cast<std::size_t>(c)];
    if (rank < end) return c;
  }
  return 6;
}

// Rare repeated words cost less as a short once-only code per use than as a
// long class code; decide this until the ranks settle.
void choose_duplicates(std::vector<Ranked>& ranked) {
  for (int round = 0; round < 4; ++round) {
    bool changed = false;
    std::size_t rank = 0;
    for (Ranked& r : ranked) {
      if (r.duplicated) continue;
      const int c = class_of_rank(rank++);
      const double n = static_cast<double>(r.count);
      // Find lists at most ten entries of one spelling, so a word is stored
      // once per use only while it is rare.
      if (c != 6 && r.count > DuplicateUsesMax) continue;
      const bool better = c == 6 || n * (5 + entry_bits(r.spelling, false)) <
                                        n * token_bits(c) + entry_bits(r.spelling, true);
      if (better) r.duplicated = changed = true;
    }
    if (!changed) break;
  }
}

// Keeps the entries within the limit by taking duplicated words back into the
// classes, those used most often first.
bool fit_entries(std::vector<Ranked>& ranked, std::size_t onceOnly, std::uint32_t& needed,
                 std::string& error) {
  std::size_t classed = 0, duplicateUses = 0;
  for (const Ranked& r : ranked) {
    classed += r.duplicated ? 0 : 1;
    duplicateUses += r.duplicated ? r.count : 0;
  }
  std::size_t entries = 1 + classed + duplicateUses + onceOnly;
  std::vector<Ranked*> back;
  for (Ranked& r : ranked) {
    if (r.duplicated) back.push_back(&r);
  }
  std::stable_sort(back.begin(), back.end(),
                   [](const Ranked* a, const Ranked* b) { return a->count > b->count; });
  const std::size_t classRoom = 15 + 32 + 128 + 256 + 512 + 4096;
  for (Ranked* r : back) {
    if (entries <= VocabularyEntriesMax || classed >= classRoom) break;
    r->duplicated = false;
    entries -= r->count - 1;
    ++classed;
  }
  needed = static_cast<std::uint32_t>(entries);
  if (entries > VocabularyEntriesMax) {
    error = "the vocabulary needs " + std::to_string(entries) + " entries, " +
            std::to_string(entries - VocabularyEntriesMax) + " over the limit of 8,076";
    return false;
  }
  return true;
}

// Entries in the order that lets a running initial letter work: words that
// keep their first byte (not a small letter, or too long for the marks) first,
// then the small letters a-z, then bytes above 'z'.
void order_class(std::vector<std::string>& words, std::vector<std::string>& stored) {
  std::vector<bool> whole(words.size(), false);
  for (;;) {
    std::vector<std::size_t> order(words.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto zone = [&](std::size_t i) {
      const auto b = static_cast<std::uint8_t>(words[i][0]);
      return (b < 'a' || whole[i]) ? 0 : b <= 'z' ? 1 : 2;
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return zone(a) != zone(b) ? zone(a) < zone(b) : words[a] < words[b];
    });
    std::vector<std::string> w, s;
    int letter = 0;  // 0 none, 1-26 a-z
    bool refit = false;
    for (const std::size_t i : order) {
      const auto b = static_cast<std::uint8_t>(words[i][0]);
      const int z = zone(i);
      const int target = z == 1 ? b - 'a' + 1 : 0;
      const int steps = z == 0 ? 0 : (target - letter + 27) % 27;
      letter = z == 0 ? letter : target;
      std::string spelling(static_cast<std::size_t>(steps), static_cast<char>(Mark));
      spelling += z == 1 ? words[i].substr(1) : words[i];
      if (spelling.size() > 45) whole[i] = refit = true;
      w.push_back(words[i]);
      s.push_back(std::move(spelling));
    }
    if (!refit) {
      words = std::move(w);
      stored = std::move(s);
      return;
    }
  }
}

}  // namespace

int token_bits(int wordClass) {
  static constexpr int bits[] = {5, 7, 10, 12, 14, 18, 5};
  return bits[wordClass];
}

bool plan_vocabulary(const SpellingStore& spellings, const std::vector<SectionTokens>& sections,
                     VocabularyPlan& plan, std::string& error) {
  plan = VocabularyPlan{};
  std::vector<std::size_t> count(spellings.size(), 0);
  for (const SectionTokens& s : sections) {
    for (const BookToken& t : s) {
      if (t.kind != TokenKind::End) ++count[t.spelling];
    }
  }
  std::vector<Ranked> ranked;
  std::size_t onceOnly = 1;  // the end of the text
  for (std::uint32_t id = 0; id < count.size(); ++id) {
    if (count[id] >= 2) {
      ranked.push_back({std::string(spellings.view(id)), count[id], false});
    } else if (count[id] == 1) {
      ++onceOnly;
    }
  }
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.count != b.count ? a.count > b.count : a.spelling < b.spelling;
  });
  choose_duplicates(ranked);
  if (!fit_entries(ranked, onceOnly, plan.entryCount, error)) return false;
  std::size_t rank = 0;
  for (const Ranked& r : ranked) {
    if (!r.duplicated) plan.words[static_cast<std::size_t>(class_of_rank(rank++))].push_back(r.spelling);
  }
  // The code of each classed spelling, by its number; class 6 marks the rest.
  std::vector<TokenCode> codeOf(spellings.size(), TokenCode{6, 0});
  std::uint32_t next = 1;
  for (std::size_t c = 0; c < 6; ++c) {
    order_class(plan.words[c], plan.stored[c]);
    plan.base[c] = next;
    for (std::size_t v = 0; v < plan.words[c].size(); ++v) {
      codeOf[*spellings.find(plan.words[c][v])] =
          TokenCode{static_cast<std::uint8_t>(c), static_cast<std::uint16_t>(v)};
    }
    next += static_cast<std::uint32_t>(plan.words[c].size());
  }
  plan.base[6] = next;
  for (const SectionTokens& s : sections) {
    std::vector<TokenCode> codes;
    codes.reserve(s.size());
    for (const BookToken& t : s) {
      const TokenCode code = t.kind == TokenKind::End ? TokenCode{6, 0} : codeOf[t.spelling];
      if (code.wordClass != 6) {
        codes.push_back(code);
        continue;
      }
      codes.push_back(TokenCode{6, static_cast<std::uint16_t>(plan.words[6].size())});
      plan.words[6].emplace_back(spellings.view(t.spelling));
      plan.stored[6].emplace_back(spellings.view(t.spelling));
    }
    plan.codes.push_back(std::move(codes));
  }
  plan.entryCount = next + static_cast<std::uint32_t>(plan.words[6].size());
  return true;
}

}  // namespace folian::make
