// The limits of a book and of the reader's fixed memory areas, in one place.
// Every table and buffer of the reader's core is sized from here; the compiler
// refuses a book that would not fit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace folian {

// Fixed memory areas.
inline constexpr std::size_t PictureImageBytes = 31'728;
inline constexpr std::size_t WordOffsetTableBytes = 32'304;
inline constexpr std::size_t SpellingStoreBytes = 59'104;
inline constexpr std::size_t BookmarkStoreBytes = 8'512;
inline constexpr std::size_t SaveAreaBytes = 3'840;
inline constexpr std::size_t FontBytes = 4'096;
inline constexpr std::size_t RawDataBytes = 144'930;

// The vocabulary.
inline constexpr std::size_t VocabularyEntriesMax = WordOffsetTableBytes / 4;  // 8,076
inline constexpr std::size_t WordClassCount = 7;
inline constexpr std::size_t LengthStreamBytesMax = 65'535;
inline constexpr std::size_t DictionaryStreamBytesMax = 62'464;
inline constexpr std::size_t SpellingStreamBytesMax = SpellingStoreBytes;
inline constexpr std::size_t SpellingTextBytesMax = 62'464;  // before the initial-letter marks
inline constexpr std::size_t FragmentCount = 256;
inline constexpr std::size_t FragmentBytesMax = 11;
inline constexpr std::size_t SymbolAlphabetSize = 159;

// Sections and chapters.
inline constexpr std::size_t SectionCount = 27;  // section 0 is the help text
inline constexpr std::size_t ChapterCount = 16;
inline constexpr std::size_t SectionSeekRecordBytes = 7;
inline constexpr std::size_t ChapterTitleCharsMax = 40;

// The token stream: a flat array of 32-bit words that is the raw data area
// (a file filling it ends in a half word, padded).
inline constexpr std::size_t TokenStreamWordsMax = (RawDataBytes + 3) / 4;  // 36,233
inline constexpr std::size_t TokenLoadPieceBytes = 16'000;

// The layout's row-start cache: checkpoints of the engine at the lines of
// hidden passes from a section's start (each with the cells its line holds so
// far), kept per section and layout settings, so that a backward move or a
// re-lay lays about a page instead of the whole section. The pool is shared
// by the keys; a key that alone fills it keeps every other checkpoint and
// doubles its spacing. Sized so that a section of 120k tokens of prose keeps a
// checkpoint every eight lines at the usual margins (about 9,500 lines), as an
// ordinary section does, in 90 KB; a line starting with more than 12 cells
// (a long carried word) is rare enough that waiting for the next line costs
// nothing measurable.
inline constexpr std::size_t RowCacheCheckpoints = 1'280;
inline constexpr std::size_t RowCacheChunkCheckpoints = 64;  // the pool is handed out in chunks
inline constexpr std::size_t RowCacheKeys = 8;               // sections and settings kept at once
inline constexpr int RowCacheStrideLines = 8;                // lines between checkpoints to begin with
inline constexpr int RowCacheLineCells = 12;                 // a line holding more waits for the next token
inline constexpr std::size_t RowCacheCheckpointBytesMax = 72;
inline constexpr std::size_t RowCacheBytes = RowCacheCheckpoints * RowCacheCheckpointBytesMax;
// Stream marks: the token reader's place every 1,024 tokens of a section, so
// that a resume inside a section reads at most that many tokens.
inline constexpr int TokenBitsMin = 5;  // a class 0 token: one prefix bit and four value bits
inline constexpr std::size_t TokensMax = TokenStreamWordsMax * 32 / TokenBitsMin;
inline constexpr std::uint32_t StreamMarkTokens = 1'024;
inline constexpr std::size_t StreamMarkCount = TokensMax / StreamMarkTokens + 1;

// Which sections hold each vocabulary entry (one bit a section), so that find
// passes over the sections that cannot hold what it looks for.
using SectionMask = std::uint32_t;
static_assert(SectionCount <= 32, "a section mask holds one bit a section");

// The font patch.
inline constexpr std::size_t GlyphBytes = 16;
inline constexpr std::size_t GlyphSlotCount = 81;
inline constexpr std::size_t FontPatchBytesMax = GlyphSlotCount * GlyphBytes;  // 1,296

// The screen.
inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr int RowBytes = ScreenColumns * 2;
inline constexpr int ReadingAreaRows = 179;
inline constexpr std::size_t ReadingAreaBytes = ReadingAreaRows * RowBytes;  // 28,640
inline constexpr std::size_t HelpPageOffset = 7 * 4'096;                     // 28,672
inline constexpr std::size_t TextMemoryBytes = 32'768;
inline constexpr int LineBufferCells = 120;
inline constexpr int MarginMax = 19;

// FOLIAN.CNF is read through one block, and no further than a fixed number
// of bytes: far more than the largest file the reader writes (the settings
// record, then a store of bookmarks each with its type byte, at least 12 bytes
// a bookmark), so that a huge file cannot hold up start-up.
inline constexpr std::size_t ConfigurationBlockBytes = 4'096;
inline constexpr std::size_t ConfigurationReadBytesMax = 65'536;
static_assert(30 + BookmarkStoreBytes + BookmarkStoreBytes / 12 <= ConfigurationReadBytesMax / 4);
static_assert(ConfigurationReadBytesMax % ConfigurationBlockBytes == 0);

// Book constants shown on the title screen.
inline constexpr std::size_t TitleLineChars = 37;
inline constexpr std::size_t AuthorLineChars = 18;
inline constexpr std::size_t YearsLineChars = 10;
inline constexpr std::size_t VersionTextChars = 10;
inline constexpr std::size_t BookmarkDescriptionMax = 77;

// The longest name of a system's printer the copy's destination menu is given.
inline constexpr std::size_t SystemPrinterNameMax = 32;

static_assert(VocabularyEntriesMax == 8'076);
static_assert(ReadingAreaBytes <= HelpPageOffset, "the help page lies past the reading area");
static_assert(HelpPageOffset + ScreenRows * RowBytes <= TextMemoryBytes);
static_assert(TokenStreamWordsMax * 4 >= RawDataBytes && TokenStreamWordsMax * 4 < RawDataBytes + 4);
static_assert(4 * 80 * 480 / 8 / 4 <= 38'400, "one graphics plane of 640 x 480");
static_assert(RowCacheCheckpoints % RowCacheChunkCheckpoints == 0);
static_assert(RowCacheCheckpoints / RowCacheChunkCheckpoints <= 255, "chunk numbers fit a byte");
static_assert(RowCacheKeys >= 2, "a page back falls back to the section before while it keeps its own");
static_assert(RowCacheLineCells <= LineBufferCells);
static_assert((StreamMarkTokens & (StreamMarkTokens - 1)) == 0, "a mark is due when the low bits are clear");
static_assert(23 * ScreenColumns * 2 <= SaveAreaBytes, "the largest dialog rectangle fits the save area");

}  // namespace folian
