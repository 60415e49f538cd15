// Every distinct spelling of a book's tokens, held once: a token is the
// number of its spelling here, so the token lists that the case choice and
// the vocabulary plan copy and rewrite cost a few bytes a token, not a string
// each. Numbers are given in the order spellings are first seen and stay
// valid while more are added.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace folian::make {

class SpellingStore {
 public:
  SpellingStore();
  // The store's index reads the store's own bytes, so it stays where it was made.
  SpellingStore(const SpellingStore&) = delete;
  SpellingStore& operator=(const SpellingStore&) = delete;

  // The number of `spelling`, added when it is new.
  std::uint32_t intern(std::string_view spelling);
  // The number of `spelling`, when the store has it.
  std::optional<std::uint32_t> find(std::string_view spelling) const {
    const auto found = index_.find(spelling);
    return found == index_.end() ? std::nullopt : std::optional<std::uint32_t>(*found);
  }
  std::string_view view(std::uint32_t id) const {
    return std::string_view(bytes_).substr(ends_[id], ends_[id + 1] - ends_[id]);
  }
  std::size_t size() const { return ends_.size() - 1; }

 private:
  // Hash and equality of numbers by the spellings they stand for, so a
  // spelling is looked up without being copied.
  struct Hash {
    using is_transparent = void;
    const SpellingStore* store;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    std::size_t operator()(std::uint32_t id) const { return (*this)(store->view(id)); }
  };
  struct Equal {
    using is_transparent = void;
    const SpellingStore* store;
    std::string_view as_view(std::string_view s) const { return s; }
    std::string_view as_view(std::uint32_t id) const { return store->view(id); }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return as_view(a) == as_view(b);
    }
  };

  std::string bytes_;                // the spellings one after another
  std::vector<std::uint32_t> ends_;  // spelling k is bytes_[ends_[k], ends_[k + 1])
  std::unordered_set<std::uint32_t, Hash, Equal> index_;
};

}  // namespace folian::make
