// The place kept between runs: the top of the page when the configuration was
// last saved, stored as one ordinary bookmark whose description marks it. So
// the configuration file keeps its two kinds of record, any reader of the
// file sees a bookmark, and the bookmark list shows (and can delete) it.
//
// Every save replaces the record (or adds it when there is none), so there is
// at most one. At start-up the place fills the memory behind Tab, and the
// first page carries a one-line hint until the first key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/book_position.h"
#include "settings/bookmark_store.h"

namespace folian {

// The description that marks the record, in the book's font (plain ASCII).
inline constexpr char KeptPlaceDescription[] = "Last read";
inline constexpr std::size_t KeptPlaceDescriptionLength = sizeof KeptPlaceDescription - 1;
// The hint's box stands low on the page, so the chapter's opening stays in sight.
inline constexpr int KeptPlaceHintRow = 21;

// The number (from 1) of the first bookmark that marks the place kept; 0 when
// there is none.
std::size_t kept_place_index(const BookmarkStore& store);

// Stores `place` as the place kept: the marked record gets the new position
// in its own place in the list, or a new record is added at the end. False
// (the store unchanged) when there is no record and no room for one.
bool keep_place(BookmarkStore& store, const BookPosition& place);

// The place kept, when the store holds one that lies inside the book (a
// token number no greater than `endOfText`).
bool kept_place(const BookmarkStore& store, std::uint32_t endOfText, BookPosition& place);

}  // namespace folian
