// The row-start cache: checkpoints of the layout engine taken on hidden passes
// from a section's start, kept per section and layout settings, so that a
// backward move or a re-lay starts near its target instead of at the section.
//
// A checkpoint is taken at the first token boundary of a line (just before the
// engine reads the next token) and holds everything the engine carries from
// there: the stream's place, the token counter, the flags and styles, the
// break record, the hanging indentation, a note's saved state and the cells
// the line holds so far. A row start alone (a TextPosition) cannot promise
// that much: resuming at it lays the line's carried rest again, which moves
// its break opportunities, drops the state before an open note and the
// hanging indentation of a wrapped verse line, and cannot tell apart the rows
// of a run wider than the text area, which share one position. Restoring a
// checkpoint instead goes on exactly as the pass that took it.
//
// The pool is fixed (no allocation) and handed out to the keys in chunks. A
// new key takes the least recently used key's chunks when the pool is full; a
// key that fills the pool alone keeps every other checkpoint and doubles its
// spacing, so any section fits with checkpoints a few lines apart.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "folian_limits.h"

namespace folian {

// The settings a hidden pass's lines depend on, and the section it starts
// at. The plain-character view is not among them: it changes shown cells only.
struct RowCacheKey {
  std::uint8_t section = 0;
  std::uint8_t left = 0;
  std::uint8_t width = 0;
  std::uint8_t notesMode = 0;
  friend bool operator==(const RowCacheKey&, const RowCacheKey&) = default;
};

// Plain bytes and numbers, so that the pool stays untouched until it is used.
struct LineCheckpoint {
  std::uint32_t line;          // lines finished since the section's start
  std::uint32_t tokenCounter;  // tokens read; the next one read is tokenCounter + 1
  std::uint32_t noteSpaceToken;
  std::uint32_t streamNextWord;
  std::uint32_t streamBits;
  std::uint16_t streamOnceOnly;
  std::uint8_t streamUnread;
  std::uint8_t rowStart[7];  // where the line starts, in the stored form of a TextPosition
  std::uint8_t breakPos[7];  // the break record's position
  std::int8_t breakCell;
  std::uint8_t hangingEnd;
  std::uint8_t flags;
  std::uint8_t style;
  std::uint8_t attr;
  std::uint8_t noteSavedFlags;
  std::uint8_t noteSavedStyle;
  std::uint8_t currentChar;
  std::uint8_t glue;
  std::uint8_t lastCutCarriedRest;
  std::uint8_t cellCount;                     // cells from the line start to the cursor
  std::uint8_t cells[2 * RowCacheLineCells];  // character and attribute of each
};
static_assert(std::is_trivially_default_constructible_v<LineCheckpoint>);
static_assert(sizeof(LineCheckpoint) <= RowCacheCheckpointBytesMax);

class RowCache {
 public:
  RowCache() { clear(); }
  RowCache(const RowCache&) = delete;
  RowCache& operator=(const RowCache&) = delete;

  void clear();
  // The key's slot, or -1; a slot found counts as used now.
  int find(const RowCacheKey& key);
  // The key's slot, made when absent (taking the least recently used one).
  int slot_for(const RowCacheKey& key);
  // The line at or after which the slot's next checkpoint is due.
  std::uint32_t due_line(int slot) const;
  // Checkpoints come in the order of their lines.
  void append(int slot, const LineCheckpoint& checkpoint);
  // The last checkpoint taken before token `token` was read; null for none.
  const LineCheckpoint* last_before_token(int slot, std::uint32_t token) const;
  // The last checkpoint at or before line `line`; null for none.
  const LineCheckpoint* last_at_or_before_line(int slot, std::uint32_t line) const;
  std::uint32_t checkpoints(int slot) const { return slots_[static_cast<std::size_t>(slot)].count; }
  std::uint32_t stride(int slot) const { return slots_[static_cast<std::size_t>(slot)].stride; }

 private:
  static constexpr std::size_t ChunkCount = RowCacheCheckpoints / RowCacheChunkCheckpoints;
  struct Slot {
    RowCacheKey key{};
    bool used = false;
    std::uint32_t count = 0;
    std::uint32_t stride = RowCacheStrideLines;
    std::uint32_t lastUse = 0;
    std::uint32_t chunkCount = 0;
    std::array<std::uint8_t, ChunkCount> chunks{};
  };

  LineCheckpoint& at(const Slot& slot, std::uint32_t i);
  const LineCheckpoint& at(const Slot& slot, std::uint32_t i) const;
  void release(Slot& slot);
  void thin(Slot& slot);
  void make_room(std::size_t keep);

  std::array<Slot, RowCacheKeys> slots_{};
  std::array<std::uint8_t, ChunkCount> free_{};
  std::uint32_t freeCount_ = 0;
  std::uint32_t clock_ = 0;
  std::array<LineCheckpoint, RowCacheCheckpoints> pool_;  // written only as checkpoints are taken
};

}  // namespace folian
