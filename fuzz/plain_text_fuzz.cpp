// Any bytes as a plain text through folian-make --plain, end to end: the
// Gutenberg parts, paragraphs, emphasis, the heading finder, chapter grouping,
// character fallbacks and the writer. A text is compiled or refused with a
// reason, never crashes, and a compiled book loads in the reader's decoders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "book/vocabulary.h"
#include "compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const folian::make::CompileResult result = folian::make::compile_plain(text);
  if (!result.ok) {
    if (result.error.empty()) std::abort();
    return 0;
  }
  static auto vocabulary = std::make_unique<folian::Vocabulary>();
  const std::size_t record = 2 + (result.book.dco[0] | (result.book.dco[1] << 8));
  if (record > result.book.dco.size() ||
      !vocabulary->load(result.book.dco.data() + record, result.book.dco.size() - record)) {
    std::abort();
  }
  return 0;
}
