/*
 * Moves colours between the colour tables and the DAC: a table's eight slots go out or come in as
 * one block through a local array, while the interface colours go to fixed slots.
 */
#include "settings/palette.h"

namespace folian {

void apply_colour_table(Pc& pc, const ColourTable& table) {
  Rgb6 slots[ColourTableSlots];
  for (std::size_t i = 0; i < ColourTableSlots; ++i) slots[i] = table.slot_colour(i);
  pc.set_dac_block(ColourTableFirstSlot, ColourTableSlots, slots);
}

void read_colour_table(const Pc& pc, ColourTable& table) {
  Rgb6 slots[ColourTableSlots];
  pc.read_dac_block(ColourTableFirstSlot, ColourTableSlots, slots);
  for (std::size_t i = 0; i < ColourTableSlots; ++i) table.set_slot_colour(i, slots[i]);
}

void set_interface_colours(Pc& pc, const ColourTables& tables) {
  const InterfaceColours& colours = tables.interface_colours();
  // Slots 1 to 6 go in one block sized by the array, then slot 15 on its own, since the block does
  // not reach it.
  pc.set_dac_block(1, static_cast<std::uint16_t>(colours.slots1To6.size()), colours.slots1To6.data());
  pc.set_dac(15, colours.slot15);
}

void set_after_title_colours(Pc& pc, const ColourTables& tables) {
  const InterfaceColours& colours = tables.interface_colours();
  pc.set_dac(2, colours.slot2AfterTitle);
  pc.set_dac(5, colours.slot5AfterTitle);
}

}  // namespace folian
