/*
 * Tests the exit menu and the margins dialog by queuing key presses on a SettingsMachine's
 * simulated PC and calling exit_menu or margins_dialog directly, then checking the outcome, the
 * beep count and that no keys are left unread. The screen is first filled with a pattern that
 * differs cell to cell, so comparing the page before and after shows whether each dialog restores
 * what it covered. Tests that look at a dialog while it is open use host.onIdle, which inspects
 * text memory while the dialog waits and then pushes the next key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "settings/exit_menu.h"
#include "settings/margins_dialog.h"
#include "ui/scan_codes.h"

namespace folian::test {
namespace {

// A different character and attribute in every cell, so a wrong restore shows.
void fill_pattern(Pc& pc) {
  // Characters cycle A to Z and attributes 1 to 7 over every cell of text memory, two bytes a
  // cell; cell 27, for example, gets 'B' and attribute 7.
  ScreenCell* cells = pc.text_memory();
  for (std::size_t i = 0; i < TextMemoryBytes / 2; ++i) {
    cells[i] = ScreenCell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 7 + 1)};
  }
}

std::vector<ScreenCell> page(const Pc& pc) {
  // Only the visible page is compared, the first ScreenRows × ScreenColumns cells.
  return std::vector<ScreenCell>(pc.text_memory(), pc.text_memory() + ScreenRows * ScreenColumns);
}

std::uint8_t attr_at(const Pc& pc, int row, int column) {
  // Cells run row by row, so the index is row × ScreenColumns + column.
  return pc.text_memory()[row * ScreenColumns + column].attr;
}

bool attrs_are(const Pc& pc, int row, int column, int count, std::uint8_t attr) {
  for (int i = 0; i < count; ++i) {
    if (attr_at(pc, row, column + i) != attr) return false;
  }
  return true;
}

constexpr KeyPress Down{scan::Down, 0};
constexpr KeyPress Up{scan::Up, 0};
constexpr KeyPress Left{scan::Left, 0};
constexpr KeyPress Right{scan::Right, 0};
constexpr KeyPress Home{scan::Home, 0};
constexpr KeyPress End{scan::End, 0};
// Enter and keypad Enter carry the same character and differ only in scan code; the dialogs beep
// at the keypad one, so they go by the scan code.
constexpr KeyPress Enter{scan::Enter, 0x0D};
constexpr KeyPress Escape{scan::Esc, 0x1B};
constexpr KeyPress LetterX{scan::X, 'x'};
constexpr KeyPress KeypadEnter{scan::KeypadEnter, 0x0D};

TEST(ExitMenu, ArrowsWrapEnterChoosesEscapeCancelsAndThePageComesBack) {
  struct Case {
    int initial;
    std::vector<KeyPress> keys;
    bool accepted;
    int item;
    int beeps;
  };
  // Items run 0 to 2 and wrap both ways: Up from 0 gives 2, and Down twice from 1 goes 2 then 0.
  // The letter and keypad Enter each beep once without moving the bar. Escape's item is not
  // checked, since it is not accepted.
  const Case cases[] = {
      {0, {Enter}, true, 0, 0},
      {1, {Enter}, true, 1, 0},
      {0, {Up, Enter}, true, 2, 0},
      {1, {Down, Down, Enter}, true, 0, 0},
      {2, {Down, Up, Up, Enter}, true, 1, 0},
      {1, {Escape}, false, 0, 0},
      {0, {LetterX, KeypadEnter, Down, Enter}, true, 1, 2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    SettingsMachine m(dir);
    fill_pattern(m.pc);
    const auto before = page(m.pc);
    for (const KeyPress key : c.keys) m.pc.push_key(key);
    const MenuOutcome outcome = exit_menu(m.screen, m.input, c.initial);
    EXPECT_EQ(outcome.accepted, c.accepted) << "case from item " << c.initial;
    if (c.accepted) {
      EXPECT_EQ(outcome.item, c.item) << "case from item " << c.initial;
    }
    EXPECT_EQ(m.host.beeps, c.beeps);
    EXPECT_EQ(page(m.pc), before);
    EXPECT_FALSE(m.keys_left());
  }
  EXPECT_EQ(exit_code_of(ExitChoice::Quit), 0);
  EXPECT_EQ(exit_code_of(ExitChoice::Exit), 1);
  EXPECT_EQ(exit_code_of(ExitChoice::ExitRetainingColours), 0x63);
}

TEST(ExitMenu, OpenedWithEItShowsTheThreeChoicesWithTheSaveItemSelected) {
  TempDir dir;
  SettingsMachine m(dir);
  fill_pattern(m.pc);
  bool looked = false;
  // The check runs once, at the first wait, and then Escape ends the menu so the test can go on.
  m.host.onIdle = [&](Pc& pc) {
    if (looked) return;
    looked = true;
    EXPECT_EQ(FakeHost::row_text(pc, 2, 3, 45), "Quit: forget all changes made in this session");
    EXPECT_EQ(FakeHost::row_text(pc, 3, 3, 36), "Exit: save the current configuration");
    EXPECT_EQ(FakeHost::row_text(pc, 4, 3, 45), "Exit as above; retain current colours for DOS");
    EXPECT_EQ(pc.text_memory()[1 * 80 + 1].ch, 0xC9);
    EXPECT_EQ(pc.text_memory()[1 * 80 + 49].ch, 0xBB);
    EXPECT_EQ(pc.text_memory()[5 * 80 + 49].ch, 0xBC);
    // With item 1 passed in, the save row carries the highlight attribute across all 45 cells and
    // the other two rows the plain one.
    EXPECT_TRUE(attrs_are(pc, 3, 3, 45, 0x53));
    EXPECT_TRUE(attrs_are(pc, 2, 3, 45, 0x06));
    EXPECT_TRUE(attrs_are(pc, 4, 3, 45, 0x06));
    EXPECT_EQ(attr_at(pc, 3, 48), 0x06) << "the bar is 45 cells";
    pc.push_key(Escape);
  };
  EXPECT_FALSE(exit_menu(m.screen, m.input, 1).accepted);
  EXPECT_TRUE(looked);
}

TEST(ExitMenu, ChoosingToSaveWithAReadOnlyFileShowsTheMessageOverThePage) {
  TempDir dir;
  dir.write("FOLIAN.CNF", Bytes{2, 1, 1});
  ::chmod((dir / "FOLIAN.CNF").c_str(), 0444);
  SettingsMachine m(dir);
  m.config.load_at_startup();
  fill_pattern(m.pc);
  const auto before = page(m.pc);
  m.pc.push_key(Enter);
  const MenuOutcome outcome = exit_menu(m.screen, m.input, 1);
  ASSERT_TRUE(outcome.accepted);
  // The page is already back when the menu returns, so the save's message is drawn over the
  // restored page and the page is compared again after it.
  EXPECT_EQ(page(m.pc), before) << "the menu is gone before the save runs";
  m.expect_message();
  EXPECT_FALSE(m.config.write_configuration());
  EXPECT_TRUE(m.host.messageSeen);
  EXPECT_EQ(page(m.pc), before);
  EXPECT_EQ(dir.read("FOLIAN.CNF"), (Bytes{2, 1, 1}));
}

TEST(MarginsDialog, KeysChangeTheSelectedValueWithinZeroToNineteen) {
  struct Case {
    const char* what;
    std::uint8_t left, right;
    std::vector<KeyPress> keys;
    bool accepted;
    std::uint8_t newLeft, newRight;
    int beeps;
  };
  // The left field is selected first, and Up and Down both switch fields. In the third case Down
  // selects the right field, Right twice makes 3 into 5, Up goes back to the left field, Right
  // makes 18 into 19 and the next Right stays at 19.
  const Case cases[] = {
      {"Right twice on the left margin", 12, 12, {Right, Right, Enter}, true, 14, 12, 0},
      {"Left stops at 0 without a beep", 1, 7, {Left, Left, Left, Enter}, true, 0, 7, 0},
      {"Right stops at 19 without a beep",
       18,
       3,
       {Down, Right, Right, Up, Right, Right, Enter},
       true,
       19,
       5,
       0},
      {"End and Home", 5, 5, {End, Down, Home, Enter}, true, 19, 0, 0},
      {"Up from the left field selects the right one", 5, 5, {Up, Left, Enter}, true, 5, 4, 0},
      {"Enter without a change", 12, 12, {Enter}, true, 12, 12, 0},
      {"Escape forgets the changes", 12, 12, {Right, Down, Left, Escape}, false, 12, 12, 0},
      {"keys without a meaning beep", 12, 12, {LetterX, KeypadEnter, Right, Enter}, true, 13, 12, 2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    SettingsMachine m(dir);
    fill_pattern(m.pc);
    const auto before = page(m.pc);
    for (const KeyPress key : c.keys) m.pc.push_key(key);
    const MarginsOutcome outcome = margins_dialog(m.screen, m.input, c.left, c.right);
    EXPECT_EQ(outcome.accepted, c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_EQ(outcome.leftMargin, c.newLeft) << c.what;
      EXPECT_EQ(outcome.rightMargin, c.newRight) << c.what;
    }
    EXPECT_EQ(m.host.beeps, c.beeps) << c.what;
    EXPECT_EQ(page(m.pc), before) << c.what;
    EXPECT_FALSE(m.keys_left()) << c.what;
  }
}

TEST(MarginsDialog, ValuesShowAsTwoDigitsAndTheSelectedOneIsHighlighted) {
  TempDir dir;
  SettingsMachine m(dir);
  // Each step looks at the dialog while it waits, then presses the next key.
  struct Step {
    const char* left;
    const char* right;
    std::uint8_t leftAttr, rightAttr;
    KeyPress next;
  };
  const std::vector<Step> steps = {
      {"05", "19", 0x53, 0x05, Down}, {"05", "19", 0x05, 0x53, Left},  {"05", "18", 0x05, 0x53, Up},
      {"05", "18", 0x53, 0x05, Left}, {"04", "18", 0x53, 0x05, Enter},
  };
  std::size_t step = 0;
  m.host.onIdle = [&](Pc& pc) {
    // Once a key is waiting, the dialog is about to read it, so a step checks the screen only when
    // the dialog waits with no key queued.
    if (step >= steps.size() || pc.key_waiting()) return;
    const Step& s = steps[step++];
    EXPECT_EQ(FakeHost::row_text(pc, 2, 3, 22), "Width of left margin :");
    EXPECT_EQ(FakeHost::row_text(pc, 3, 3, 22), "Width of right margin:");
    // Values are drawn as two digits at column 26, rows 2 and 3; the selected one carries 0x53 and
    // the other 0x05.
    EXPECT_EQ(FakeHost::row_text(pc, 2, 26, 2), s.left) << "step " << step;
    EXPECT_EQ(FakeHost::row_text(pc, 3, 26, 2), s.right) << "step " << step;
    EXPECT_TRUE(attrs_are(pc, 2, 26, 2, s.leftAttr)) << "step " << step;
    EXPECT_TRUE(attrs_are(pc, 3, 26, 2, s.rightAttr)) << "step " << step;
    EXPECT_EQ(pc.text_memory()[1 * 80 + 29].ch, 0xBB) << "the box is 29 cells wide";
    EXPECT_EQ(pc.text_memory()[4 * 80 + 1].ch, 0xC8);
    pc.push_key(s.next);
  };
  const MarginsOutcome outcome = margins_dialog(m.screen, m.input, 5, 19);
  // Every step ran, so each key was pushed only after its screen was checked.
  EXPECT_EQ(step, steps.size());
  ASSERT_TRUE(outcome.accepted);
  EXPECT_EQ(outcome.leftMargin, 4);
  EXPECT_EQ(outcome.rightMargin, 18);
}

}  // namespace
}  // namespace folian::test
