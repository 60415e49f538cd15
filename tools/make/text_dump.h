// The compiled book's text as UTF-8, read back with the reader's own decoders
// and rendered through the book's character map. For now the words follow in
// token order with the engine's spacing and sentence capitals, one line per
// paragraph or line end; notes and page references read as in full-notes
// mode ("<Note: ...>", "<p. N>").
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "book/book_info.h"

namespace folian::make {

// Sections `firstSection` ... 26 (0 includes the help section).
bool write_text_dump(const std::vector<std::uint8_t>& dco, const std::vector<std::uint8_t>& tco,
                     const BookInfo& info, std::ostream& out, std::string& error, int firstSection = 0);

}  // namespace folian::make
