#include "frame/book_loader.h"

#include <algorithm>

#include "book/builtin_book.h"

namespace folian {

namespace {
constexpr char VocabularyFileName[] = "FOLIAN.DCO";
constexpr char TokenFileName[] = "FOLIAN.TCO";
constexpr char BookInfoFileName[] = "FOLIAN.BKI";
}  // namespace

void BookLoader::load_book_info(BookInfo& info) {
  info = default_book_info();
  const int handle = pc_.open(BookInfoFileName, FileAccess::Read);
  if (handle != NoHandle) {
    std::uint8_t* raw = raw_area();
    const std::int32_t got = pc_.read(handle, raw, static_cast<std::uint32_t>(RawDataBytes));
    pc_.close(handle);
    if (got > 0 && parse_book_info(raw, static_cast<std::size_t>(got), info)) return;
  }
  const BuiltinBytes builtin = builtin_book_info();
  if (builtin.size > 0) parse_book_info(builtin.bytes, builtin.size, info);
}

LoadOutcome BookLoader::open_vocabulary_file() {
  vocabularyHandle_ = pc_.open(VocabularyFileName, FileAccess::Read);
  return vocabularyHandle_ == NoHandle ? LoadOutcome::CannotOpen : LoadOutcome::Done;
}

void BookLoader::build_book_font(Font& font) {
  std::uint8_t lengthBytes[2] = {0, 0};
  std::uint8_t* raw = raw_area();
  std::size_t delivered = 0;
  if (pc_.read(vocabularyHandle_, lengthBytes, 2) == 2) {
    // A 16-bit length: the patch always fits the raw data area.
    const auto length = static_cast<std::uint32_t>(lengthBytes[0] | (lengthBytes[1] << 8));
    const std::int32_t got = pc_.read(vocabularyHandle_, raw, length);
    delivered = got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  build_font(pc_.rom_font_8x16(), pc_.rom_font_9x16_replacements(), raw, delivered, font);
}

LoadOutcome BookLoader::load_vocabulary(Vocabulary& vocabulary) {
  // The rest of the file goes into the raw data area; a file that does not
  // fit there breaks the book's limits.
  std::uint8_t* raw = raw_area();
  const std::int32_t got = pc_.read(vocabularyHandle_, raw, static_cast<std::uint32_t>(RawDataBytes));
  std::uint8_t probe = 0;
  const bool overflow =
      got == static_cast<std::int32_t>(RawDataBytes) && pc_.read(vocabularyHandle_, &probe, 1) == 1;
  pc_.close(vocabularyHandle_);
  vocabularyHandle_ = NoHandle;
  if (got < 0 || overflow) return LoadOutcome::ReadError;
  return vocabulary.load(raw, static_cast<std::size_t>(got)) ? LoadOutcome::Done : LoadOutcome::ReadError;
}

LoadOutcome BookLoader::load_token_stream(TokenReader& reader) {
  const int handle = pc_.open(TokenFileName, FileAccess::Read);
  if (handle == NoHandle) return LoadOutcome::CannotOpen;
  std::uint8_t* raw = raw_area();
  std::size_t loaded = 0;
  while (loaded < RawDataBytes) {
    const auto piece = static_cast<std::uint32_t>(std::min(TokenLoadPieceBytes, RawDataBytes - loaded));
    const std::int32_t got = pc_.read(handle, raw + loaded, piece);
    if (got <= 0) break;
    loaded += static_cast<std::size_t>(got);
    if (static_cast<std::uint32_t>(got) < piece) break;
  }
  // The stream now lives in memory for the whole run; the file is not needed again.
  (void)pc_.close(handle);
  // The bytes become the words where they lie.
  (void)stream_.take_raw(loaded);
  reader.attach(stream_.words(), stream_.word_count());
  reader.nextWord = 0;
  reader.onceOnlyCounter = 0;
  reader.prime(32);
  return LoadOutcome::Done;
}

}  // namespace folian
