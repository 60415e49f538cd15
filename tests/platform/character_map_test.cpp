/*
 * Checks three pieces of the text display: where a book's character map comes from, how each code
 * is turned into terminal text, and how the screen is read back as lines. CharacterMap::for_book
 * takes a directory descriptor plus built-in bytes and prefers a readable FOLIAN.BKI in that
 * directory over the built-in copy, with code page 437 when neither gives a map. screen_text and
 * page_zero_text then read a Pc's text memory through DisplayView and the map.
 */
#include "platform/hosts/common/character_map.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "book/book_info.h"
#include "platform/hosts/common/screen_text.h"
#include "platform/hosts/script/script_host.h"

namespace folian {
namespace {

// A scratch directory from mkdtemp. The destructor unlinks the one file the tests write, because
// rmdir only removes an empty directory.
struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/folian-map-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() {
    unlink((path + "/FOLIAN.BKI").c_str());
    rmdir(path.c_str());
  }
  // Each call truncates the file, so a later write wholly replaces the earlier content. The
  // ASSERTs only return from this helper, not from the test.
  void write(const std::vector<std::uint8_t>& bytes) const {
    const int fd = ::open((path + "/FOLIAN.BKI").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
};

// Starts from the default book info and changes only `code`. It serialises into a buffer of
// BookInfoFileBytes, then shrinks it to the length write_book_info reports.
std::vector<std::uint8_t> book_info_bytes(std::uint8_t code, char32_t unicode) {
  auto info = std::make_unique<BookInfo>(default_book_info());
  info->unicodeMap[code] = unicode;
  std::vector<std::uint8_t> bytes(BookInfoFileBytes);
  bytes.resize(write_book_info(*info, bytes.data(), bytes.size()));
  return bytes;
}

// Walks down the fallbacks. With an empty builtin 0x82 is code page 437's é. A builtin sets ę, and
// a file in the directory then overrides it with ŵ, whose UTF-8 is C5 B5.
TEST(CharacterMap, TheBooksFileComesFirstThenTheBuiltInCopyThenCodePage437) {
  TempDir dir;
  const int fd = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_EQ(CharacterMap::for_book(fd, BuiltinBytes{nullptr, 0})[0x82], U'é');
  const std::vector<std::uint8_t> builtin = book_info_bytes(0x82, U'ę');
  EXPECT_EQ(CharacterMap::for_book(fd, BuiltinBytes{builtin.data(), builtin.size()})[0x82], U'ę');
  dir.write(book_info_bytes(0x82, U'ŵ'));
  const CharacterMap map = CharacterMap::for_book(fd, BuiltinBytes{builtin.data(), builtin.size()});
  EXPECT_EQ(map[0x82], U'ŵ');
  EXPECT_STREQ(map.utf8(0x82), "\xc5\xb5");
  dir.write({1, 2, 3});  // a damaged file counts as none
  EXPECT_EQ(CharacterMap::for_book(fd, BuiltinBytes{builtin.data(), builtin.size()})[0x82], U'ę');
  ::close(fd);
}

TEST(CharacterMap, ControlCharactersNeverReachTheTerminal) {
  CharacterMap map;
  EXPECT_STREQ(map.utf8(0x00), " ");
  EXPECT_STREQ(map.utf8(0x01), "\xe2\x98\xba");  // ☺
  // Even a mapping chosen to produce ESC (0x1B) or the C1 CSI code (0x9B) is printed as a space,
  // so no map entry can emit a control byte.
  map.set(0x41, 0x1B);
  EXPECT_STREQ(map.utf8(0x41), " ");
  map.set(0x41, 0x9B);
  EXPECT_STREQ(map.utf8(0x41), " ");
}

TEST(ScreenText, RowsAreTrimmedAndPageZeroIsKeptDownToTheCursor) {
  ScriptHost host(std::vector<ScriptStep>{});
  Pc pc(host, PcConfig{});
  pc.set_mode(3);
  const char text[] = "\r\n  Sorry\r\n";
  pc.print_text(text, sizeof text - 1);
  // Puts code 0xCD in the last column (79) of row 14. The spaces before it survive trimming
  // because only trailing blanks go.
  pc.text_memory()[14 * 80 + 79].ch = 0xCD;
  const CharacterMap map;
  const std::vector<std::string> lines = screen_text(DisplayView::of(pc), map);
  ASSERT_EQ(lines.size(), 25U);
  EXPECT_EQ(lines[1], "  Sorry");
  EXPECT_EQ(lines[14], std::string(79, ' ') + "═");
  // After "\r\n  Sorry\r\n" the cursor sits on row 2, so page zero gives rows 0 through 2 and no
  // more.
  EXPECT_EQ(page_zero_text(DisplayView::of(pc), map, pc.cursor_row()),
            (std::vector<std::string>{"", "  Sorry", ""}));
  // Row 1 of page 7 was never written, so it reads as an empty line.
  pc.select_page(7);
  EXPECT_EQ(screen_text(DisplayView::of(pc), map)[1], "");
}

}  // namespace
}  // namespace folian
