/*
 * Exercises BookmarkStore as a packed byte area where each record is a 12-byte header followed by
 * its description. Records are addressed by 1-based position, and later records shift down when
 * one is removed. `add` builds headers from a token, and `contents` walks the store with
 * `for_each`, checking that the record sizes sum to `bytes_in_use` and the walk visits `count()`
 * records. The limits tested are a 77-byte description and a total capacity that refuses any
 * change that would overflow it.
 */
#include "settings/bookmark_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folian {
namespace {

BookmarkHeader header_for(std::uint32_t token) {
  BookmarkHeader header;
  header.set_token_number(token);
  // The column is set from the token (token % 40), so a found record's column can be checked
  // against its token: token 3 gives column 3.
  header.bytes[bookmark_field::Column] = static_cast<std::uint8_t>(token % 40);
  return header;
}

bool add(BookmarkStore& store, std::uint32_t token, const std::string& text) {
  return store.append(header_for(token), reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The store as (token, description) pairs, walked from the start.
std::vector<std::pair<std::uint32_t, std::string>> contents(const BookmarkStore& store) {
  std::vector<std::pair<std::uint32_t, std::string>> out;
  std::size_t bytes = 0;
  store.for_each([&](const BookmarkView& view) {
    out.emplace_back(view.header_copy().token_number(),
                     std::string(reinterpret_cast<const char*>(view.description), view.length));
    bytes += view.size();
    return true;
  });
  EXPECT_EQ(bytes, store.bytes_in_use()) << "records fill the bytes in use exactly";
  EXPECT_EQ(out.size(), store.count());
  return out;
}

using Contents = std::vector<std::pair<std::uint32_t, std::string>>;

TEST(BookmarkStore, RecordsStayPackedInListOrderThroughEveryChange) {
  BookmarkStore store;
  ASSERT_TRUE(add(store, 1, "one"));
  ASSERT_TRUE(add(store, 2, ""));
  ASSERT_TRUE(add(store, 3, "three"));
  // Three 12-byte headers plus 3 + 0 + 5 description bytes: 36 + 8.
  EXPECT_EQ(store.bytes_in_use(), 36 + 8);
  EXPECT_EQ(contents(store), (Contents{{1, "one"}, {2, ""}, {3, "three"}}));

  ASSERT_TRUE(store.redescribe(2, reinterpret_cast<const std::uint8_t*>("now longer"), 10));
  EXPECT_EQ(contents(store), (Contents{{1, "one"}, {2, "now longer"}, {3, "three"}}));
  ASSERT_TRUE(store.redescribe(1, nullptr, 0));
  EXPECT_EQ(contents(store), (Contents{{1, ""}, {2, "now longer"}, {3, "three"}}));

  ASSERT_TRUE(store.remove(2));
  EXPECT_EQ(contents(store), (Contents{{1, ""}, {3, "three"}}));
  BookmarkView view;
  // After position 2 is removed, the old position 3 (token 3) becomes position 2. Position 0 and
  // positions past the count are not found.
  ASSERT_TRUE(store.find(2, view));
  EXPECT_EQ(view.header_copy().token_number(), 3u);
  EXPECT_EQ(view.header_copy().column(), 3);
  EXPECT_FALSE(store.find(0, view));
  EXPECT_FALSE(store.find(3, view));
  EXPECT_FALSE(store.remove(3));
  ASSERT_TRUE(store.remove(1));
  // Removing position 1 twice empties the store, because the second record moves up into position
  // 1.
  ASSERT_TRUE(store.remove(1));
  EXPECT_EQ(store.count(), 0);
  EXPECT_EQ(store.bytes_in_use(), 0);
}

TEST(BookmarkStore, RefusesWhatWouldNotFitAndChangesNothing) {
  BookmarkStore store;
  // 78 bytes is refused even in an empty store: a description holds at most 77.
  EXPECT_FALSE(add(store, 1, std::string(78, 'x')));
  // 95 records of 89 bytes leave 57 bytes free.
  for (std::uint32_t i = 0; i < 95; ++i) ASSERT_TRUE(add(store, i, std::string(77, 'a')));
  // 95 records of 12 + 77 = 89 bytes take 8455 bytes, leaving 57 free. A 46-byte description would
  // need 58 bytes, so it is refused.
  EXPECT_EQ(store.bytes_free(), 57u);
  EXPECT_FALSE(add(store, 99, std::string(46, 'b')));

  // Position 95 grows by only one byte, which would fit, but 78 bytes passes the description
  // limit.
  EXPECT_FALSE(store.redescribe(95, reinterpret_cast<const std::uint8_t*>(std::string(78, 'c').data()), 78));
  // 12 + 45 = 57 bytes fills the store exactly. After this, even a header with an empty
  // description no longer fits.
  ASSERT_TRUE(add(store, 99, std::string(45, 'b')));
  EXPECT_EQ(store.bytes_in_use(), BookmarkStoreBytes);
  EXPECT_FALSE(add(store, 100, ""));
  // Growing a description in a full store is refused; shrinking it is not.
  const std::string longer(77, 'd');
  EXPECT_FALSE(store.redescribe(96, reinterpret_cast<const std::uint8_t*>(longer.data()), 46));
  // Shrinking 77 bytes to 5 frees 72 bytes; position 96 (45 bytes) could not grow by one while the
  // store was full.
  EXPECT_TRUE(store.redescribe(1, reinterpret_cast<const std::uint8_t*>("short"), 5));
  EXPECT_EQ(store.bytes_free(), 72u);
  EXPECT_EQ(contents(store).size(), 96u);
}

}  // namespace
}  // namespace folian
