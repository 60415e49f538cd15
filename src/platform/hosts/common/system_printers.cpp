/*
 * Picks the printers behind the ports: a spool file when FOLIAN_PRINTER is set and not empty, else
 * CUPS destinations whose jobs carry the book's title.
 */
#include "platform/hosts/common/system_printers.h"

#include <fcntl.h>

#include <cstdlib>

#include "platform/hosts/common/book_character_map.h"
#include "platform/hosts/common/cups_printers.h"
#include "platform/spool_file_printer.h"

namespace folian {

std::unique_ptr<PrinterPorts> system_printers(int bookFd, const FileFolders* folders,
                                              BuiltinBytes builtinBookInfo, const CharacterMap& map) {
  const char* path = std::getenv("FOLIAN_PRINTER");
  if (path != nullptr && path[0] != '\0') {
    // Without folders, the path is taken relative to the current directory through AT_FDCWD.
    const int folder = folders != nullptr ? folders->folder_of(path, true) : AT_FDCWD;
    return std::make_unique<SpoolFilePrinter>(folder, path);
  }
  return std::make_unique<CupsPrinters>(book_title(bookFd, builtinBookInfo, map), map);
}

}  // namespace folian
