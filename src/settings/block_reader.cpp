/*
 * Implements the block-buffered reader. read copies bytes from the buffer between at_ and end_ and
 * calls fill whenever the buffer runs dry, so one pc_.read serves many small reads. bytesLeft_
 * caps how much is ever fetched.
 */
#include "settings/block_reader.h"

#include <algorithm>
#include <cstring>

namespace folian {

BlockReader::BlockReader(Pc& pc, int handle, std::uint32_t bytesMax)
    : pc_(pc), handle_(handle), bytesLeft_(bytesMax) {}

bool BlockReader::fill() {
  const auto wanted = std::min(bytesLeft_, static_cast<std::uint32_t>(block_.size()));
  if (wanted == 0) return false;
  const std::int32_t got = pc_.read(handle_, block_.data(), wanted);
  if (got <= 0) {
    failed_ = got < 0;
    bytesLeft_ = 0;
    return false;
  }
  at_ = 0;
  end_ = static_cast<std::uint32_t>(got);
  // A short read means the file ended, so nothing more is fetched; otherwise the wanted bytes are
  // counted off the allowance.
  bytesLeft_ = got < static_cast<std::int32_t>(wanted) ? 0 : bytesLeft_ - wanted;
  return true;
}

std::int32_t BlockReader::read(void* out, std::uint32_t count) {
  auto* bytes = static_cast<std::uint8_t*>(out);
  std::uint32_t done = 0;
  while (done < count) {
    if (at_ == end_ && !fill()) break;
    const std::uint32_t n = std::min(count - done, end_ - at_);
    std::memcpy(bytes + done, block_.data() + at_, n);
    at_ += n;
    done += n;
  }
  // A read error gives -1 even when some bytes were already copied to out.
  if (failed_) return -1;
  return static_cast<std::int32_t>(done);
}

}  // namespace folian
