// The colours dialog (D): the reader changes the six colour roles component by
// component, or steps through the presets, and sees every change on the page
// at once, since the roles are palette slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"
#include "settings/colour_tables.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

// Runs the dialog until Enter or Escape. On Enter the slots in force become
// `table` (accepted); on Escape the slots go back to what they were when the
// dialog opened, which is also what `table` holds then (cancelled).
bool colours_dialog(Pc& pc, Screen& screen, Input& input, const ColourTables& tables, ColourTable& table);

}  // namespace folian
