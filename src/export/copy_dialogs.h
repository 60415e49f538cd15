// The copy command's two menus: the destination (a printer by name, or a file
// whose name is edited in place) and, when the file already exists, what to
// do with it.
#pragma once

#include <cstdint>

#include "export/copy_destinations.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

// Printer or file chosen (stored in `destinations.target`), or cancelled. The
// printer's field shows the name its system gives it, asked as the menu opens.
bool copy_target_menu(Screen& screen, Input& input, Pc& pc, CopyDestinations& destinations);

enum class FileExistsChoice : std::uint8_t { Overwrite = 0, Append = 1, UseNewName = 2, Cancelled };

// Proposes the next free name in `name` and asks. Overwrite and Append put
// the existing name back; Escape leaves the proposed name in the field.
FileExistsChoice file_exists_menu(Screen& screen, Input& input, Pc& pc, FileNameField& name);

}  // namespace folian
