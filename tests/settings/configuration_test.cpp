/*
 * Tests the configuration reader and writer through a SettingsMachine built over a temporary
 * folder. Most tests either write raw bytes as FOLIAN.CNF, call load_at_startup and check the
 * settings, bookmark store, speed marker, beeps and messages, or change that state, call
 * write_configuration and check the bytes and files left behind. settings_record and
 * bookmark_record build the two record kinds byte by byte, so tests can also build damaged,
 * cut-short or oversized files. Child processes and file-size limits drive the failing and killed
 * saves. fsync and renameat are wrapped to trace the order of a save's durable steps, and
 * /proc/self/io bounds how much a load reads.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fake_host.h"

namespace folian::test {
namespace {

// The configuration's name in the machine's folder; each test's TempDir is a fresh folder, so
// tests never see each other's files.
constexpr const char* Cnf = "FOLIAN.CNF";
// The name of the new file a save writes beside the configuration; the traced save renames it over
// Cnf, so any test that ends with it still present shows a save left debris.
constexpr const char* Temporary = "FOLIAN.CN$";

// The 24 colour bytes every test expects to equal m.tables.preset(0); tests build variants by
// copying it and overwriting single positions.
const Bytes Preset0 = {0, 0, 0, 48, 39, 26, 36, 39, 24, 40, 40, 41, 44, 42, 20, 48, 50, 48, 0, 0, 0, 0, 0, 0};

// Builds a 30-byte settings record: type byte 2, left and right margins, the speed low byte then
// high byte, the notes mode, then the 24 colour bytes. For example, speed 0x0100 is stored as 0x00
// then 0x01.
Bytes settings_record(std::uint8_t left, std::uint8_t right, std::uint16_t speed, std::uint8_t notes,
                      const Bytes& colours = Preset0) {
  Bytes record = {
      2, left, right, static_cast<std::uint8_t>(speed & 0xFF), static_cast<std::uint8_t>(speed >> 8), notes};
  record.insert(record.end(), colours.begin(), colours.end());
  return record;
}

// Builds a bookmark record with a 13-byte header: type byte 1, the token low byte first, three
// fixed bytes, notes mode, margins, column and a length byte, then the description. lengthByte
// lets a test declare a length that differs from the text actually appended, to build damaged
// records.
Bytes bookmark_record(std::uint32_t token, std::uint8_t notes, std::uint8_t left, std::uint8_t right,
                      std::uint8_t column, const std::string& description, int lengthByte = -1) {
  Bytes record = {1,
                  static_cast<std::uint8_t>(token),
                  static_cast<std::uint8_t>(token >> 8),
                  static_cast<std::uint8_t>(token >> 16),
                  static_cast<std::uint8_t>(token >> 24),
                  3,
                  0x80,
                  0x10,
                  notes,
                  left,
                  right,
                  column,
                  static_cast<std::uint8_t>(lengthByte < 0 ? description.size() : lengthByte)};
  for (const char c : description) record.push_back(static_cast<std::uint8_t>(c));
  return record;
}

// Takes the left operand by value and appends to that copy, so chains such as a + b + c build a
// new file without changing any named record.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Gives the store header that bookmark_record(token, 1, 12, 12, column, ...) reads back as, except
// that the description length stays unset; the round-trip test sets it before comparing.
BookmarkHeader header_of(std::uint32_t token, std::uint8_t column) {
  BookmarkHeader header;
  header.set_token_number(token);
  header.bytes[bookmark_field::Remaining] = 3;
  header.bytes[bookmark_field::Flags] = 0x80;
  header.bytes[bookmark_field::Style] = 0x10;
  header.bytes[bookmark_field::NotesMode] = 1;
  header.bytes[bookmark_field::LeftMargin] = 12;
  header.bytes[bookmark_field::RightMargin] = 12;
  header.bytes[bookmark_field::Column] = column;
  return header;
}

// Every bookmark appended here gets column 7 and the header from header_of; the text is passed as
// raw bytes with its length, with no terminator.
void append(BookmarkStore& store, std::uint32_t token, const std::string& text) {
  ASSERT_TRUE(
      store.append(header_of(token, 7), reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Builds the string from the view's pointer and length, so a zero-length description gives an
// empty string.
std::string description_of(const BookmarkView& view) {
  return std::string(reinterpret_cast<const char*>(view.description), view.length);
}

// --- Reading and writing what the reader keeps ------------------------------------------

TEST(Configuration, FirstSaveWithoutAFileWritesTheThirtyBuiltInBytes) {
  // With no file present, loading still counts as done; the built-in speed leaves the marker at
  // 99, which only a settings record read from disk changes.
  TempDir dir;
  SettingsMachine m(dir);
  m.config.load_at_startup();
  EXPECT_TRUE(m.config.loaded());
  EXPECT_EQ(m.config.file_attributes(), NoConfigurationFile);
  EXPECT_EQ(m.input.speedMarker, 99) << "no settings record was read";

  ASSERT_TRUE(m.config.write_configuration());
  // The first save writes exactly one settings record holding the built-in values: margins 12 and
  // 12, speed 4 stored as 0x04 0x00, notes mode 1 and preset 0, which is 30 bytes with no
  // bookmarks.
  EXPECT_EQ(dir.read(Cnf), (Bytes{2, 0x0C, 0x0C, 0x04, 0x00, 0x01} + Preset0));
  EXPECT_EQ(m.config.file_attributes(), 0);
  EXPECT_FALSE(dir.exists(Temporary));
  EXPECT_EQ(m.host.beeps, 0);
}

TEST(Configuration, SettingsAndTwoBookmarksSurviveASaveAndTheNextRun) {
  TempDir dir;
  SettingsBlock saved;
  {
    SettingsMachine m(dir);
    m.config.load_at_startup();
    m.settings.leftMargin = 3;
    m.settings.rightMargin = 19;
    m.settings.scrollSpeed = 9;
    m.settings.notesMode = 2;
    m.settings.colours = m.tables.preset(7);
    append(m.bookmarks, 0x01020304, "Hello");
    append(m.bookmarks, 77, "");
    ASSERT_TRUE(m.config.write_configuration());
    saved = m.settings;
  }
  // 30 for the settings record, 13 + 5 for "Hello" and 13 for the empty description.
  EXPECT_EQ(dir.read(Cnf).size(), 30u + 18u + 13u);

  SettingsMachine next(dir);
  next.config.load_at_startup();
  EXPECT_EQ(next.config.file_attributes(), 0);
  EXPECT_EQ(next.settings, saved);
  EXPECT_EQ(next.input.speedMarker, 9);
  ASSERT_EQ(next.bookmarks.count(), 2);
  // The store holds 12 header bytes a bookmark, one fewer than the file's 13 because the record
  // type byte is not kept: 12 + 5 and 12 + 0.
  EXPECT_EQ(next.bookmarks.bytes_in_use(), 17 + 12);
  BookmarkView view;
  // find counts from 1, in the order the records were read.
  ASSERT_TRUE(next.bookmarks.find(1, view));
  EXPECT_EQ(view.header_copy(), [] {
    BookmarkHeader h = header_of(0x01020304, 7);
    h.bytes[bookmark_field::DescriptionLength] = 5;
    return h;
  }());
  EXPECT_EQ(description_of(view), "Hello");
  ASSERT_TRUE(next.bookmarks.find(2, view));
  EXPECT_EQ(view.header_copy().token_number(), 77u);
  EXPECT_EQ(view.length, 0);
  EXPECT_EQ(next.host.beeps, 0);
}

TEST(Configuration, ReadingTakesRecordsAsTheFileHoldsThem) {
  struct Case {
    const char* what;
    Bytes file;
    std::uint8_t left, right;
    std::uint16_t speed;
    std::uint8_t notes;
    std::uint16_t bookmarks;
  };
  // In the cut-short case the file holds left 5, right 6 and only the speed's low byte 8; the high
  // byte keeps the built-in 0 and the notes mode keeps the built-in 1, so the speed is 8. Every
  // case keeps colour preset 0, since no record here changes it.
  const Case cases[] = {
      {"bytes before and between records are skipped one at a time",
       Bytes{0, 0, 0} + settings_record(5, 6, 7, 0) + Bytes{9, 0xFF} +
           bookmark_record(10, 1, 12, 12, 0, "ab"),
       5, 6, 7, 0, 1},
      {"the last settings record wins", settings_record(5, 6, 7, 0) + settings_record(1, 2, 3, 2), 1, 2, 3, 2,
       0},
      {"a cut-short settings record keeps the bytes that came", Bytes{2, 5, 6, 8}, 5, 6, 8, 1, 0},
      {"an empty file changes nothing", Bytes{}, 12, 12, 4, 1, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write(Cnf, c.file);
    SettingsMachine m(dir);
    m.config.load_at_startup();
    EXPECT_TRUE(m.config.loaded()) << c.what;
    EXPECT_EQ(m.settings.leftMargin, c.left) << c.what;
    EXPECT_EQ(m.settings.rightMargin, c.right) << c.what;
    EXPECT_EQ(m.settings.scrollSpeed, c.speed) << c.what;
    EXPECT_EQ(m.settings.notesMode, c.notes) << c.what;
    EXPECT_EQ(m.settings.colours.bytes, m.tables.preset(0).bytes) << c.what;
    EXPECT_EQ(m.bookmarks.count(), c.bookmarks) << c.what;
    EXPECT_EQ(m.host.beeps, 0) << c.what;
  }
}

// A second read after start-up returns true but reads nothing: the changed margin stays 9 and the
// store still holds one bookmark, not two.
TEST(Configuration, ReadingHappensOnceARun) {
  TempDir dir;
  dir.write(Cnf, settings_record(5, 6, 7, 0) + bookmark_record(10, 1, 12, 12, 0, "ab"));
  SettingsMachine m(dir);
  m.config.load_at_startup();
  m.settings.leftMargin = 9;
  EXPECT_TRUE(m.config.read_configuration());
  EXPECT_EQ(m.settings.leftMargin, 9);
  EXPECT_EQ(m.bookmarks.count(), 1);
}

// --- Damaged files -----------------------------------------------------------------------

TEST(Configuration, OutOfRangeSettingsTakeTheirBuiltInValues) {
  Bytes wildColours = Preset0;
  wildColours[4] = 64;    // slot 8 green
  wildColours[23] = 255;  // slot 14 blue
  wildColours[6] = 63;    // slot 9 red, at the top of the range: kept
  struct Case {
    Bytes record;
    std::uint8_t left, right;
    std::uint16_t speed;
    std::uint8_t notes;
  };
  // Out-of-range fields go back one by one to their built-in values while the others are kept. The
  // cases show margins 0 to 19, speeds 0 to 9 and notes modes 0 to 2 are kept; a margin of 20 or
  // 200 gives 12, speed 10 or 0x0100 gives 4, and notes 3 or 255 give 1.
  const Case cases[] = {
      {settings_record(20, 19, 9, 2), 12, 19, 9, 2},
      {settings_record(0, 200, 0, 0), 0, 12, 0, 0},
      {settings_record(3, 4, 10, 2), 3, 4, 4, 2},
      {settings_record(3, 4, 0x0100, 1), 3, 4, 4, 1},
      {settings_record(3, 4, 5, 3), 3, 4, 5, 1},
      {settings_record(3, 4, 5, 255), 3, 4, 5, 1},
      {settings_record(255, 255, 0xFFFF, 255, wildColours), 12, 12, 4, 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write(Cnf, c.record);
    SettingsMachine m(dir);
    m.config.load_at_startup();
    EXPECT_EQ(m.settings.leftMargin, c.left);
    EXPECT_EQ(m.settings.rightMargin, c.right);
    EXPECT_EQ(m.settings.scrollSpeed, c.speed);
    EXPECT_EQ(m.input.speedMarker, c.speed) << "the marker follows the speed actually taken";
    EXPECT_EQ(m.settings.notesMode, c.notes);
    for (std::size_t i = 0; i < ColourTableBytes; ++i) {
      EXPECT_LE(m.settings.colours.bytes[i], 63);
    }
  }
  TempDir dir;
  // Each colour byte above 63 takes preset 0's byte at the same position while 63 itself is kept,
  // so only position 6 differs from Preset0.
  dir.write(Cnf, settings_record(1, 1, 1, 1, wildColours));
  SettingsMachine m(dir);
  m.config.load_at_startup();
  Bytes expected = Preset0;
  expected[6] = 63;
  EXPECT_EQ(Bytes(m.settings.colours.bytes.begin(), m.settings.colours.bytes.end()), expected);
}

TEST(Configuration, DamagedBookmarkRecordsNeverReachTheStore) {
  const Bytes good = bookmark_record(10, 1, 12, 12, 0, "good");
  const Bytes after = settings_record(1, 2, 3, 0);
  struct Case {
    const char* what;
    Bytes file;
    std::uint16_t bookmarks;
    bool restRead;  // the settings record after the damage was taken
  };
  // The first three kinds of damage end reading, so the settings record after them is never taken
  // and the left margin stays at the built-in 12. A bad field in an otherwise whole record skips
  // just that record. With both margins 19, column 41 is kept and column 42 skipped.
  const Case cases[] = {
      {"a description longer than 77 stops reading",
       good + bookmark_record(11, 1, 12, 12, 0, std::string(78, 'x')) + after, 1, false},
      {"a length byte of 255 stops reading", good + bookmark_record(11, 1, 12, 12, 0, "abc", 255) + after, 1,
       false},
      {"a record cut short in its header is dropped", good + Bytes{1, 2, 3}, 1, false},
      {"a record cut short in its description is dropped", good + bookmark_record(11, 1, 12, 12, 0, "abc", 9),
       1, false},
      {"a notes mode above 2 skips only that record", bookmark_record(11, 3, 12, 12, 0, "x") + good + after,
       1, true},
      {"a margin above 19 skips only that record", bookmark_record(11, 1, 20, 0, 0, "x") + good + after, 1,
       true},
      {"a column outside the text width skips only that record",
       bookmark_record(11, 1, 19, 19, 42, "x") + good + bookmark_record(12, 1, 19, 19, 41, "y") + after, 2,
       true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write(Cnf, c.file);
    SettingsMachine m(dir);
    m.config.load_at_startup();
    EXPECT_EQ(m.bookmarks.count(), c.bookmarks) << c.what;
    BookmarkView view;
    // In every case the good record is the first one the store took, whether it came before or
    // after the damaged one.
    ASSERT_TRUE(m.bookmarks.find(1, view)) << c.what;
    EXPECT_EQ(description_of(view), "good") << c.what;
    EXPECT_EQ(m.settings.leftMargin, c.restRead ? 1 : 12) << c.what;
    EXPECT_EQ(m.host.beeps, 0) << c.what;
  }
}

TEST(Configuration, BookmarkBytesBeyondTheStoreAreDroppedAndReadingStops) {
  // 95 records of 12 + 77 bytes use 8,455 of the 8,512 bytes; the 96th does not fit.
  Bytes file;
  // Reading stops at the 96th large record, so the five small ones after it are never reached,
  // even though four would fit, and neither is the settings record; hence 95 bookmarks and a left
  // margin of 12.
  for (std::uint32_t i = 1; i <= 96; ++i)
    file = file + bookmark_record(i, 1, 12, 12, 0, std::string(77, 'a'));
  // Four records of 12 bytes fill 48 of the 57 free bytes; a fifth would overflow.
  for (std::uint32_t i = 0; i < 5; ++i) file = file + bookmark_record(200 + i, 1, 12, 12, 0, "");
  file = file + settings_record(1, 2, 3, 0);
  TempDir dir;
  dir.write(Cnf, file);
  SettingsMachine m(dir);
  m.config.load_at_startup();
  EXPECT_EQ(m.bookmarks.count(), 95);
  EXPECT_EQ(m.bookmarks.bytes_in_use(), 95 * 89);
  EXPECT_EQ(m.settings.leftMargin, 12);

  // Exactly full: the store takes records up to its last byte and no further.
  Bytes exact;
  for (std::uint32_t i = 1; i <= 95; ++i)
    exact = exact + bookmark_record(i, 1, 12, 12, 0, std::string(77, 'a'));
  // 95 × 89 = 8,455 bytes plus 12 + 45 = 57 fills all 8,512; the 97th record, 12 bytes, finds no
  // room left.
  exact =
      exact + bookmark_record(96, 1, 12, 12, 0, std::string(45, 'b')) + bookmark_record(97, 1, 12, 12, 0, "");
  TempDir full;
  full.write(Cnf, exact);
  SettingsMachine n(full);
  n.config.load_at_startup();
  EXPECT_EQ(n.bookmarks.count(), 96);
  EXPECT_EQ(n.bookmarks.bytes_in_use(), BookmarkStoreBytes);
}

// --- Protected files ----------------------------------------------------------------------

TEST(Configuration, AReadOnlyFileIsReadButNeverRewritten) {
  TempDir dir;
  const Bytes file = settings_record(5, 6, 7, 0) + bookmark_record(10, 1, 12, 12, 0, "ab");
  dir.write(Cnf, file);
  ::chmod((dir / Cnf).c_str(), 0444);
  SettingsMachine m(dir);
  m.config.load_at_startup();
  EXPECT_EQ(m.config.file_attributes(), AttrReadOnly);
  EXPECT_EQ(m.settings.leftMargin, 5);
  EXPECT_EQ(m.bookmarks.count(), 1);

  // Each refused save beeps once more and shows a message that takes a key, which expect_message
  // supplies; the file stays byte for byte as it was and no temporary is left.
  m.settings.leftMargin = 9;
  for (int save = 1; save <= 3; ++save) {
    m.expect_message();
    EXPECT_FALSE(m.config.write_configuration());
    EXPECT_TRUE(m.host.messageSeen) << "save " << save;
    EXPECT_EQ(m.host.beeps, save);
    EXPECT_FALSE(m.keys_left()) << "the message waited for its key";
    EXPECT_EQ(dir.read(Cnf), file);
    EXPECT_FALSE(dir.exists(Temporary));
  }
}

TEST(Configuration, AFileProtectedAfterStartUpIsNotReplaced) {
  TempDir dir;
  SettingsMachine m(dir);
  m.config.load_at_startup();
  ASSERT_TRUE(m.config.write_configuration());
  const Bytes first = dir.read(Cnf);
  ::chmod((dir / Cnf).c_str(), 0400);
  m.settings.leftMargin = 1;
  m.expect_message();
  EXPECT_FALSE(m.config.write_configuration());
  EXPECT_TRUE(m.host.messageSeen);
  EXPECT_EQ(dir.read(Cnf), first);
}

TEST(Configuration, AFileWrittenInThisRunCanBeWrittenAgainAndAgain) {
  TempDir dir;
  SettingsMachine m(dir);
  m.config.load_at_startup();
  for (std::uint8_t margin = 0; margin < 4; ++margin) {
    m.settings.leftMargin = margin;
    ASSERT_TRUE(m.config.write_configuration());
    // Byte 1 of the file is the left margin, so each rewrite is seen on disk.
    EXPECT_EQ(dir.read(Cnf).at(1), margin);
  }
  EXPECT_EQ(m.host.beeps, 0);
}

TEST(Configuration, ANameThatIsNotAPlainFileIsNeitherReadNorWritten) {
  struct Case {
    const char* what;
    void (*make)(const TempDir&);
  };
  // The FIFO and /dev/zero cases could block or never end if read as files; each name still leaves
  // loading done, shows a message and leaves every setting built in.
  const Case cases[] = {
      {"directory", [](const TempDir& d) { std::filesystem::create_directory(d / Cnf); }},
      {"dangling symbolic link",
       [](const TempDir& d) { std::filesystem::create_symlink("nowhere", d / Cnf); }},
      {"FIFO", [](const TempDir& d) { ::mkfifo((d / Cnf).c_str(), 0644); }},
      {"symbolic link to a FIFO",
       [](const TempDir& d) {
         ::mkfifo((d / "pipe").c_str(), 0644);
         std::filesystem::create_symlink("pipe", d / Cnf);
       }},
      {"symbolic link to a device that never ends",
       [](const TempDir& d) { std::filesystem::create_symlink("/dev/zero", d / Cnf); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir);
    // symlink_status does not follow links, so the check after the save shows the name itself was
    // neither replaced nor removed.
    const auto typeBefore = std::filesystem::symlink_status(dir / Cnf).type();
    SettingsMachine m(dir);
    m.expect_message();
    m.config.load_at_startup();
    EXPECT_TRUE(m.config.loaded()) << c.what;
    EXPECT_TRUE(m.host.messageSeen) << c.what;
    EXPECT_EQ(m.settings, built_in_settings(m.tables)) << c.what;

    m.expect_message();
    EXPECT_FALSE(m.config.write_configuration()) << c.what;
    EXPECT_TRUE(m.host.messageSeen) << c.what;
    EXPECT_EQ(std::filesystem::symlink_status(dir / Cnf).type(), typeBefore) << c.what;
    EXPECT_FALSE(dir.exists(Temporary)) << c.what;
  }
}

// A link is how a configuration is shared between folders: it is read as the
// file it names, and never rewritten, which would replace the link or write
// through it to a file elsewhere.
TEST(Configuration, ALinkToAPlainFileIsReadButNeverRewritten) {
  TempDir dir;
  const Bytes file = settings_record(5, 6, 7, 0) + bookmark_record(10, 1, 12, 12, 0, "ab");
  dir.write("target", file);
  std::filesystem::create_symlink("target", dir / Cnf);
  SettingsMachine m(dir);
  m.config.load_at_startup();
  EXPECT_EQ(m.host.beeps, 0);
  EXPECT_EQ(m.settings.leftMargin, 5);
  // The marker follows the speed read through the link, showing the target's settings record was
  // taken.
  EXPECT_EQ(m.input.speedMarker, 7);
  EXPECT_EQ(m.bookmarks.count(), 1);

  m.settings.leftMargin = 9;
  m.expect_message();
  EXPECT_FALSE(m.config.write_configuration());
  EXPECT_TRUE(m.host.messageSeen);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / Cnf));
  EXPECT_EQ(dir.read("target"), file);
  EXPECT_FALSE(dir.exists(Temporary));
}

TEST(Configuration, ANameThatAppearsAfterStartUpAsALinkIsNotReplaced) {
  TempDir dir;
  SettingsMachine m(dir);
  m.config.load_at_startup();
  dir.write("target", Bytes{7, 7, 7});
  std::filesystem::create_symlink("target", dir / Cnf);
  m.expect_message();
  EXPECT_FALSE(m.config.write_configuration());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / Cnf));
  EXPECT_EQ(dir.read("target"), (Bytes{7, 7, 7}));
}

// --- Saves that fail ----------------------------------------------------------------------

// Runs `save` in a child process as a user who may write FOLIAN.CNF but not
// the folder that holds it (root becomes nobody, who owns the file). The
// child's exit status: 0 when `save` returned true, 1 when not, 77 when the
// user could not be changed.
int save_without_folder_rights(const TempDir& dir, const std::function<bool()>& save) {
  // The folder is made read and search only, so no file can be created or renamed in it while the
  // file itself stays writable. The user switch happens in a forked child, so the test process
  // keeps its rights; groups and group id are dropped before the user id, since after setuid the
  // process could no longer drop them. Folder rights go back to 0700 after the child ends, and a
  // child that did not exit normally gives -1.
  constexpr uid_t Nobody = 65534;
  const bool root = ::geteuid() == 0;
  if (root && dir.exists(Cnf)) {
    if (::chown((dir / Cnf).c_str(), Nobody, Nobody) != 0) return 77;
  }
  ::chmod((dir / "").c_str(), 0555);
  const pid_t child = ::fork();
  if (child == 0) {
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) ::_exit(77);
    ::_exit(save() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod((dir / "").c_str(), 0700);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where no new file can be put beside the configuration, the save writes it
// in place, as the file itself allows.
TEST(Configuration, WhereTheFolderTakesNoNewFileTheSaveIsWrittenInPlace) {
  const Bytes old = settings_record(5, 6, 7, 0) + bookmark_record(10, 1, 12, 12, 0, "keep me");
  const auto save_margin_1 = [](const TempDir& dir) {
    SettingsMachine m(dir);
    m.config.load_at_startup();
    m.settings.leftMargin = 1;
    m.expect_message();
    // True only when the save reported success and showed no message, so a success that also
    // showed the message counts as a failure.
    return m.config.write_configuration() && !m.host.messageSeen;
  };
  {
    TempDir dir;
    dir.write(Cnf, old);
    ::chmod((dir / Cnf).c_str(), 0640);
    const int status = save_without_folder_rights(dir, [&] { return save_margin_1(dir); });
    if (status == 77) GTEST_SKIP() << "the user could not be changed";
    EXPECT_EQ(status, 0) << "a folder the user cannot write";
    // Writing in place with the same record lengths keeps the size; only the margin byte changes,
    // and the file's mode stays 0640.
    EXPECT_EQ(dir.read(Cnf).at(1), 1);
    EXPECT_EQ(dir.read(Cnf).size(), old.size());
    EXPECT_EQ(std::filesystem::status(dir / Cnf).permissions(), std::filesystem::perms(0640));
    EXPECT_FALSE(dir.exists(Temporary));
  }
  {
    TempDir dir;
    dir.write(Cnf, old);
    // This case runs in the test process with full folder rights; only the directory under the
    // temporary name stops the usual path.
    std::filesystem::create_directory(dir / Temporary);  // an obstacle no save removes
    EXPECT_TRUE(save_margin_1(dir)) << "a folder that holds a directory under the temporary's name";
    EXPECT_EQ(dir.read(Cnf).at(1), 1);
  }
  {
    TempDir dir;  // no configuration yet, and none can be made
    const int status = save_without_folder_rights(dir, [&] { return save_margin_1(dir); });
    if (status == 77) GTEST_SKIP() << "the user could not be changed";
    // With no file to write into and no way to create one, the save returns false, so the child
    // exits with 1.
    EXPECT_EQ(status, 1) << "the message was shown";
    EXPECT_FALSE(dir.exists(Cnf));
  }
}

TEST(Configuration, ASaveKeepsThePermissionsOfTheFileItReplaces) {
  // Each mode carries over to the file that replaces the old one.
  for (const auto mode : {0600, 0664, 0604}) {
    TempDir dir;
    dir.write(Cnf, settings_record(5, 6, 7, 0));
    ::chmod((dir / Cnf).c_str(), static_cast<mode_t>(mode));
    SettingsMachine m(dir);
    m.config.load_at_startup();
    m.settings.leftMargin = 1;
    ASSERT_TRUE(m.config.write_configuration());
    EXPECT_EQ(dir.read(Cnf).at(1), 1);
    EXPECT_EQ(std::filesystem::status(dir / Cnf).permissions(), std::filesystem::perms(mode))
        << std::oct << mode;
  }
}

// The calls that make a save last, as the platform makes them: the test
// program links its own fsync and renameat in front of the C library's.
std::vector<std::string>* durabilityTrace = nullptr;

// Reads the /proc/self/fd link for the descriptor to get the name of the file or folder it refers
// to; on failure the error is swallowed and the name comes out empty.
std::string name_of(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::error_code ignored;
  return std::filesystem::read_symlink(link, ignored).filename().string();
}

}  // namespace
}  // namespace folian::test

// The C library's own functions, which the wrappers below hand each call on to after tracing it.
extern "C" int __real_fsync(int fd);
extern "C" int __real_renameat(int fromFolder, const char* from, int toFolder, const char* to);

// Traces only while a test has set durabilityTrace, then passes the call and its result through
// unchanged.
extern "C" int __wrap_fsync(int fd) {
  using folian::test::durabilityTrace;
  if (durabilityTrace != nullptr) durabilityTrace->push_back("commit " + folian::test::name_of(fd));
  return __real_fsync(fd);
}

extern "C" int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  using folian::test::durabilityTrace;
  // The names are recorded as passed, relative to the folder descriptors, so the trace shows bare
  // file names.
  if (durabilityTrace != nullptr) durabilityTrace->push_back(std::string("rename ") + from + " " + to);
  return __real_renameat(fromFolder, from, toFolder, to);
}

namespace folian::test {
namespace {

TEST(Configuration, ASaveCommitsTheNewFileBeforeTheRenameAndTheFolderAfter) {
  TempDir dir;
  dir.write(Cnf, settings_record(5, 6, 7, 0));
  SettingsMachine m(dir);
  m.config.load_at_startup();
  std::vector<std::string> trace;
  // The pointer is cleared before the ASSERT, so a failure never leaves the wrappers pointing at
  // this local vector once it is gone.
  durabilityTrace = &trace;
  const bool saved = m.config.write_configuration();
  durabilityTrace = nullptr;
  ASSERT_TRUE(saved);
  // (dir / "") ends with a separator, so parent_path gives the folder itself, whose name is what
  // an fsync on the folder traces.
  const std::string folder = (dir / "").parent_path().filename().string();
  // The new file's data must be committed before the rename makes it the configuration, and the
  // folder after it, so the rename itself lasts.
  EXPECT_EQ(trace, (std::vector<std::string>{"commit FOLIAN.CN$", "rename FOLIAN.CN$ FOLIAN.CNF",
                                             "commit " + folder}));
}

// --- Huge files -------------------------------------------------------------------------

// The read calls and bytes this process has made so far.
struct ReadCounts {
  // syscr, the count of read calls so far.
  long calls = 0;
  // rchar, bytes read so far, including those read from /proc/self/io by this function.
  long bytes = 0;
};

ReadCounts read_counts() {
  std::ifstream io("/proc/self/io");
  ReadCounts counts;
  std::string key;
  long value = 0;
  // Each line of /proc/self/io is a key ending in a colon followed by a number; other keys are
  // read and ignored.
  while (io >> key >> value) {
    if (key == "syscr:") counts.calls = value;
    if (key == "rchar:") counts.bytes = value;
  }
  return counts;
}

void write_at(const TempDir& dir, off_t offset, const Bytes& bytes) {
  // No O_TRUNC, so a second call keeps the earlier bytes, and writing past the end leaves a hole
  // that reads as zeros.
  const int fd = ::open((dir / Cnf).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// A huge file, sparse or not, holds up start-up only as long as reading its
// first ConfigurationReadBytesMax bytes takes, a block at a time: what lies
// beyond them is not read.
TEST(Configuration, AHugeFileIsReadInBlocksAndNoFurtherThanTheLimit) {
  const auto limit = static_cast<off_t>(ConfigurationReadBytesMax);
  struct Case {
    const char* what;
    off_t laterRecord;  // where a second settings record lies, after holes
    std::uint8_t left;  // the left margin taken
  };
  const Case cases[] = {
      {"a record that ends at the limit is read", limit - 30, 1},
      {"a record that begins at the limit is not", limit, 5},
      {"nor one 8 MB in", 8 << 20, 5},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_at(dir, 0, settings_record(5, 6, 7, 0));
    write_at(dir, c.laterRecord, settings_record(1, 2, 3, 2));
    SettingsMachine m(dir);
    const ReadCounts before = read_counts();
    m.config.load_at_startup();
    const ReadCounts after = read_counts();
    EXPECT_EQ(m.settings.leftMargin, c.left) << c.what;
    EXPECT_EQ(m.host.beeps, 0) << c.what;
    // One read a block, and a few more for /proc/self/io itself.
    EXPECT_LE(after.calls - before.calls, limit / static_cast<off_t>(ConfigurationBlockBytes) + 8) << c.what;
    // The bytes allowance covers the limit plus the reads of /proc/self/io.
    EXPECT_LE(after.bytes - before.bytes, limit + 8'192) << c.what;
  }
}

// Lowers the file-size limit so that writes stop after `bytes`, for the life of the object.
class FileSizeLimit {
 public:
  // Only the soft limit changes, so the destructor can raise it back to the saved value.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST(Configuration, ASaveWhoseWriteFailsHalfWayLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const Bytes old = settings_record(5, 6, 7, 0) + bookmark_record(10, 1, 12, 12, 0, "keep me");
  dir.write(Cnf, old);
  SettingsMachine m(dir);
  m.config.load_at_startup();
  append(m.bookmarks, 11, "a second bookmark");
  m.expect_message();
  bool saved = true;
  {
    struct sigaction ignore {
    }, previous{};
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // process, so the save sees the failure.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    // 40 bytes holds the 30-byte settings record and 10 bytes of the first bookmark.
    FileSizeLimit limit(40);  // the settings record and part of the first bookmark
    saved = m.config.write_configuration();
    ::sigaction(SIGXFSZ, &previous, nullptr);
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(m.host.messageSeen);
  EXPECT_EQ(dir.read(Cnf), old);
  EXPECT_FALSE(dir.exists(Temporary));
}

TEST(Configuration, AProgramKilledInTheMiddleOfASaveLeavesTheOldFile) {
  TempDir dir;
  const Bytes old = settings_record(5, 6, 7, 0) + bookmark_record(10, 1, 12, 12, 0, "keep me");
  dir.write(Cnf, old);
  SettingsMachine m(dir);
  m.config.load_at_startup();
  append(m.bookmarks, 11, "a second bookmark");

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child runs the save on its own copy of the machine; the parent's state is untouched, and
  // its next save starts from the same bookmarks.
  if (child == 0) {
    // Past 40 bytes the kernel kills the writer, as a power cut or a kill would.
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGXFSZ, SIG_DFL);
    FileSizeLimit limit(40);
    m.config.write_configuration();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the save was meant to be killed";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(dir.read(Cnf), old);
  // The configuration is untouched and only the temporary holds the 40 bytes written before the
  // kill.
  EXPECT_EQ(dir.read(Temporary).size(), 40u) << "only the new file was being written";

  // The next save clears the leftover and goes through.
  EXPECT_TRUE(m.config.write_configuration());
  EXPECT_FALSE(dir.exists(Temporary));
  // 30 for settings, 13 + 7 for "keep me" and 13 + 17 for "a second bookmark".
  EXPECT_EQ(dir.read(Cnf).size(), 30u + 20u + 30u);
}

}  // namespace
}  // namespace folian::test
