/*
 * Reads the book's info record from FOLIAN.BKI through an open directory descriptor, else from a
 * built-in copy, and puts it to two uses: filling a character map code by code, and building the
 * book's title in UTF-8. read_book_info is the shared entry point; the other two functions call it
 * on a BookInfo allocated on the heap.
 */
#include "platform/hosts/common/book_character_map.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "book/book_info.h"
#include "platform/hosts/common/character_map.h"

namespace folian {

namespace {

bool read_book_info_file(int directoryFd, BookInfo& info) {
  const int fd = ::openat(directoryFd, "FOLIAN.BKI", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // One byte more than a full record is read, so a file longer than the record arrives at
  // parse_book_info with a size above BookInfoFileBytes.
  std::vector<std::uint8_t> bytes(BookInfoFileBytes + 1);
  std::size_t size = 0;
  while (size < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
    // End of file or a read error both stop the loop; whatever was read by then is handed to the
    // parser.
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return parse_book_info(bytes.data(), size, info);
}

}  // namespace

bool read_book_info(int directoryFd, BuiltinBytes builtin, BookInfo& info) {
  if (read_book_info_file(directoryFd, info)) return true;
  // The built-in copy is tried only when the file is missing or fails to parse, and only when it
  // has bytes.
  return builtin.size != 0 && parse_book_info(builtin.bytes, builtin.size, info);
}

bool apply_book_character_map(int directoryFd, BuiltinBytes builtin, CharacterMap& map) {
  auto info = std::make_unique<BookInfo>();
  if (!read_book_info(directoryFd, builtin, *info)) return false;
  for (int code = 0; code < 256; ++code) {
    map.set(static_cast<std::uint8_t>(code),
            static_cast<char32_t>(info->unicodeMap[static_cast<std::size_t>(code)]));
  }
  return true;
}

std::string book_title(int directoryFd, BuiltinBytes builtin, const CharacterMap& map) {
  auto info = std::make_unique<BookInfo>();
  // With no readable record the default book's title is used, so a title is always produced.
  if (!read_book_info(directoryFd, builtin, *info)) *info = default_book_info();
  const auto& line = info->titleLine;
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && line[begin] == ' ') ++begin;
  while (end > begin && line[end - 1] == ' ') --end;
  std::string title;
  // Each code is appended through the map's prepared UTF-8 bytes, so the title follows the book's
  // own characters.
  for (std::size_t i = begin; i < end; ++i) title += map.utf8(static_cast<std::uint8_t>(line[i]));
  return title;
}

}  // namespace folian
