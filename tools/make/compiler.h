// The book compiler's entry points: a book source or a plain text in, the
// reader's files (FOLIAN.DCO, FOLIAN.TCO, FOLIAN.BKI) out, in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_info.h"
#include "plain_parser.h"

namespace folian::make {

struct CompileOptions {
  std::string displayFontPath;          // default: console-data's default8x16
  std::string unicodeFontPath;          // default: console-setup's Uni1-VGA16
  std::optional<std::string> helpText;  // the help section's source; default: the standard help
  std::filesystem::path baseDir;        // where a book source's "Help:" and "Picture:" files are looked for
  std::filesystem::path picturePath;    // a PNG for FOLIAN.PCO (--picture); a "Picture:" line wins
};

struct BookStats {
  std::size_t sourceBytes = 0;
  std::size_t entries = 0;  // vocabulary entries, entry 0 included
  std::size_t classEntries[7] = {};
  std::size_t tokens = 0;
  std::size_t classTokens[7] = {};  // tokens of each class
  std::size_t caseMarks = 0;        // 0xC3 and 0xCE tokens
  std::size_t fontPatchBytes = 0;
  std::size_t lengthStreamBytes = 0;
  std::size_t dictionaryStreamBytes = 0;
  std::size_t spellingStreamBytes = 0;
  std::size_t spellingTextBytes = 0;
  std::size_t spellingStoreBytes = 0;
  std::size_t fragments = 0;
  std::size_t vocabularyFileBytes = 0;  // FOLIAN.DCO
  std::size_t tokenStreamBytes = 0;     // FOLIAN.TCO
  std::size_t glyphSlotsUsed = 0;       // slots given to characters outside code page 437
};

struct CompiledBook {
  std::vector<std::uint8_t> dco, tco, bki;
  std::vector<std::uint8_t> pco;  // empty: the book has no picture
  BookInfo info;
  BookStats stats;
};

struct CompileResult {
  bool ok = false;
  std::string error;                    // "line L, column C: ..." where the source is at fault
  std::vector<std::string> warnings;    // what the compiler changed for the book to fit
  std::vector<ChapterSource> chapters;  // the 16 chapters: first section, title, source line
  bool tooLarge = false;                // refused for a limit of the book's size
  CompiledBook book;
};

struct VolumesResult {
  bool ok = false;
  std::string error;
  std::vector<std::string> warnings;
  std::vector<CompileResult> volumes;
};

CompileResult compile_source(std::string_view utf8, const CompileOptions& options = {});
CompileResult compile_plain(std::string_view utf8, const PlainOptions& plain = {},
                            const CompileOptions& options = {});
// An EPUB file's bytes. Its cover becomes the picture unless `options` names
// one; a cover that cannot be made into a picture is left out with a warning.
CompileResult compile_epub(std::string_view epub, const PlainOptions& plain = {},
                           const CompileOptions& options = {});

inline constexpr std::size_t VolumesMax = 99;

// A plain text too large for one book becomes as many books as it needs, cut at
// chapter boundaries (at paragraphs where it has too few chapters), each a
// complete book whose title says "Volume K of N".
// An EPUB too large for one book, cut the same way at its table-of-contents
// entries (or headings); every volume gets the cover.
VolumesResult compile_epub_volumes(std::string_view epub, const PlainOptions& plain = {},
                                   const CompileOptions& options = {});
VolumesResult compile_volumes(std::string_view utf8, const PlainOptions& plain = {},
                              const CompileOptions& options = {});

// Writes the three files (and FOLIAN.PCO when the book has a picture; a stale
// one is removed when it has none) into `dir` (made when missing) through temporary
// files renamed at the end, so a failure leaves no half-written book.
bool write_book_files(const CompiledBook& book, const std::filesystem::path& dir, std::string& error);

// Every size against its limit, and the total against the source's size.
std::string format_stats(const BookStats& stats);

// The standard help section (books/help.txt), built into the compiler.
std::string_view standard_help_text();

}  // namespace folian::make
