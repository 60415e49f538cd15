#include "platform/hosts/common/system_printers.h"

#include <cstdlib>

#include "platform/hosts/common/book_character_map.h"
#include "platform/hosts/common/cups_printers.h"
#include "platform/spool_file_printer.h"

namespace folian {

std::unique_ptr<PrinterPorts> system_printers(int directoryFd, BuiltinBytes builtinBookInfo,
                                              const CharacterMap& map) {
  const char* path = std::getenv("FOLIAN_PRINTER");
  if (path != nullptr && path[0] != '\0') return std::make_unique<SpoolFilePrinter>(directoryFd, path);
  return std::make_unique<CupsPrinters>(book_title(directoryFd, builtinBookInfo, map), map);
}

}  // namespace folian
