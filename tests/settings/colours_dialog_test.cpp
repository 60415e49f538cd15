/*
 * Drives `colours_dialog` on a fake PC, with scan codes queued before the call or pushed from the
 * host's idle hook. The dialog returns true when Enter keeps the edited colours and false when Esc
 * restores the opening ones. It writes each change to the DAC at once: table slot i sits in DAC
 * slot 7 + i, so the text colour (slot 2) shows in DAC 9. The idle hook checks the drawn frame,
 * role bar, component values and colour number between keys.
 */
#include "settings/colours_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "settings/palette.h"
#include "ui/scan_codes.h"

namespace folian::test {
namespace {

constexpr KeyPress key(std::uint8_t scan) {
  return KeyPress{scan, 0};
}

ColourTable dac_table(const Pc& pc) {
  ColourTable table;
  read_colour_table(pc, table);
  return table;
}

struct ColoursMachine : SettingsMachine {
  explicit ColoursMachine(const TempDir& dir, bool grey = false) : SettingsMachine(dir) {
    // Grey mode must switch the tables and settings before the colours are applied, so the DAC
    // starts from the grey table.
    if (grey) tables.switch_to_grey(settings.colours);
    apply_colour_table(pc, settings.colours);
    ScreenCell* cells = pc.text_memory();
    // Fills every text cell with letters a to z and attributes 1 to 7, so any cell the dialog
    // fails to restore shows up in the comparison.
    for (std::size_t i = 0; i < TextMemoryBytes / 2; ++i) {
      cells[i] = ScreenCell{static_cast<std::uint8_t>('a' + i % 26), static_cast<std::uint8_t>(i % 7 + 1)};
    }
  }
  bool run(const std::vector<std::uint8_t>& scans) {
    for (const std::uint8_t scan : scans) pc.push_key(key(scan));
    // All queued keys are read by this single dialog call; it returns once Enter or Esc is read.
    return colours_dialog(pc, screen, input, tables, settings.colours);
  }
  std::vector<ScreenCell> cells() const {
    return std::vector<ScreenCell>(pc.text_memory(), pc.text_memory() + ScreenRows * ScreenColumns);
  }
};

TEST(ColoursDialog, ValueKeysRecolourTheRoleAtOnceWithinZeroToSixtyThree) {
  TempDir dir;
  ColoursMachine m(dir);
  const ColourTable opened = m.settings.colours;
  // Text is 36 39 24: red up one, green to 63 and one more, blue to 0 and one less.
  ASSERT_TRUE(m.run({scan::Right, scan::Down, scan::End, scan::Right, scan::Up, scan::Up, scan::Home,
                     scan::Left, scan::Enter}));
  EXPECT_EQ(m.pc.dac()[9], (Rgb6{37, 63, 0}));
  EXPECT_EQ(m.settings.colours.slot_colour(2), (Rgb6{37, 63, 0})) << "Enter keeps what is on screen";
  for (std::size_t i : {0u, 1u, 3u, 4u, 5u, 6u, 7u}) {
    EXPECT_EQ(m.settings.colours.slot_colour(i), opened.slot_colour(i));
  }
  EXPECT_EQ(m.host.beeps, 0);
}

TEST(ColoursDialog, EscapeBringsBackExactlyTheColoursOfTheOpening) {
  TempDir dir;
  ColoursMachine m(dir);
  m.settings.colours = m.tables.preset(4);
  apply_colour_table(m.pc, m.settings.colours);
  const auto screenBefore = m.cells();
  // Edits to several presets and components all vanish on Esc: DAC, settings and screen cells
  // match the opening.
  EXPECT_FALSE(m.run({scan::D, scan::D, scan::B, scan::End, scan::N, scan::Home, scan::Esc}));
  EXPECT_EQ(dac_table(m.pc), m.tables.preset(4));
  EXPECT_EQ(m.settings.colours, m.tables.preset(4));
  EXPECT_EQ(m.cells(), screenBefore);
}

TEST(ColoursDialog, DStepsThroughThePresetsFromPresetOneAtEveryOpening) {
  for (const bool grey : {false, true}) {
    TempDir dir;
    ColoursMachine m(dir, grey);
    const std::vector<std::size_t> expected =
        grey ? std::vector<std::size_t>{1, 0, 1} : std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1};
    std::vector<std::uint8_t> presses;
    for (std::size_t n = 1; n <= expected.size(); ++n) {
      presses.assign(n, scan::D);
      presses.push_back(scan::Esc);
      ASSERT_FALSE(m.run(presses));
      presses.back() = scan::Enter;
      ASSERT_TRUE(m.run(presses));
      EXPECT_EQ(dac_table(m.pc), m.tables.preset(expected[n - 1]))
          << "grey " << grey << ", " << n << " presses";
      EXPECT_EQ(m.settings.colours, m.tables.preset(expected[n - 1]));
      // The DAC is reset between rounds, so each round's check shows only what that opening's D
      // presses produced.
      apply_colour_table(m.pc, m.tables.initial_table());
    }
  }
}

TEST(ColoursDialog, ShowsTheSelectedRoleItsValuesAndItsColourNumber) {
  TempDir dir;
  ColoursMachine m(dir);
  m.settings.colours.set_slot_colour(0, Rgb6{63, 63, 63});  // background
  apply_colour_table(m.pc, m.settings.colours);
  struct Step {
    int barRow;          // the highlighted role's row
    const char* values;  // rows 14-16, columns 22-23
    int selected;        // component shown in 0x53
    const char* number;  // row 20, columns 18-23
    std::uint8_t next;
  };
  const std::vector<Step> steps = {
      {14, "363924", 0, "149976", scan::Down},  // Text 36 39 24
      {14, "363924", 1, "149976", scan::B},    {19, "636363", 0, "262143", scan::Left},
      {19, "626363", 0, "258047", scan::I},    {15, "483926", 0, "199130", scan::Esc},
  };
  std::size_t step = 0;
  m.host.onIdle = [&](Pc& pc) {
    // Checks run only while the dialog waits on an empty queue. Each check then supplies the next
    // key, so the steps happen in order.
    if (step >= steps.size() || pc.key_waiting()) return;
    const Step& s = steps[step++];
    const ScreenCell* cells = pc.text_memory();
    auto at = [&](int row, int column) { return cells[row * ScreenColumns + column]; };
    EXPECT_EQ(at(13, 1).ch, 0xC9);
    EXPECT_EQ(at(13, 14).ch, 0xD1);
    EXPECT_EQ(at(21, 14).ch, 0xCF);
    EXPECT_EQ(at(21, 25).ch, 0xBC);
    EXPECT_EQ(FakeHost::row_text(pc, 17, 3, 10), "Quotations");
    EXPECT_EQ(FakeHost::row_text(pc, 20, 3, 8), "Defaults");
    EXPECT_EQ(at(14, 16).attr, 0x04);
    EXPECT_EQ(at(15, 16).attr, 0x03);
    EXPECT_EQ(at(16, 16).attr, 0x01);
    std::string values;
    for (int c = 0; c < 3; ++c) values += FakeHost::row_text(pc, 14 + c, 22, 2);
    EXPECT_EQ(values, s.values) << "step " << step;
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(at(14 + c, 22).attr, c == s.selected ? 0x53 : 0x05) << "step " << step;
    }
    EXPECT_EQ(FakeHost::row_text(pc, 20, 18, 6), s.number) << "step " << step;
    for (int row = 14; row <= 20; ++row) {
      const bool bar = row == s.barRow;
      EXPECT_EQ(at(row, 3).attr, bar ? 0x60 : 0x04) << "row " << row << " step " << step;
      EXPECT_EQ(at(row, 4).attr, bar ? 0x53 : 0x06) << "row " << row << " step " << step;
      EXPECT_EQ(at(row, 12).attr, bar ? 0x53 : 0x06) << "row " << row << " step " << step;
    }
    pc.push_key(key(s.next));
  };
  EXPECT_FALSE(colours_dialog(m.pc, m.screen, m.input, m.tables, m.settings.colours));
  EXPECT_EQ(step, steps.size());
}

TEST(ColoursDialog, KeysWithoutAMeaningBeepAndTheLimitsDoNot) {
  TempDir dir;
  ColoursMachine m(dir);
  m.settings.colours.set_slot_colour(2, Rgb6{63, 0, 5});
  apply_colour_table(m.pc, m.settings.colours);
  // Right at red 63 and Left at green 0 stay at their limits without beeping. Only X beeps, and
  // the DAC keeps 63, 0, 5.
  EXPECT_TRUE(m.run({scan::Right, scan::Down, scan::Left, scan::X, scan::Enter}));
  EXPECT_EQ(m.host.beeps, 1);
  EXPECT_EQ(m.pc.dac()[9], (Rgb6{63, 0, 5}));
}

TEST(ColoursDialog, GreyModeShowsTheGreenLabelInTheFrameColour) {
  TempDir dir;
  ColoursMachine m(dir, true);
  bool looked = false;
  m.host.onIdle = [&](Pc& pc) {
    if (looked) return;
    looked = true;
    // The cell that holds attribute 0x03 in colour mode holds 0x06 in grey mode.
    EXPECT_EQ(pc.text_memory()[15 * ScreenColumns + 16].attr, 0x06);
    pc.push_key(key(scan::Esc));
  };
  EXPECT_FALSE(colours_dialog(m.pc, m.screen, m.input, m.tables, m.settings.colours));
  EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace folian::test
