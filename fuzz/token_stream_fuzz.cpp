// Any token stream file, any seek record: reading a bounded number of tokens
// and scanning for a class stays inside the stream and keeps the reader's
// state in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "book/token_reader.h"
#include "book/token_stream.h"

namespace {

void check(const folian::TokenReader& reader, const folian::WordToken& token) {
  if (token.wordClass > 6 || reader.unreadBits < 1 || reader.unreadBits > 32) std::abort();
  if (token.wordClass < 6) {
    static constexpr std::uint16_t limits[] = {15, 32, 128, 256, 512, 4'096};
    if (token.value >= limits[token.wordClass]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  static auto stream = std::make_unique<folian::TokenStream>();
  // The first 8 bytes are a seek record and the class to scan for.
  folian::SectionSeekRecord record;
  record.bytePosition = static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16) % (size * 2 + 8);
  record.bitsLeft = data[3];
  record.onceOnlyCounter = static_cast<std::uint16_t>(data[4] | data[5] << 8);
  const int wanted = data[6] % 8;
  if (!stream->load(data + 8, size - 8)) return 0;

  folian::TokenReader reader;
  reader.attach(stream->words(), stream->word_count());
  reader.prime(32);
  for (int i = 0; i < 2'000 && !reader.overran(); ++i) check(reader, reader.read_token());
  reader.seek_section(record);
  for (int i = 0; i < 500; ++i) check(reader, reader.read_token());
  reader.seek_section(record);
  std::uint32_t count = 0;
  check(reader, reader.scan_to_class(wanted, count));
  if (count > 32 * (stream->word_count() + 2) + 2) std::abort();
  return 0;
}
