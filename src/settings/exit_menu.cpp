/*
 * Describes the exit box for the shared menu loop, and maps the chosen item, read as an
 * ExitChoice, to the one byte the exit path takes.
 */
#include "settings/exit_menu.h"

#include <array>
#include <string_view>

namespace folian {

namespace {

constexpr std::array<std::string_view, 3> ExitItems = {
    "Quit: forget all changes made in this session",
    "Exit: save the current configuration",
    "Exit as above; retain current colours for DOS",
};
constexpr int ExitBoxWidth = 49;
constexpr int ExitBarCells = 45;

}  // namespace

std::uint8_t exit_code_of(ExitChoice choice) {
  switch (choice) {
    case ExitChoice::Quit:
      return 0;
    case ExitChoice::Exit:
      return 1;
    case ExitChoice::ExitRetainingColours:
      return 'c';
  }
  // Reached only for a value outside the three named choices, which then counts as a quit.
  return 0;
}

MenuOutcome exit_menu(Screen& screen, Input& input, int initialItem) {
  MenuDescription menu;
  menu.top = 1;
  menu.left = 1;
  menu.width = ExitBoxWidth;
  menu.items = ExitItems;
  menu.bar = MenuBar::Item;
  menu.barColumn = 3;
  menu.barCells = ExitBarCells;
  menu.keys = MenuKeys::KeyboardOnly;
  return menu_select(screen, input, menu, initialItem);
}

}  // namespace folian
