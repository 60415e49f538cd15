// Any FOLIAN.BKI: it parses or is refused; a parsed record writes back byte
// for byte, and its titles end inside their slots.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "book/book_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  folian::BookInfo info;
  // Most inputs are mutated real files: let the fuzzer keep a valid header.
  if (!folian::parse_book_info(data, size, info)) return 0;
  static std::uint8_t out[folian::BookInfoFileBytes];
  const std::size_t written = folian::write_book_info(info, out, sizeof out);
  if (written != size || std::memcmp(out, data, size) != 0) std::abort();
  for (int chapter = 1; chapter <= 16; ++chapter) {
    const int slot = folian::chapter_title_slot(info, chapter);
    if (slot >= 0 && folian::chapter_title_length(info, slot) > folian::ChapterTitleCharsMax) std::abort();
  }
  return 0;
}
