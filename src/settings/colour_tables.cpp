/*
 * Holds the built-in colour data and turns it into ColourTables. The constructor copies the ten
 * preset rows into presets_ and copies the interface colours. switch_to_grey then overwrites parts
 * of those and of the table in use with the grey values, once at most, guarded by grey_.
 */
#include "settings/colour_tables.h"

#include <cassert>

#include "ui/scan_codes.h"

namespace folian {

namespace {

// Decimal red-green-blue triples of slots 7 to 14, one row per preset.
constexpr std::uint8_t PresetValues[ColourPresetCount][ColourTableBytes] = {
    {0, 0, 0, 48, 39, 26, 36, 39, 24, 40, 40, 41, 44, 42, 20, 48, 50, 48, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 50, 50, 0, 0, 42, 0, 40, 40, 0, 30, 43, 40, 54, 45, 45, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 39, 41, 0, 41, 35, 10, 40, 40, 30, 40, 35, 33, 54, 45, 45, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 53, 30, 0, 47, 38, 30, 40, 40, 40, 30, 43, 30, 54, 52, 31, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 47, 47, 39, 34, 40, 32, 49, 37, 22, 44, 42, 0, 45, 45, 50, 0, 0, 0, 0, 0, 0},
    {28, 25, 8, 48, 39, 26, 42, 40, 30, 40, 40, 41, 44, 42, 20, 48, 50, 48, 0, 0, 0, 0, 0, 0},
    {34, 39, 4, 45, 45, 28, 31, 0, 34, 50, 44, 39, 0, 0, 0, 41, 50, 41, 0, 0, 0, 0, 0, 0},
    {44, 35, 0, 19, 25, 35, 20, 20, 20, 53, 42, 0, 49, 44, 31, 50, 45, 45, 0, 0, 0, 0, 0, 0},
    {36, 31, 38, 52, 52, 52, 0, 12, 10, 50, 50, 0, 40, 45, 30, 52, 44, 44, 0, 0, 0, 0, 0, 0},
    {35, 36, 30, 57, 31, 40, 51, 40, 40, 35, 50, 29, 53, 44, 0, 51, 51, 0, 0, 0, 0, 0, 0, 0},
};

// Grey versions: slots 8 to 12 of the table in use and of preset 0, and slots
// 7 to 12 of preset 1.
constexpr Rgb6 GreySlots8To12[5] = {
    {0x2E, 0x2E, 0x2E}, {0x24, 0x27, 0x18}, {0x32, 0x32, 0x32}, {0x2C, 0x2A, 0x14}, {0x3D, 0x3D, 0x3D}};
// Written over preset 1 from index 0, where the other grey set starts at index 1.
constexpr Rgb6 GreyPreset1Slots7To12[6] = {{0x2E, 0x2E, 0x2E}, {0x3C, 0x3C, 0x3C}, {0x00, 0x00, 0x00},
                                           {0x36, 0x36, 0x36}, {0x22, 0x22, 0x22}, {0x1F, 0x1F, 0x1F}};

// Starting value of every reader's interface_; switch_to_grey changes slots 3 and 4 and
// slot5AfterTitle in that copy only.
constexpr InterfaceColours ColourInterface{
    {{{0x00, 0x31, 0x37},
      {0x24, 0x27, 0x18},
      {0x15, 0x3F, 0x15},
      {0x3A, 0x0F, 0x0F},
      {0x38, 0x2E, 0x24},
      {0x3A, 0x39, 0x00}}},
    {0x3D, 0x38, 0x2F},
    {0x1E, 0x1E, 0x1E},
    {0x2A, 0x2A, 0x2A},
};

// One entry per ColourRole in enum order, indexed by the role's value. Each offset is three times
// the slot minus 7, e.g. Text in slot 9 starts at byte 6 and Background in slot 7 at byte 0.
constexpr ColourRoleInfo RoleInfo[ColourRoleCount] = {
    {"Text", 4, scan::T, 14, 9, 6},    {"Italics", 7, scan::I, 15, 8, 3},
    {"Poetry", 6, scan::P, 16, 10, 9}, {"Quotations", 10, scan::Q, 17, 11, 12},
    {"Notes", 5, scan::N, 18, 12, 15}, {"Background", 10, scan::B, 19, 7, 0},
};

}  // namespace

Rgb6 ColourTable::slot_colour(std::size_t index) const {
  assert(index < ColourTableSlots);
  // Slot index i occupies bytes 3i to 3i+2, red first; index 2 (slot 9) reads bytes 6, 7 and 8.
  return Rgb6{bytes[index * 3], bytes[index * 3 + 1], bytes[index * 3 + 2]};
}

void ColourTable::set_slot_colour(std::size_t index, Rgb6 colour) {
  assert(index < ColourTableSlots);
  bytes[index * 3] = colour.red;
  bytes[index * 3 + 1] = colour.green;
  bytes[index * 3 + 2] = colour.blue;
}

const ColourRoleInfo& colour_role_info(ColourRole role) {
  const auto index = static_cast<std::size_t>(role);
  assert(index < ColourRoleCount);
  return RoleInfo[index];
}

ColourTable built_in_preset(std::size_t index) {
  assert(index < ColourPresetCount);
  ColourTable table;
  // Copies the whole row of ColourTableBytes bytes as it stands, with no range check on the
  // values.
  for (std::size_t i = 0; i < ColourTableBytes; ++i) table.bytes[i] = PresetValues[index][i];
  return table;
}

ColourTables::ColourTables() : interface_(ColourInterface) {
  for (std::size_t i = 0; i < ColourPresetCount; ++i) presets_[i] = built_in_preset(i);
}

void ColourTables::switch_to_grey(ColourTable& inUse) {
  // A second call returns at once and leaves inUse untouched, even when it is a different table.
  if (grey_) return;
  grey_ = true;
  // Table index 1 is slot 8.
  for (std::size_t i = 0; i < 5; ++i) {
    // Indices 1 to 5 (slots 8 to 12) of both the table in use and preset 0 get the same five
    // values.
    inUse.set_slot_colour(1 + i, GreySlots8To12[i]);
    presets_[0].set_slot_colour(1 + i, GreySlots8To12[i]);
  }
  // Preset 1 is rewritten from index 0, slot 7, for six slots.
  for (std::size_t i = 0; i < 6; ++i) presets_[1].set_slot_colour(i, GreyPreset1Slots7To12[i]);
  interface_.slots1To6[2] = Rgb6{0x00, 0x00, 0x00};  // slot 3
  interface_.slots1To6[3] = Rgb6{0x3C, 0x3C, 0x3C};  // slot 4
  interface_.slot5AfterTitle = Rgb6{0x3C, 0x3C, 0x3C};
}

}  // namespace folian
