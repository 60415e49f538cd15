/*
 * Checks the colour tables and how they reach the DAC. ColourTables holds the presets and, after
 * `switch_to_grey`, its own grey versions: this changes only that object and the settings table
 * passed to it. `apply_colour_table` writes table slots 0 to 7 into DAC slots 7 to 14.
 * `set_interface_colours` and then `set_after_title_colours` fill the interface slots around them.
 * Roles map to DAC slots, to table offsets and to dialog rows.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "settings/palette.h"

namespace folian::test {
namespace {

TEST(ColourTables, PresetsHoldTheirColoursAndSlotsThirteenAndFourteenAreBlack) {
  ColourTables tables;
  EXPECT_EQ(tables.preset(0).slot_colour(1), (Rgb6{48, 39, 26}));  // italics
  EXPECT_EQ(tables.preset(6).slot_colour(2), (Rgb6{31, 0, 34}));   // text
  EXPECT_EQ(tables.preset(9).slot_colour(0), (Rgb6{35, 36, 30}));  // background
  EXPECT_EQ(tables.preset(9).slot_colour(5), (Rgb6{51, 51, 0}));   // notes
  for (std::size_t p = 0; p < ColourPresetCount; ++p) {
    // Table slots 6 and 7 (DAC 13 and 14) are black in every preset, and no component exceeds the
    // 6-bit maximum.
    EXPECT_EQ(tables.preset(p).slot_colour(6), Rgb6{});
    EXPECT_EQ(tables.preset(p).slot_colour(7), Rgb6{});
    for (std::uint8_t component : tables.preset(p).bytes) EXPECT_LE(component, ColourComponentMax);
  }
  EXPECT_EQ(tables.presets_offered(), 10u);
  EXPECT_EQ(SettingsBlock{}.colours, tables.initial_table());
}

TEST(ColourTables, GreyModeReplacesItsOwnReaderTablesOnly) {
  ColourTables colour;
  ColourTables grey;
  SettingsBlock settings;
  grey.switch_to_grey(settings.colours);

  const Rgb6 greySlots8To12[5] = {
      {0x2E, 0x2E, 0x2E}, {0x24, 0x27, 0x18}, {0x32, 0x32, 0x32}, {0x2C, 0x2A, 0x14}, {0x3D, 0x3D, 0x3D}};
  for (std::size_t i = 0; i < 5; ++i) {
    // Switching to grey writes the grey values for slots 1 to 5 both into the settings table and
    // into this object's preset 0.
    EXPECT_EQ(settings.colours.slot_colour(1 + i), greySlots8To12[i]);
    EXPECT_EQ(grey.preset(0).slot_colour(1 + i), greySlots8To12[i]);
  }
  EXPECT_EQ(settings.colours.slot_colour(0), Rgb6{}) << "the background stays black";
  EXPECT_EQ(settings.colours, grey.initial_table());
  EXPECT_EQ(grey.preset(1).slot_colour(0), (Rgb6{0x2E, 0x2E, 0x2E}));
  EXPECT_EQ(grey.preset(1).slot_colour(2), Rgb6{});
  EXPECT_EQ(grey.preset(1).slot_colour(5), (Rgb6{0x1F, 0x1F, 0x1F}));
  // Grey replaces only presets 0 and 1; preset 2 matches the colour tables, and only two presets
  // are offered.
  EXPECT_EQ(grey.preset(2), colour.preset(2));
  EXPECT_EQ(grey.presets_offered(), 2u);
  EXPECT_EQ(grey.interface_colours().slots1To6[2], Rgb6{});
  EXPECT_EQ(grey.interface_colours().slots1To6[3], (Rgb6{0x3C, 0x3C, 0x3C}));
  EXPECT_EQ(grey.interface_colours().slot5AfterTitle, (Rgb6{0x3C, 0x3C, 0x3C}));

  EXPECT_FALSE(colour.grey());
  EXPECT_EQ(colour.preset(0), built_in_preset(0)) << "another reader keeps its colours";
  EXPECT_EQ(colour.interface_colours().slots1To6[3], (Rgb6{0x3A, 0x0F, 0x0F}));
}

TEST(ColourTables, RolesNameTheirSlotsAndTableOffsets) {
  for (std::size_t r = 0; r < ColourRoleCount; ++r) {
    const ColourRoleInfo& role = colour_role_info(static_cast<ColourRole>(r));
    // Each role's offset is three bytes per slot from the table's first DAC slot. For example,
    // Text at slot 9 lies at (9 - 7) * 3 = 6.
    EXPECT_EQ(role.offset, (role.slot - ColourTableFirstSlot) * 3) << role.name;
    // Roles take dialog rows 14 onward in role order, matching the bar rows the dialog test
    // checks.
    EXPECT_EQ(role.dialogRow, 14 + r) << role.name;
  }
  EXPECT_EQ(colour_role_info(ColourRole::Background).slot, 7);
  EXPECT_EQ(colour_role_info(ColourRole::Text).slot, 9);
}

TEST(Palette, TheColourTableFillsSlotsSevenToFourteenAndReadsBack) {
  TempDir dir;
  SettingsMachine m(dir);
  // DAC 6 and 15 lie just outside the table's range and must survive `apply_colour_table`.
  const Rgb6 slot6 = m.pc.dac()[6];
  const Rgb6 slot15 = m.pc.dac()[15];
  apply_colour_table(m.pc, m.tables.preset(8));
  for (std::size_t i = 0; i < ColourTableSlots; ++i) {
    EXPECT_EQ(m.pc.dac()[7 + i], m.tables.preset(8).slot_colour(i));
  }
  EXPECT_EQ(m.pc.dac()[6], slot6);
  EXPECT_EQ(m.pc.dac()[15], slot15);
  ColourTable back;
  read_colour_table(m.pc, back);
  EXPECT_EQ(back, m.tables.preset(8));
}

TEST(Palette, InterfaceSlotsTakeTheTitleColoursThenTheDialogColours) {
  for (const bool greyMode : {false, true}) {
    TempDir dir;
    SettingsMachine m(dir);
    if (greyMode) m.tables.switch_to_grey(m.settings.colours);
    apply_colour_table(m.pc, m.settings.colours);
    set_interface_colours(m.pc, m.tables);
    // Interface slots 1 to 6 and 15 get fixed values; only slots 3 and 4 differ in grey mode. DAC
    // 9, a table slot, is not touched.
    EXPECT_EQ(m.pc.dac()[1], (Rgb6{0x00, 0x31, 0x37}));
    EXPECT_EQ(m.pc.dac()[2], (Rgb6{0x24, 0x27, 0x18}));
    EXPECT_EQ(m.pc.dac()[3], (greyMode ? Rgb6{} : Rgb6{0x15, 0x3F, 0x15}));
    EXPECT_EQ(m.pc.dac()[4], (greyMode ? Rgb6{0x3C, 0x3C, 0x3C} : Rgb6{0x3A, 0x0F, 0x0F}));
    EXPECT_EQ(m.pc.dac()[5], (Rgb6{0x38, 0x2E, 0x24}));
    EXPECT_EQ(m.pc.dac()[6], (Rgb6{0x3A, 0x39, 0x00}));
    EXPECT_EQ(m.pc.dac()[15], (Rgb6{0x3D, 0x38, 0x2F}));
    EXPECT_EQ(m.pc.dac()[9], m.settings.colours.slot_colour(2)) << "the text colour is left alone";

    // After the title, slots 2 and 5 change again; slot 5 takes the grey value in grey mode.
    set_after_title_colours(m.pc, m.tables);
    EXPECT_EQ(m.pc.dac()[2], (Rgb6{0x1E, 0x1E, 0x1E}));
    EXPECT_EQ(m.pc.dac()[5], (greyMode ? Rgb6{0x3C, 0x3C, 0x3C} : Rgb6{0x2A, 0x2A, 0x2A}));
  }
}

TEST(Palette, GreyColoursAreInPlaceBeforeTheConfigurationIsRead) {
  // A grey reader without a file saves the grey version of preset 0.
  TempDir dir;
  SettingsMachine m(dir);
  m.tables.switch_to_grey(m.settings.colours);
  // Grey is switched on before loading, so with no file present the defaults written are already
  // grey.
  m.config.load_at_startup();
  ASSERT_TRUE(m.config.write_configuration());
  const Bytes file = dir.read("FOLIAN.CNF");
  // Only the 30-byte settings record is written here. Byte 6 + 3 is slot 1's red (0x2E), and 6 +
  // 15 is slot 5's red (0x3D).
  ASSERT_EQ(file.size(), 30u);
  EXPECT_EQ(file[6 + 3], 0x2E);
  EXPECT_EQ(file[6 + 15], 0x3D);
}

}  // namespace
}  // namespace folian::test
