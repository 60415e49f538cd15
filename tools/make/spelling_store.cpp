/*
 * Interns spellings as numbered slices of one byte string, looked up by text through an index of
 * numbers.
 */
#include "spelling_store.h"

namespace folian::make {

SpellingStore::SpellingStore() : ends_{0}, index_(0, Hash{this}, Equal{this}) {}

std::uint32_t SpellingStore::intern(std::string_view spelling) {
  const auto found = index_.find(spelling);
  if (found != index_.end()) return *found;
  const auto id = static_cast<std::uint32_t>(size());
  // The bytes and end must be stored before the insert, because hashing `id` reads its view.
  bytes_.append(spelling);
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  index_.insert(id);
  return id;
}

}  // namespace folian::make
