/*
 * Keeps each key's line checkpoints in a fixed pool split into chunks, handed out from a stack of
 * free chunk numbers. slot_for finds or makes a key's slot, append adds checkpoints in line order,
 * and the two lookups binary-search them. When a slot's chunks are full, make_room frees another
 * key's chunks or thins this slot. Lookups by token assume token counters rise with the index, as
 * lines do.
 */
#include "layout/row_cache.h"

#include <cassert>

namespace folian {

void RowCache::clear() {
  for (Slot& slot : slots_) slot = Slot{};
  // Stacked in reverse so that chunk 0 is popped first.
  for (std::size_t c = 0; c < ChunkCount; ++c) free_[c] = static_cast<std::uint8_t>(ChunkCount - 1 - c);
  freeCount_ = static_cast<std::uint32_t>(ChunkCount);
  clock_ = 0;
}

int RowCache::find(const RowCacheKey& key) {
  for (std::size_t s = 0; s < RowCacheKeys; ++s) {
    if (slots_[s].used && slots_[s].key == key) {
      slots_[s].lastUse = ++clock_;
      return static_cast<int>(s);
    }
  }
  return -1;
}

int RowCache::slot_for(const RowCacheKey& key) {
  const int found = find(key);
  if (found >= 0) return found;
  // The scan stops at the first unused slot; otherwise it keeps the least recently used one.
  std::size_t chosen = 0;
  for (std::size_t s = 0; s < RowCacheKeys; ++s) {
    if (!slots_[s].used) {
      chosen = s;
      break;
    }
    if (slots_[s].lastUse < slots_[chosen].lastUse) chosen = s;
  }
  Slot& slot = slots_[chosen];
  release(slot);
  slot.used = true;
  slot.key = key;
  slot.lastUse = ++clock_;
  return static_cast<int>(chosen);
}

std::uint32_t RowCache::due_line(int slot) const {
  const Slot& s = slots_[static_cast<std::size_t>(slot)];
  return s.count == 0 ? s.stride : at(s, s.count - 1).line + s.stride;
}

void RowCache::append(int slotNumber, const LineCheckpoint& checkpoint) {
  Slot& slot = slots_[static_cast<std::size_t>(slotNumber)];
  assert(slot.used);
  assert(slot.count == 0 || at(slot, slot.count - 1).line < checkpoint.line);
  if (slot.count == slot.chunkCount * RowCacheChunkCheckpoints) {
    make_room(static_cast<std::size_t>(slotNumber));
    // Still full only when make_room released another key or free chunks already existed; after a
    // thin, half the slot's room is empty again.
    if (slot.count == slot.chunkCount * RowCacheChunkCheckpoints) {
      assert(freeCount_ > 0);
      slot.chunks[slot.chunkCount++] = free_[--freeCount_];
    }
  }
  at(slot, slot.count++) = checkpoint;
}

// Frees a chunk for slot `keep`: the least recently used other key gives up
// its checkpoints; when it is the only key holding any, it keeps every other.
void RowCache::make_room(std::size_t keep) {
  // Only a full pool calls for eviction or thinning.
  if (freeCount_ > 0) return;
  Slot* oldest = nullptr;
  for (std::size_t s = 0; s < RowCacheKeys; ++s) {
    Slot& slot = slots_[s];
    if (s == keep || slot.chunkCount == 0) continue;
    if (oldest == nullptr || slot.lastUse < oldest->lastUse) oldest = &slot;
  }
  if (oldest != nullptr) {
    release(*oldest);
    oldest->used = false;
    return;
  }
  thin(slots_[keep]);
}

void RowCache::release(Slot& slot) {
  // The slot stays marked used; slot_for reuses it, and make_room clears the flag itself.
  for (std::uint32_t c = 0; c < slot.chunkCount; ++c) free_[freeCount_++] = slot.chunks[c];
  slot.chunkCount = 0;
  slot.count = 0;
  slot.stride = RowCacheStrideLines;
}

// Keeps the checkpoints at odd places (lines 2, 4, 6 ... strides) and doubles
// the spacing of the ones to come.
void RowCache::thin(Slot& slot) {
  const std::uint32_t kept = slot.count / 2;
  // Indices 1, 3, 5 move to 0, 1, 2. With an odd count, the last checkpoint is dropped: a count of
  // 5 keeps indices 1 and 3.
  for (std::uint32_t i = 0; i < kept; ++i) at(slot, i) = at(slot, 2 * i + 1);
  slot.count = kept;
  slot.stride *= 2;
  // Rounds up, so a partly filled chunk is kept; only the whole unused chunks at the end return to
  // the free stack.
  const std::uint32_t chunksNeeded =
      (kept + static_cast<std::uint32_t>(RowCacheChunkCheckpoints) - 1) / RowCacheChunkCheckpoints;
  while (slot.chunkCount > chunksNeeded) free_[freeCount_++] = slot.chunks[--slot.chunkCount];
}

LineCheckpoint& RowCache::at(const Slot& slot, std::uint32_t i) {
  const std::size_t chunk = slot.chunks[i / RowCacheChunkCheckpoints];
  return pool_[chunk * RowCacheChunkCheckpoints + i % RowCacheChunkCheckpoints];
}

const LineCheckpoint& RowCache::at(const Slot& slot, std::uint32_t i) const {
  const std::size_t chunk = slot.chunks[i / RowCacheChunkCheckpoints];
  return pool_[chunk * RowCacheChunkCheckpoints + i % RowCacheChunkCheckpoints];
}

const LineCheckpoint* RowCache::last_before_token(int slotNumber, std::uint32_t token) const {
  const Slot& slot = slots_[static_cast<std::size_t>(slotNumber)];
  std::uint32_t low = 0, high = slot.count;  // the answer is the last index below `high`
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    // Finds the first checkpoint whose tokenCounter is at least `token`. Counters 10, 20, 30 with
    // token 25 give low 2 and return the checkpoint at 20; token 10 gives null.
    if (at(slot, middle).tokenCounter < token) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low == 0 ? nullptr : &at(slot, low - 1);
}

const LineCheckpoint* RowCache::last_at_or_before_line(int slotNumber, std::uint32_t line) const {
  const Slot& slot = slots_[static_cast<std::size_t>(slotNumber)];
  std::uint32_t low = 0, high = slot.count;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (at(slot, middle).line <= line) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low == 0 ? nullptr : &at(slot, low - 1);
}

}  // namespace folian
