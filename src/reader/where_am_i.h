// The where-am-I line: the title of the chapter that holds the top line and
// how far into that chapter it lies, in per cent, on one highlighted line at
// the foot of the page until the next key.
#pragma once

#include <array>
#include <cstdint>

#include "layout/layout.h"
#include "platform/pc.h"
#include "reader/go_to_menu.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

// Title (up to 40), "; ", up to three digits and " per cent".
inline constexpr int WhereAmILineCells = 54;

struct WhereAmILine {
  std::array<ScreenCell, WhereAmILineCells> cells{};
  int used = 0;
};

// How far a top row at `tokenNumber` lies into chapter `chapter`, 0 ... 100.
int per_cent_into_chapter(const ChapterTables& tables, int chapter, std::uint32_t tokenNumber);
// The line for chapter `chapter` at `perCent`, in the highlight attribute.
WhereAmILine where_am_i_line(const BookInfo& info, int chapter, int perCent);

// The key that closed the line; cancelled when it was Escape.
struct WhereAmIOutcome {
  bool cancelled = true;
  KeyPress key{};
};

// Shows the line for the top row of the page, waits for a key and puts the
// row back; any key but Escape comes back to be carried out as a command.
WhereAmIOutcome where_am_i(Screen& screen, Input& input, const Layout& layout, const ChapterTables& tables);

}  // namespace folian
