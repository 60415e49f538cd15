// The built-in copy of the book's data (FOLIAN.BKI of the book the reader was built for).
#pragma once

#include <cstddef>
#include <cstdint>

namespace folian {

struct BuiltinBytes {
  const std::uint8_t* bytes;
  std::size_t size;  // 0 when the reader was built without a book
};

BuiltinBytes builtin_book_info();

}  // namespace folian
