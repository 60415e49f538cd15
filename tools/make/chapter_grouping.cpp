/*
 * Groups a text's paragraphs into 16 chapters and then into 26 sections, judged by their character
 * lengths. Offsets holds running totals, so any stretch's length is one subtraction. With at least
 * 16 unit starts, group_chapters picks those nearest even shares of the text. With fewer, it
 * splits the longest stretches, preferring splitAt paragraphs. The sections begin as copies of the
 * chapter starts and are split the same way, preferring unit starts, until there are 26. As a
 * result every chapter start is also a section start.
 */
#include "chapter_grouping.h"

#include <algorithm>
#include <cstdint>

namespace folian::make {

namespace {

constexpr std::size_t Chapters = 16;
constexpr std::size_t Sections = 26;

struct Offsets {
  std::vector<std::size_t> at;  // at[p]: characters before paragraph p; at[n] the total
  std::size_t length(std::size_t from, std::size_t to) const { return at[to] - at[from]; }
};

Offsets offsets_of(const std::vector<std::size_t>& lengths) {
  Offsets o;
  o.at.push_back(0);
  // Each paragraph counts one extra character for its break. Example: lengths {3, 5} give at = {0,
  // 4, 10}.
  for (const std::size_t n : lengths) o.at.push_back(o.at.back() + n + 1);
  return o;
}

// Picks `count` starts out of `candidates` (ascending, first 0), each nearest
// the even share of the text, keeping enough candidates for the rest.
std::vector<std::size_t> pick_balanced(const std::vector<std::size_t>& candidates, std::size_t count,
                                       const Offsets& o, std::size_t paragraphs) {
  std::vector<std::size_t> picked{candidates[0]};
  std::size_t next = 1;
  const std::size_t total = o.at[paragraphs];
  for (std::size_t k = 1; k < count; ++k) {
    // Example: a total of 1,600 characters with 16 chapters puts the target of k = 1 at 100.
    const std::size_t target = total * k / count;
    // From this index onward exactly count - k candidates remain, one for each pick still to make,
    // including this one.
    const std::size_t last = candidates.size() - (count - k);  // latest index still leaving room
    std::size_t best = next;
    for (std::size_t i = next; i <= last; ++i) {
      const auto distance = [&](std::size_t j) {
        const std::size_t at = o.at[candidates[j]];
        return at > target ? at - target : target - at;
      };
      if (distance(i) < distance(best)) best = i;
      // The candidates ascend, so once one lies past the target, every later one lies further
      // away.
      if (o.at[candidates[i]] > target) break;
    }
    picked.push_back(candidates[best]);
    next = best + 1;
  }
  return picked;
}

// Splits the longest stretch of `starts` once; prefers a start out of
// `preferred` inside it. Returns false when no stretch can be split.
bool split_longest(std::vector<std::size_t>& starts, const std::vector<std::size_t>& preferred,
                   const Offsets& o, std::size_t paragraphs) {
  std::vector<std::size_t> order(starts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto end_of = [&](std::size_t i) { return i + 1 < starts.size() ? starts[i + 1] : paragraphs; };
  // The sort is stable, so among stretches of equal length the earliest is tried first.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return o.length(starts[a], end_of(a)) > o.length(starts[b], end_of(b));
  });
  for (const std::size_t i : order) {
    const std::size_t from = starts[i], to = end_of(i);
    // A stretch of a single paragraph has no interior start and cannot be split.
    if (to - from < 2) continue;
    const std::size_t middle = (o.at[from] + o.at[to]) / 2;
    std::size_t best = SIZE_MAX, bestDistance = SIZE_MAX;
    const auto consider = [&](std::size_t p) {
      const std::size_t d = o.at[p] > middle ? o.at[p] - middle : middle - o.at[p];
      if (d < bestDistance) best = p, bestDistance = d;
    };
    for (const std::size_t p : preferred) {
      if (p > from && p < to) consider(p);
    }
    // Only when no preferred start falls strictly inside the stretch is any interior paragraph
    // considered.
    if (best == SIZE_MAX) {
      for (std::size_t p = from + 1; p < to; ++p) consider(p);
    }
    starts.insert(starts.begin() + static_cast<std::ptrdiff_t>(i) + 1, best);
    return true;
  }
  return false;
}

}  // namespace

bool group_chapters(const GroupingInput& input, Grouping& grouping, std::string& error) {
  const std::size_t paragraphs = input.paragraphLength.size();
  // Each section needs its own starting paragraph, so fewer than 26 paragraphs cannot make 26
  // sections.
  if (paragraphs < Sections) {
    error =
        "the text has " + std::to_string(paragraphs) + " paragraphs; it needs at least 26 for 26 sections";
    return false;
  }
  const Offsets o = offsets_of(input.paragraphLength);
  std::vector<std::size_t> chapters;
  if (input.unitStart.size() >= Chapters) {
    chapters = pick_balanced(input.unitStart, Chapters, o, paragraphs);
  } else {
    chapters = input.unitStart;
    while (chapters.size() < Chapters) {
      if (!split_longest(chapters, input.splitAt, o, paragraphs)) break;
    }
  }
  std::vector<std::size_t> sections = chapters;
  while (sections.size() < Sections) {
    if (!split_longest(sections, input.unitStart, o, paragraphs)) {
      error = "the text is too short to make 26 sections";
      return false;
    }
  }
  grouping.chapterStart = chapters;
  grouping.sectionStart = sections;
  return true;
}

}  // namespace folian::make
