// The bookmarks: records packed back to back in one fixed 8,512-byte store, in
// list order, with no gaps. A record is a 12-byte header (the 10-byte book
// position of the row that held the marked word, the word's column counted
// from the left margin, the description's length) followed by the description.
//
// Every operation keeps the invariant that the records exactly fill the bytes
// in use and each one's length byte is at most 77, so walking the store never
// leaves it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

inline constexpr std::size_t BookPositionBytes = 10;
inline constexpr std::size_t BookmarkHeaderBytes = 12;
inline constexpr std::size_t BookmarkRecordBytesMax = BookmarkHeaderBytes + BookmarkDescriptionMax;

// Byte offsets inside the header.
namespace bookmark_field {
inline constexpr std::size_t TokenNumber = 0;  // 32 bits, least significant byte first
inline constexpr std::size_t Remaining = 4;
inline constexpr std::size_t Flags = 5;
inline constexpr std::size_t Style = 6;
inline constexpr std::size_t NotesMode = 7;
inline constexpr std::size_t LeftMargin = 8;
inline constexpr std::size_t RightMargin = 9;
inline constexpr std::size_t Column = 10;
inline constexpr std::size_t DescriptionLength = 11;
}  // namespace bookmark_field

struct BookmarkHeader {
  std::array<std::uint8_t, BookmarkHeaderBytes> bytes{};

  std::uint32_t token_number() const;
  void set_token_number(std::uint32_t token);
  std::uint8_t notes_mode() const { return bytes[bookmark_field::NotesMode]; }
  std::uint8_t left_margin() const { return bytes[bookmark_field::LeftMargin]; }
  std::uint8_t right_margin() const { return bytes[bookmark_field::RightMargin]; }
  std::uint8_t column() const { return bytes[bookmark_field::Column]; }
  std::uint8_t description_length() const { return bytes[bookmark_field::DescriptionLength]; }
  friend bool operator==(const BookmarkHeader&, const BookmarkHeader&) = default;
};

// A record inside the store; valid until the store changes.
struct BookmarkView {
  const std::uint8_t* header = nullptr;  // BookmarkHeaderBytes bytes
  const std::uint8_t* description = nullptr;
  std::uint8_t length = 0;
  BookmarkHeader header_copy() const;
  std::size_t size() const { return BookmarkHeaderBytes + length; }
};

class BookmarkStore {
 public:
  std::uint16_t count() const { return count_; }
  std::uint16_t bytes_in_use() const { return used_; }
  std::size_t bytes_free() const { return BookmarkStoreBytes - used_; }
  void clear();

  // True when a record with a description of `length` characters fits.
  bool fits(std::size_t length) const;
  // Adds a record at the end; the header's length byte is set from `length`.
  // Refused (false) when the description is longer than 77 or the store is full.
  bool append(const BookmarkHeader& header, const std::uint8_t* description, std::size_t length);
  // Bookmark `index`, counted from 1. False when there is no such bookmark.
  bool find(std::size_t index, BookmarkView& view) const;
  // Gives bookmark `index` a new header; its description (and the length
  // byte) stay. False when there is no such bookmark.
  bool replace_header(std::size_t index, const BookmarkHeader& header);
  // Removes bookmark `index`; the records after it move down.
  bool remove(std::size_t index);
  // Gives bookmark `index` a new description; the records after it move. The
  // new text must not lie inside the store (edit it in a buffer of its own).
  bool redescribe(std::size_t index, const std::uint8_t* description, std::size_t length);

  // Calls visit(view) for every record in order while it returns true.
  // Returns false when a visit stopped the walk.
  template <class Visit>
  bool for_each(Visit&& visit) const {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      BookmarkView view = view_at(offset);
      if (!visit(view)) return false;
      offset += view.size();
    }
    return true;
  }

  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  BookmarkView view_at(std::size_t offset) const;
  std::size_t offset_of(std::size_t index) const;  // index counted from 1, within count

  // Only the bytes in use are ever read, so the store is not cleared: its
  // pages are touched as bookmarks fill it.
  std::array<std::uint8_t, BookmarkStoreBytes> bytes_;
  std::uint16_t count_ = 0;
  std::uint16_t used_ = 0;
};

}  // namespace folian
