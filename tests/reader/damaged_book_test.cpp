// Damaged token streams: a stream cut short, or one that runs on past the
// book's end, still gives a reader that returns to read keys and stays within
// its buffers; where the stream ends the reader behaves as at the end of the
// book.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reader_script.h"
#include "support/books.h"

namespace folian {
namespace {

using testing::book_copy;
using testing::reading;
using testing::sample_book_dir;
using testing::with;

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> page_downs(int count) {
  return std::vector<std::string>(static_cast<std::size_t>(count), "PgDn");
}

// Runs the keys in a child process that may take `seconds` at most, so that a
// reader that never asks for a key again fails the test instead of hanging it.
// True when the run ended waiting for a key.
bool returns_to_read_keys(const std::filesystem::path& book, const std::vector<std::string>& keys,
                          unsigned seconds) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(seconds);
    const ScriptRun run = run_script(book, with({"Enter"}, keys));
    _exit(run.ok && run.waiting ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The sample book's stream cut after every kilobyte (and in the middle of a
// word), paged to its end with notes marked, in full and hidden, then moved
// back, to the last chapter (which lies past the cut) and searched: every
// run comes back to wait for the next key.
TEST(DamagedBook, ATruncatedTokenStreamPagedToTheEndInEveryNotesModeReturnsToReadKeys) {
  const std::vector<std::uint8_t> stream = read_bytes(sample_book_dir() / "FOLIAN.TCO");
  ASSERT_GT(stream.size(), 4096U);
  const auto dir = book_copy(sample_book_dir(), "damaged-truncated");
  const std::vector<std::vector<std::string>> modes = {{}, {"N"}, {"0", "N"}};
  std::vector<std::size_t> lengths = {0, 1, 3, 6, 514};
  for (std::size_t length = 1024; length < stream.size(); length += 1024) lengths.push_back(length);
  for (const std::size_t length : lengths) {
    write_bytes(
        dir / "FOLIAN.TCO",
        std::vector<std::uint8_t>(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length)));
    // The sample book has about three pages to the kilobyte.
    const int pages = static_cast<int>(length / 300) + 10;
    for (const std::vector<std::string>& mode : modes) {
      const std::vector<std::string> keys =
          with(with(mode, page_downs(pages)), {"PgUp", "Up", "End", "w", "Esc", "g", "End", "Enter", "PgUp",
                                               "Up", "F", "\"light\"", "Enter", "A", "A"});
      EXPECT_TRUE(returns_to_read_keys(dir, keys, 30)) << length << " bytes, notes mode keys " << mode.size();
    }
  }
}

// The end word of a compiled stream is its last token, a once-only code
// (0 then 1111) followed by nothing but the zero bits that fill its word.
// Rewritten as a class 0 code, with zero words after it, the text runs on
// past the end of the book with many more tokens than the tables know of.
std::vector<std::uint8_t> without_end_word(std::vector<std::uint8_t> stream, std::size_t zeroWords) {
  const auto bit = [&stream](std::size_t b) {
    return (stream[(b / 32) * 4 + 3 - (b % 32) / 8] >> (7 - b % 8)) & 1;
  };
  std::size_t last = stream.size() * 8;
  while (last > 0 && bit(last - 1) == 0) --last;
  EXPECT_GE(last, 5U);
  for (std::size_t b = last - 4; b < last; ++b) {
    EXPECT_EQ(bit(b), 1) << "the end word's code";
    stream[(b / 32) * 4 + 3 - (b % 32) / 8] &= static_cast<std::uint8_t>(~(1U << (7 - b % 8)));
  }
  stream.resize(stream.size() + 4 * zeroWords, 0);
  return stream;
}

// A top row beyond the end the chapter tables give lies at the end of the
// last chapter: W shows 100 per cent there, within the line's cells.
TEST(DamagedBook, WhereAmIPastTheEndOfTheBookShowsTheLastChapterAtItsEnd) {
  const auto dir = testing::small_book("damaged-runs-on", "Words of the first chapter.");
  ASSERT_FALSE(dir.empty());
  write_bytes(dir / "FOLIAN.TCO", without_end_word(read_bytes(dir / "FOLIAN.TCO"), 1000));
  const ScriptRun end = reading(dir, with(page_downs(100), {"w"}));
  EXPECT_TRUE(end.waiting);
  const std::string line = end.text.at(24);
  EXPECT_NE(line.find("Chapter 16; 100 per cent"), std::string::npos) << line;
  EXPECT_TRUE(end.waiting);
}

}  // namespace
}  // namespace folian
