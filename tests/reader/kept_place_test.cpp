// The place kept between runs: every save stores the top of the page as one
// bookmark record marked "Last read"; the next start shows a hint, and Tab
// goes there with the margins and notes mode it was saved with.
#include "reader/kept_place.h"

#include <gtest/gtest.h>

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
using testing::cells;
using testing::go_to_chapter;
using testing::reading;
using testing::sample_book_dir;
using testing::with;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t SettingsBytes = 30;
constexpr std::size_t KeptRecordBytes = 13 + KeptPlaceDescriptionLength;
const std::string Hint = "Tab returns to the place you last read";

Bytes file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The type-1 records of a configuration file that only this reader wrote.
std::vector<Bytes> bookmark_records(const Bytes& file) {
  std::vector<Bytes> records;
  for (std::size_t at = SettingsBytes; at + 13 <= file.size();) {
    const std::size_t size = 13u + file[at + 12];
    records.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                         file.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  }
  return records;
}

std::uint32_t token_of(const Bytes& record) {
  return record[1] | (record[2] << 8) | (record[3] << 16) | (static_cast<std::uint32_t>(record[4]) << 24);
}

// Chapter 3, a page in, margins 14 and 12, notes in full.
const std::vector<std::string> SavedPlace = with(go_to_chapter(3), {"PgDn", "M", "Right", "Right", "Enter", "n"});

TEST(KeptPlace, SaveThenStartAgainAndTabShowsTheSamePageMarginsAndNotesMode) {
  const auto dir = book_copy(sample_book_dir(), "kept-tab");
  const ScriptRun saved = reading(dir, with(SavedPlace, {"s"}));
  const std::vector<Bytes> records = bookmark_records(file_bytes(dir / "FOLIAN.CNF"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][8], 2);   // notes mode
  EXPECT_EQ(records[0][9], 14);  // left margin
  EXPECT_EQ(records[0][10], 12);
  EXPECT_EQ(records[0][11], 0);  // column: the top row from its start
  EXPECT_EQ(std::string(records[0].begin() + 13, records[0].end()), KeptPlaceDescription);

  // Start-up reads the configuration's own margins back (the settings
  // record); Tab brings the place's, and a second Tab the first page again.
  const ScriptRun back = reading(dir, {"Tab"});
  EXPECT_EQ(back.text, saved.text);
  EXPECT_EQ(back.attrs, saved.attrs);
  EXPECT_EQ(back.beeps, 0);
  EXPECT_EQ(reading(dir, {"Tab", "Tab"}).text, reading(dir, {"Esc", "Esc"}).text);
}

TEST(KeptPlace, TheRecordIsOneAndEverySavingWayReplacesIt) {
  const auto twice = book_copy(sample_book_dir(), "kept-twice");
  reading(twice, {"PgDn", "s", "PgDn", "PgDn", "s"});
  const Bytes file = file_bytes(twice / "FOLIAN.CNF");
  ASSERT_EQ(file.size(), SettingsBytes + KeptRecordBytes);
  const std::uint32_t later = token_of(bookmark_records(file)[0]);

  const auto once = book_copy(sample_book_dir(), "kept-once");
  reading(once, {"PgDn", "s"});
  const std::uint32_t earlier = token_of(bookmark_records(file_bytes(once / "FOLIAN.CNF"))[0]);
  EXPECT_LT(earlier, later);

  // Both saving items of the exit menu keep the place; quitting does not.
  for (const std::vector<std::string>& item : {std::vector<std::string>{"Down"}, {"Down", "Down"}}) {
    reading(once, {"PgDn", "s"});
    const ScriptRun left = reading(once, with(with({"PgDn", "PgDn", "PgDn", "Esc"}, item), {"Enter"}));
    EXPECT_FALSE(left.waiting);
    const Bytes kept = file_bytes(once / "FOLIAN.CNF");
    ASSERT_EQ(kept.size(), SettingsBytes + KeptRecordBytes) << item.size();
    EXPECT_EQ(token_of(bookmark_records(kept)[0]), later) << item.size();
  }
  reading(once, {"Esc", "Enter"});  // quit without saving, from the first page
  EXPECT_EQ(token_of(bookmark_records(file_bytes(once / "FOLIAN.CNF"))[0]), later);
}

TEST(KeptPlace, TheHintStandsOnTheFirstPageAndItsKeyIsCarriedOut) {
  const auto dir = book_copy(sample_book_dir(), "kept-hint");
  reading(dir, with(SavedPlace, {"s"}));
  const ScriptRun first = reading(dir, {});
  EXPECT_EQ(cells(first.text[22], 3, static_cast<int>(Hint.size())), Hint);
  // Margins come from the settings record; compare with a run that has only it.
  const auto plain = book_copy(sample_book_dir(), "kept-hint-plain");
  Bytes settings = file_bytes(dir / "FOLIAN.CNF");
  settings.resize(SettingsBytes);
  std::ofstream(plain / "FOLIAN.CNF", std::ios::binary)
      .write(reinterpret_cast<const char*>(settings.data()), static_cast<std::streamsize>(settings.size()));
  for (const char* key : {"PgDn", "Down", "h"}) {
    const ScriptRun next = reading(dir, {key});
    const ScriptRun expected = reading(plain, {key});
    EXPECT_EQ(next.text, expected.text) << key;
    EXPECT_EQ(next.attrs, expected.attrs) << key;
  }
  // An old file without the place: no hint, and Tab beeps as it always did.
  EXPECT_EQ(reading(plain, {}).text, reading(sample_book_dir(), {"M", "Right", "Right", "Enter", "n"}).text);
  EXPECT_EQ(reading(plain, {"Tab"}).beeps, 1);
}

TEST(KeptPlace, TheListShowsItAndDeletingItForgetsThePlace) {
  const auto dir = book_copy(sample_book_dir(), "kept-delete");
  reading(dir, with(SavedPlace, {"s"}));
  const ScriptRun list = reading(dir, {"\\"});
  EXPECT_EQ(cells(list.text[3], 1, static_cast<int>(KeptPlaceDescriptionLength)), KeptPlaceDescription);
  const ScriptRun gone = reading(dir, {"\\", "Enter"});
  EXPECT_EQ(gone.text, reading(dir, {"Tab"}).text);

  reading(dir, {"b", "m", "d", "PgDn", "s"});
  EXPECT_EQ(file_bytes(dir / "FOLIAN.CNF").size(), SettingsBytes);
  EXPECT_EQ(reading(dir, {"Tab"}).beeps, 1);
}

}  // namespace
}  // namespace folian
