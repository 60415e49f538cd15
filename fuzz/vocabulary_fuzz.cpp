// Any bytes after the font patch record: the vocabulary loads or refuses,
// never reads outside, and every spelling it gives lies inside its store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "book/vocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto vocabulary = std::make_unique<folian::Vocabulary>();
  if (!vocabulary->load(data, size)) {
    if (vocabulary->entry_count() != 0) std::abort();
    return 0;
  }
  std::uint64_t total = 0;
  for (std::uint32_t k = 1; k < vocabulary->entry_count(); ++k) {
    const folian::Spelling s = vocabulary->spelling_of(k);
    total += s.length;
    if (s.length > 0 && s.bytes[s.length - 1] == 0xEE) ++total;  // touch the last byte
  }
  if (total > 2 * folian::SpellingStoreBytes) std::abort();
  return 0;
}
