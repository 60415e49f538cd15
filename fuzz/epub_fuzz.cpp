// Any file given as an EPUB: the reader either refuses it with a message or
// makes a book model of 27 sections (the help and 26) and 16 chapters whose
// titles fit; a cover it finds is decoded and fitted or refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compiler.h"
#include "epub_parser.h"
#include "fitted_picture.h"
#include "folian_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace folian::make;
  static const std::string help(standard_help_text());
  BookSource book;
  EpubCover cover;
  std::string error;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!parse_epub_book(bytes, {}, help, book, cover, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (book.sections.size() != folian::SectionCount || book.chapters.size() != folian::ChapterCount)
    std::abort();
  for (const ChapterSource& c : book.chapters) {
    if (c.title.size() > folian::ChapterTitleCharsMax) std::abort();
  }
  std::vector<std::uint8_t> picture;
  if (!cover.bytes.empty() && cover.bytes.size() < 65536)
    (void)compile_fitted_picture(cover.bytes, picture, error);
  return 0;
}
