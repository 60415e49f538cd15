// Any bytes a terminal (or whatever stands at the other end of it) sends: the
// escape decoder takes them as the host feeds them, a byte at a time while it
// has room, with silences between, and never loses a decoded input nor gives
// one it cannot have made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/hosts/terminal/escape_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const folian::CharacterMap map;
  folian::EscapeDecoder decoder(&map);
  folian::TerminalInput input;
  for (std::size_t i = 0; i < size; ++i) {
    // A byte 0xFF stands for a silence long enough to end a lone Escape.
    if (data[i] == 0xFF) {
      while (decoder.take(input)) {
      }
      decoder.timeout();
      if (decoder.pending()) std::abort();
      continue;
    }
    if (!decoder.has_room()) {
      while (decoder.take(input)) {
        if (input.kind == folian::TerminalInput::Kind::Mouse && (input.events & ~0x1Eu) != 0) std::abort();
      }
    }
    decoder.feed(data[i]);
  }
  while (decoder.take(input)) {
  }
  return 0;
}
