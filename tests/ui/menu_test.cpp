/*
 * Exercises menu_select on a box shaped like the exit menu: Up and Down move the bar and wrap,
 * Enter accepts the highlighted item, Esc cancels and other keys beep. Keys are queued before the
 * menu runs. onIdle hooks copy the text memory while the menu waits, so the drawn frame and bar
 * colours can be checked after the menu has restored the screen.
 */
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "machine.h"
#include "ui/scan_codes.h"

namespace folian::test {
namespace {

constexpr std::array<std::string_view, 3> ExitItems = {"Quit without saving", "Save the settings and exit",
                                                       "Save the settings and the colours, and exit"};

// Shaped like the exit menu: box at row 1, column 1, 49 wide; bar of 45 cells from column 3.
MenuDescription exit_like_menu() {
  MenuDescription menu;
  menu.top = 1;
  menu.left = 1;
  menu.width = 49;
  menu.items = ExitItems;
  menu.bar = MenuBar::Item;
  menu.barColumn = 3;
  menu.barCells = 45;
  return menu;
}

void press_all(Machine& m, std::initializer_list<std::uint8_t> scans) {
  // Only Enter is given its 0x0D character; other keys carry 0.
  for (std::uint8_t s : scans) m.press(s, s == scan::Enter ? 0x0D : 0);
}

TEST(Menu, UpAndDownWrapAndEnterChoosesTheItem) {
  struct Case {
    int initial;
    std::initializer_list<std::uint8_t> keys;
    int chosen;
  };
  // Three Downs from item 1 wrap back to 1, and two Ups from 1 wrap to 2 before Down gives 0.
  const Case cases[] = {
      {0, {scan::Enter}, 0},
      {0, {scan::Up, scan::Enter}, 2},
      {2, {scan::Down, scan::Enter}, 0},
      {1, {scan::Down, scan::Down, scan::Down, scan::Enter}, 1},
      {1, {scan::Up, scan::Up, scan::Down, scan::Enter}, 0},
  };
  for (const Case& c : cases) {
    Machine m;
    press_all(m, c.keys);
    const MenuOutcome outcome = menu_select(m.screen, m.input, exit_like_menu(), c.initial);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(outcome.item, c.chosen) << "from " << c.initial;
    EXPECT_EQ(m.host.speakerOnEvents, 0);
  }
}

TEST(Menu, UpOnTheFirstItemHighlightsTheLastAndEscapeRestoresTheScreenExactly) {
  Machine m;
  m.fill_pattern();
  const auto before = m.text_memory();
  m.press(scan::Up);
  std::vector<ScreenCell> shown;
  m.host.onIdle = [&](Pc& pc) {
    shown = m.text_memory();
    pc.push_key(KeyPress{scan::Esc, 0x1B});
  };
  const MenuOutcome outcome = menu_select(m.screen, m.input, exit_like_menu(), 0);
  EXPECT_FALSE(outcome.accepted);
  EXPECT_EQ(m.text_memory(), before);

  ASSERT_FALSE(shown.empty());
  // Text memory holds 80 cells per row.
  auto at = [&](int row, int column) { return shown[static_cast<std::size_t>(row * 80 + column)]; };
  EXPECT_EQ(at(1, 1).ch, 0xC9);
  EXPECT_EQ(at(1, 49).ch, 0xBB);
  EXPECT_EQ(at(5, 1).ch, 0xC8);
  EXPECT_EQ(at(4, 3).ch, 'S');  // item 2 on row 4, text from column 3
  for (int row = 2; row <= 4; ++row) {
    // The highlight of 0x53 covers exactly the 45 bar cells of item 2. Columns 2 and 48 and the
    // other rows keep the frame attribute 0x06.
    const std::uint8_t bar = row == 4 ? 0x53 : 0x06;
    for (int column = 3; column < 48; ++column) ASSERT_EQ(at(row, column).attr, bar) << row << "," << column;
    EXPECT_EQ(at(row, 2).attr, 0x06);
    EXPECT_EQ(at(row, 48).attr, 0x06);
  }
  EXPECT_EQ(at(6, 1), before[6 * 80 + 1]);
  EXPECT_EQ(at(3, 50), before[3 * 80 + 50]);
}

TEST(Menu, OtherKeysBeepIncludingTheKeypadEnterAndTheMouse) {
  Machine m;
  EXPECT_TRUE(m.input.install_mouse());
  // The click stays gathered but unread, so mouseEvents still holds 0x02 afterwards. X and keypad
  // Enter give the two beeps.
  m.pc.mouse_event(0x02, 0x01);  // a left click is not read by a keyboard-only menu
  m.press(scan::X, 'x');
  m.press(scan::KeypadEnter, 0x0D);
  m.press(scan::Down);
  m.press(scan::Enter, 0x0D);
  const MenuOutcome outcome = menu_select(m.screen, m.input, exit_like_menu(), 0);
  EXPECT_TRUE(outcome.accepted);
  EXPECT_EQ(outcome.item, 1);
  EXPECT_EQ(m.host.speakerOnEvents, 2);
  EXPECT_EQ(m.input.mouseEvents, 0x02);
}

TEST(Menu, AMouseMenuTakesTheClickAsSpaceAndBeeps) {
  Machine m;
  EXPECT_TRUE(m.input.install_mouse());
  m.pc.mouse_event(0x02, 0x01);
  m.press(scan::Esc, 0x1B);
  MenuDescription menu = exit_like_menu();
  // With mouse keys the click is consumed as Space, which is not a menu key and beeps; Esc then
  // cancels.
  menu.keys = MenuKeys::WithMouse;
  EXPECT_FALSE(menu_select(m.screen, m.input, menu, 0).accepted);
  EXPECT_EQ(m.host.speakerOnEvents, 1);
  EXPECT_EQ(m.input.mouseEvents, 0);
}

TEST(Menu, HotkeyBarsColourTheFirstLetterOfEveryItem) {
  Machine m;
  constexpr std::array<std::string_view, 2> items = {"Add a bookmark", "List the bookmarks"};
  MenuDescription menu;
  menu.width = 30;
  menu.items = items;
  menu.bar = MenuBar::Hotkey;
  menu.barCells = 24;
  std::vector<ScreenCell> shown;
  m.host.onIdle = [&](Pc& pc) {
    shown = m.text_memory();
    pc.push_key(KeyPress{scan::Esc, 0x1B});
  };
  // With these defaults, items start on row 2 and their text starts at column 3. The first letter
  // gets its own colour: 0x04 on plain items and 0x60 on the highlighted one. The 24 bar cells
  // after it, columns 4 to 27, take 0x53.
  menu_select(m.screen, m.input, menu, 1);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[2 * 80 + 3].attr, 0x04);
  EXPECT_EQ(shown[2 * 80 + 4].attr, 0x06);
  EXPECT_EQ(shown[3 * 80 + 3].attr, 0x60);
  EXPECT_EQ(shown[3 * 80 + 4].attr, 0x53);
  EXPECT_EQ(shown[3 * 80 + 27].attr, 0x53);
  EXPECT_EQ(shown[3 * 80 + 28].attr, 0x06);
}

TEST(Menu, AClosingHostCancels) {
  Machine m;
  m.pc.request_close();
  EXPECT_FALSE(menu_select(m.screen, m.input, exit_like_menu(), 2).accepted);
}

}  // namespace
}  // namespace folian::test
