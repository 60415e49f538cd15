// The settings the reader shares with the layout: margins, notes mode, the
// plain-character view, the reader's mode and the chapter table.
#pragma once

#include <array>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

enum class ReaderMode : std::uint8_t { Paging = 0, Continuous = 1, CopyFinished = 2, CopyNextPage = 3 };

// Entry c - 1: the first section of chapter c (1 ... 16); entry 16: the number
// of sections, which closes the last chapter.
using ChapterFirstSection = std::array<std::uint8_t, ChapterCount + 1>;

struct LayoutSettings {
  // The reader's margins. The layout uses the margins last given to
  // Layout::apply_margins; it never writes these two.
  int leftMargin = 12;
  int rightMargin = 12;
  std::uint8_t notesMode = 1;  // 0 hidden, 1 "<Note>" markers, 2 in full (a find can set 2)
  bool plainCharacters = false;
  ReaderMode readerMode = ReaderMode::Paging;
  ChapterFirstSection chapterFirstSection{1, 2, 3, 4, 5, 6, 8, 10, 12, 13, 15, 17, 20, 22, 24, 26, 27};
};

}  // namespace folian
