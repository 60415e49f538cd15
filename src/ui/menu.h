// The selection pattern every menu follows: a framed box of items over the
// page, a highlight bar moved with Up and Down (wrapping at both ends), Enter
// to choose, Escape to cancel, a beep for any other key. The rectangle under
// the box is saved first and put back on every way out.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/pc.h"

namespace folian {

class Screen;
class Input;

// Which highlight bar marks the selected item.
enum class MenuBar : std::uint8_t {
  Item,         // 0x53 selected, 0x06 not
  WideListRow,  // 0x53 selected, 0x05 not
  Hotkey,       // first cell 0x60 / 0x04, then `barCells` cells 0x53 / 0x06
};

// Where the menu reads its keys: the keyboard alone, or the key stream with
// the mouse folded in.
enum class MenuKeys : std::uint8_t { KeyboardOnly, WithMouse };

// A menu's own variations: a different mark for some items, keys beyond the
// four of the pattern.
class MenuExtension {
 public:
  virtual ~MenuExtension() = default;
  // Paints the item's mark itself; false leaves it to the menu's bar.
  virtual bool paint_item(Screen& screen, int item, bool selected) {
    (void)screen, (void)item, (void)selected;
    return false;
  }
  // A key other than Up, Down, Enter and Escape; false makes the menu beep.
  virtual bool other_key(Screen& screen, KeyPress key, int item) {
    (void)screen, (void)key, (void)item;
    return false;
  }
};

struct MenuDescription {
  int top = 1;  // the box's top frame row
  int left = 1;
  int width = 0;                            // box width; every item line has it too
  std::span<const std::string_view> items;  // one box line each; item i on row top + 1 + i
  MenuBar bar = MenuBar::Item;
  int barColumn = 3;  // first cell of the bar
  int barCells = 0;   // cells of the bar (for the hotkey bar, those after the hotkey letter)
  MenuKeys keys = MenuKeys::KeyboardOnly;
  MenuExtension* extension = nullptr;
};

struct MenuOutcome {
  bool accepted = false;  // false: cancelled by Escape
  int item = 0;           // the chosen item when accepted
};

// Draws the menu's box (the caller saves the rectangle first) and paints
// every item's bar unselected.
void draw_menu_box(Screen& screen, const MenuDescription& menu);
// Paints one item's bar selected or not, through the extension when it has one.
void paint_menu_item(Screen& screen, const MenuDescription& menu, int item, bool selected);

MenuOutcome menu_select(Screen& screen, Input& input, const MenuDescription& menu, int initialItem);

}  // namespace folian
