// The token reader's place every StreamMarkTokens tokens, as reached by
// reading on from the seek record of the section that holds them, so that a
// resume inside a section reads at most that many tokens instead of the
// section up to its target. Only the section's own seek leads to a mark, so a
// book whose seek records disagree with its stream still resumes exactly as
// a read from the section's start would.
#pragma once

#include <array>
#include <cstdint>

#include "book/token_reader.h"
#include "folian_limits.h"

namespace folian {

class StreamMarks {
 public:
  void clear() { marks_.fill(Entry{}); }

  // The reader stands just after token `token` (a multiple of
  // StreamMarkTokens), read on from section `section`'s seek record.
  void note(std::uint32_t token, int section, const StreamMark& mark) {
    const std::uint32_t i = token / StreamMarkTokens;
    if (i >= marks_.size()) return;
    marks_[i] = Entry{mark, static_cast<std::uint8_t>(section), true};
  }

  // The last mark of section `section` after token `first` and before token
  // `before`; false when there is none. `token` is the token the mark follows.
  bool find(int section, std::uint32_t first, std::uint32_t before, std::uint32_t& token,
            StreamMark& mark) const {
    if (before == 0) return false;
    for (std::uint32_t i = (before - 1) / StreamMarkTokens; i > 0 && i * StreamMarkTokens > first; --i) {
      if (i >= marks_.size()) continue;
      const Entry& entry = marks_[i];
      if (!entry.set || entry.section != section) continue;
      token = i * StreamMarkTokens;
      mark = entry.mark;
      return true;
    }
    return false;
  }

 private:
  struct Entry {
    StreamMark mark{};
    std::uint8_t section = 0;
    bool set = false;
  };
  std::array<Entry, StreamMarkCount> marks_{};
};

}  // namespace folian
