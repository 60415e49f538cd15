/*
 * Runs the shared menu pattern. menu_select saves the rectangle under the box, has draw_menu_box
 * write the frame and every item line with its bar unselected, then highlights the starting item
 * and loops on keys. Up and Down unpaint the old item before painting the new one. Enter and
 * Escape put the rectangle back and return. Any other key goes to the extension, and the menu
 * beeps if the extension declines. paint_menu_item lets the extension paint an item before falling
 * back to the bar style.
 */
#include "ui/menu.h"

#include <cassert>

#include "ui/input.h"
#include "ui/scan_codes.h"
#include "ui/screen.h"

namespace folian {

namespace {

constexpr std::uint8_t SelectedAttr = 0x53;
constexpr std::uint8_t FrameAttr = 0x06;
constexpr std::uint8_t ListRowAttr = 0x05;
constexpr std::uint8_t HotkeyAttr = 0x04;
constexpr std::uint8_t SelectedHotkeyAttr = 0x60;

int item_count(const MenuDescription& menu) {
  return static_cast<int>(menu.items.size());
}

// Item 0 sits on the row just below the top frame, e.g. top 1 and item 2 give row 4.
int item_row(const MenuDescription& menu, int item) {
  return menu.top + 1 + item;
}

}  // namespace

void paint_menu_item(Screen& screen, const MenuDescription& menu, int item, bool selected) {
  // An extension that returns true replaces the bar entirely; nothing else is painted for that
  // item.
  if (menu.extension != nullptr && menu.extension->paint_item(screen, item, selected)) return;
  const int row = item_row(menu, item);
  switch (menu.bar) {
    case MenuBar::Item:
      screen.paint_bar(row, menu.barColumn, menu.barCells, selected ? SelectedAttr : FrameAttr);
      break;
    case MenuBar::WideListRow:
      screen.paint_bar(row, menu.barColumn, menu.barCells, selected ? SelectedAttr : ListRowAttr);
      break;
    // The hotkey bar covers barCells + 1 cells: the hotkey letter's cell, then barCells cells
    // after it.
    case MenuBar::Hotkey:
      screen.paint_hotkey_bar(row, menu.barColumn, menu.barCells, selected ? SelectedHotkeyAttr : HotkeyAttr,
                              selected ? SelectedAttr : FrameAttr);
      break;
  }
}

void draw_menu_box(Screen& screen, const MenuDescription& menu) {
  screen.box_top(menu.top, menu.left, menu.width);
  for (const std::string_view text : menu.items) {
    screen.box_line(text.data(), static_cast<int>(text.size()), menu.width);
  }
  screen.box_bottom();
  // Bars are painted after the whole box is written, so every item starts with the unselected
  // attribute whatever the box lines left.
  for (int item = 0; item < item_count(menu); ++item) paint_menu_item(screen, menu, item, false);
}

MenuOutcome menu_select(Screen& screen, Input& input, const MenuDescription& menu, int initialItem) {
  const int count = item_count(menu);
  assert(count > 0 && initialItem >= 0 && initialItem < count);
  // Height count + 2 covers the top and bottom frame rows around the item lines.
  screen.save_area(menu.top, menu.left, count + 2, menu.width);
  draw_menu_box(screen, menu);
  int item = initialItem;
  paint_menu_item(screen, menu, item, true);
  // Escape always ends the loop, and a closing host gives nothing but Escape.
  for (;;) {
    const KeyPress key = menu.keys == MenuKeys::KeyboardOnly ? input.read_keyboard_only() : input.read_key();
    switch (key.scan) {
      case scan::Down:
      case scan::Up:
        paint_menu_item(screen, menu, item, false);
        // Both ends wrap, e.g. count 4: Up on item 0 gives (0 + 3) % 4 = 3, Down on item 3 gives
        // 0.
        item = key.scan == scan::Down ? (item + 1) % count : (item + count - 1) % count;
        paint_menu_item(screen, menu, item, true);
        break;
      case scan::Enter:
        screen.restore_area();
        return MenuOutcome{true, item};
      case scan::Esc:
        screen.restore_area();
        // Escape still reports the highlighted item, but with accepted false.
        return MenuOutcome{false, item};
      default:
        // The item is passed by value, so an extension can act on the highlighted item but cannot
        // move the selection.
        if (menu.extension == nullptr || !menu.extension->other_key(screen, key, item)) input.beep();
        break;
    }
  }
}

}  // namespace folian
