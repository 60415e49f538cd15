// The printers a printing host (the terminal, the window) puts behind the
// PC's printer ports: the printer device or spool file that FOLIAN_PRINTER
// names, when it is set, else the system's CUPS destinations.
#pragma once

#include <memory>

#include "book/builtin_book.h"
#include "platform/hosts/common/character_map.h"
#include "platform/pc.h"
#include "platform/printer_ports.h"

namespace folian {

// For the book in `bookFd` (its title names the jobs); FOLIAN_PRINTER's path
// is taken in the folder that `folders` gives a file written under that name
// (null: the current directory).
std::unique_ptr<PrinterPorts> system_printers(int bookFd, const FileFolders* folders,
                                              BuiltinBytes builtinBookInfo, const CharacterMap& map);

}  // namespace folian
