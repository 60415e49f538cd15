// Reads an open file through one fixed block: a file of small records, or of
// bytes to be skipped one at a time, costs one read a block and not one a
// byte. Past a fixed number of bytes the file counts as ended there.
#pragma once

#include <array>
#include <cstdint>

#include "folian_limits.h"
#include "platform/pc.h"

namespace folian {

class BlockReader {
 public:
  BlockReader(Pc& pc, int handle, std::uint32_t bytesMax);

  // Up to `count` bytes into `out`: fewer only at the end of the file (or of
  // the bytes allowed), -1 when the file could not be read.
  std::int32_t read(void* out, std::uint32_t count);
  // One byte, as read does: 1, 0 at the end, -1 on a read error. Bytes are
  // skipped one at a time between records, so this is kept short.
  std::int32_t read_byte(std::uint8_t& byte) {
    if (at_ == end_) return read(&byte, 1);
    byte = block_[at_++];
    return 1;
  }

 private:
  // The next block; false at the end or on a read error (then `failed_`).
  bool fill();

  Pc& pc_;
  int handle_;
  std::uint32_t bytesLeft_;  // still to be fetched from the file
  std::uint32_t at_ = 0;
  std::uint32_t end_ = 0;
  bool failed_ = false;
  std::array<std::uint8_t, ConfigurationBlockBytes> block_{};
};

}  // namespace folian
