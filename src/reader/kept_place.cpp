/*
 * Finds, writes and reads back the one bookmark whose description is exactly KeptPlaceDescription.
 * keep_place and kept_place both locate it through kept_place_index, and the position travels in
 * the bookmark header's fields.
 */
#include "reader/kept_place.h"

#include <cstring>

namespace folian {

// Both the length and the bytes must agree, so a description that merely begins with the marker
// text counts as an ordinary bookmark.
static bool marks_kept_place(const BookmarkView& view) {
  return view.length == KeptPlaceDescriptionLength &&
         std::memcmp(view.description, KeptPlaceDescription, KeptPlaceDescriptionLength) == 0;
}

std::size_t kept_place_index(const BookmarkStore& store) {
  std::size_t index = 0;
  std::size_t found = 0;
  store.for_each([&](const BookmarkView& view) {
    // Counting before the test numbers the records from 1 and leaves 0 free to mean none. If the
    // third record matches, found becomes 3.
    ++index;
    if (!marks_kept_place(view)) return true;
    found = index;
    return false;
  });
  return found;
}

bool keep_place(BookmarkStore& store, const BookPosition& place) {
  BookmarkHeader header;
  header.set_token_number(place.text.tokenNumber);
  header.bytes[bookmark_field::Remaining] = place.text.remaining;
  header.bytes[bookmark_field::Flags] = place.text.flags;
  header.bytes[bookmark_field::Style] = place.text.style;
  header.bytes[bookmark_field::NotesMode] = place.notesMode;
  header.bytes[bookmark_field::LeftMargin] = place.leftMargin;
  header.bytes[bookmark_field::RightMargin] = place.rightMargin;
  header.bytes[bookmark_field::Column] = 0;  // the page's top row, from its first column
  const std::size_t index = kept_place_index(store);
  // Only the header is replaced, so the record keeps its description and its place in the list.
  if (index != 0) return store.replace_header(index, header);
  const auto* text = reinterpret_cast<const std::uint8_t*>(KeptPlaceDescription);
  return store.append(header, text, KeptPlaceDescriptionLength);
}

bool kept_place(const BookmarkStore& store, std::uint32_t endOfText, BookPosition& place) {
  BookmarkView view;
  // kept_place_index yields 0 when no record marks the place, and the lookup's result decides. On
  // any failure the function returns false and `place` is left untouched.
  if (!store.find(kept_place_index(store), view)) return false;
  const BookmarkHeader header = view.header_copy();
  // Token 0 would read as a place never filled; past the end is a damaged file.
  if (header.token_number() == 0 || header.token_number() > endOfText) return false;
  place.text.tokenNumber = header.token_number();
  place.text.remaining = header.bytes[bookmark_field::Remaining];
  place.text.flags = header.bytes[bookmark_field::Flags];
  place.text.style = header.bytes[bookmark_field::Style];
  place.notesMode = header.notes_mode();
  place.leftMargin = header.left_margin();
  place.rightMargin = header.right_margin();
  return true;
}

}  // namespace folian
