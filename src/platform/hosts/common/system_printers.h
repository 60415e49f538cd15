// The printers a printing host (the terminal, the window) puts behind the
// PC's printer ports: the printer device or spool file that FOLIAN_PRINTER
// names, when it is set, else the system's CUPS destinations.
#pragma once

#include <memory>

#include "book/builtin_book.h"
#include "platform/hosts/common/character_map.h"
#include "platform/printer_ports.h"

namespace folian {

// For the book in `directoryFd` (its title names the jobs); FOLIAN_PRINTER's
// path is taken relative to the same folder.
std::unique_ptr<PrinterPorts> system_printers(int directoryFd, BuiltinBytes builtinBookInfo,
                                              const CharacterMap& map);

}  // namespace folian
