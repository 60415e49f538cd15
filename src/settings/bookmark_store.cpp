/*
 * Implements the packed bookmark store. Records are found by walking their lengths from offset 0,
 * so reaching bookmark n takes n-1 steps, and every edit shifts the tail with memmove so no gaps
 * appear. used_ and count_ change only after the bytes are in place.
 */
#include "settings/bookmark_store.h"

#include <cassert>
#include <cstring>

namespace folian {

// used_ is held as std::uint16_t, so a larger store would wrap the byte count.
static_assert(BookmarkStoreBytes <= 0xFFFF, "the bytes in use are a 16-bit count");

std::uint32_t BookmarkHeader::token_number() const {
  const std::size_t at = bookmark_field::TokenNumber;
  // Bytes 0 to 3 hold the token from least to most significant, e.g. bytes 01 02 00 00 give 0x0201
  // = 513.
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void BookmarkHeader::set_token_number(std::uint32_t token) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[bookmark_field::TokenNumber + i] = static_cast<std::uint8_t>(token >> (8 * i));
  }
}

BookmarkHeader BookmarkView::header_copy() const {
  BookmarkHeader copy;
  std::memcpy(copy.bytes.data(), header, BookmarkHeaderBytes);
  return copy;
}

void BookmarkStore::clear() {
  count_ = 0;
  used_ = 0;
}

bool BookmarkStore::fits(std::size_t length) const {
  return length <= BookmarkDescriptionMax && BookmarkHeaderBytes + length <= bytes_free();
}

bool BookmarkStore::append(const BookmarkHeader& header, const std::uint8_t* description,
                           std::size_t length) {
  if (!fits(length)) return false;
  std::uint8_t* record = bytes_.data() + used_;
  std::memcpy(record, header.bytes.data(), BookmarkHeaderBytes);
  // The length byte is written from length, not taken from the header, so a header whose length
  // byte disagrees cannot break the invariant.
  record[bookmark_field::DescriptionLength] = static_cast<std::uint8_t>(length);
  if (length > 0) std::memcpy(record + BookmarkHeaderBytes, description, length);
  used_ = static_cast<std::uint16_t>(used_ + BookmarkHeaderBytes + length);
  ++count_;
  return true;
}

BookmarkView BookmarkStore::view_at(std::size_t offset) const {
  assert(offset + BookmarkHeaderBytes <= used_);
  BookmarkView view;
  view.header = bytes_.data() + offset;
  view.length = view.header[bookmark_field::DescriptionLength];
  view.description = view.header + BookmarkHeaderBytes;
  assert(view.length <= BookmarkDescriptionMax && offset + view.size() <= used_);
  return view;
}

std::size_t BookmarkStore::offset_of(std::size_t index) const {
  assert(index >= 1 && index <= count_);
  std::size_t offset = 0;
  for (std::size_t i = 1; i < index; ++i) offset += view_at(offset).size();
  return offset;
}

bool BookmarkStore::find(std::size_t index, BookmarkView& view) const {
  if (index < 1 || index > count_) return false;
  view = view_at(offset_of(index));
  return true;
}

bool BookmarkStore::replace_header(std::size_t index, const BookmarkHeader& header) {
  if (index < 1 || index > count_) return false;
  std::uint8_t* record = bytes_.data() + offset_of(index);
  // The old length byte is kept so the record keeps its extent whatever the new header holds.
  const std::uint8_t length = record[bookmark_field::DescriptionLength];
  std::memcpy(record, header.bytes.data(), BookmarkHeaderBytes);
  record[bookmark_field::DescriptionLength] = length;
  return true;
}

bool BookmarkStore::remove(std::size_t index) {
  if (index < 1 || index > count_) return false;
  const std::size_t offset = offset_of(index);
  const std::size_t size = view_at(offset).size();
  // The tail after the record moves down by the record's size to close the gap; the count is zero
  // when the last record is removed.
  std::memmove(bytes_.data() + offset, bytes_.data() + offset + size, used_ - offset - size);
  used_ = static_cast<std::uint16_t>(used_ - size);
  --count_;
  return true;
}

bool BookmarkStore::redescribe(std::size_t index, const std::uint8_t* description, std::size_t length) {
  if (index < 1 || index > count_ || length > BookmarkDescriptionMax) return false;
  const std::size_t offset = offset_of(index);
  const std::size_t oldLength = view_at(offset).length;
  // Only growth needs free space; a shorter or equal description always fits.
  if (length > oldLength && length - oldLength > bytes_free()) return false;
  std::uint8_t* text = bytes_.data() + offset + BookmarkHeaderBytes;
  const std::size_t tailBytes = used_ - (offset + BookmarkHeaderBytes + oldLength);
  // The tail moves first, to its place after the new text: e.g. old length 10 and new length 4
  // move it down 6 bytes, while new length 20 moves it up 10; memmove copes with the overlap.
  std::memmove(text + length, text + oldLength, tailBytes);
  if (length > 0) std::memmove(text, description, length);
  bytes_[offset + bookmark_field::DescriptionLength] = static_cast<std::uint8_t>(length);
  used_ = static_cast<std::uint16_t>(used_ + length - oldLength);
  return true;
}

}  // namespace folian
