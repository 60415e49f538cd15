// Loading the colour tables into the DAC and reading them back. Attributes name
// palette slots directly, so rewriting a slot recolours the whole screen at once.
#pragma once

#include "platform/pc.h"
#include "settings/colour_tables.h"

namespace folian {

// Slots 7 to 14 from the table, in one block write.
void apply_colour_table(Pc& pc, const ColourTable& table);
// Slots 7 to 14 back into the table, in one block read.
void read_colour_table(const Pc& pc, ColourTable& table);
// Slots 1 to 6 and 15 as the title screen wants them (start-up).
void set_interface_colours(Pc& pc, const ColourTables& tables);
// Slots 2 and 5 take their dialog colours once the title screen has been left.
void set_after_title_colours(Pc& pc, const ColourTables& tables);

}  // namespace folian
