// The stored spellings and case marks the compiler chooses give back, under
// the layout engine's sentence-capital rules, exactly the text as typed.
#include <gtest/gtest.h>

#include "engine_reading.h"
#include "tool_fixtures.h"

namespace folian::testing {
namespace {

std::string read_first_section(const std::string& text) {
  const make::CompileResult result = make::compile_source(book_around(text));
  EXPECT_TRUE(result.ok) << result.error;
  if (!result.ok) return {};
  return read_sections(result.book, 1, 1);
}

struct CaseFixture {
  const char* typed;
  const char* reads;  // as read with notes hidden; nullptr: as typed
};

class CaseChoice : public ::testing::TestWithParam<CaseFixture> {};

TEST_P(CaseChoice, ReadsAsTyped) {
  const std::string expected = GetParam().reads ? GetParam().reads : GetParam().typed;
  EXPECT_EQ(read_first_section(GetParam().typed), expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, CaseChoice,
    ::testing::Values(
        CaseFixture{"The cat sat. The dog ran.", nullptr},
        CaseFixture{"the first word in small letters. and after a stop too.", nullptr},
        CaseFixture{"Use e.g. this, i.e. that. Or etc. and so on.", nullptr},
        CaseFixture{"London is big. London is old. Go to London.", nullptr},
        CaseFixture{"The STATE of the state. STATE LAW. State law.", nullptr},
        CaseFixture{"HOLMES said to Holmes. Holmes said HOLMES.", nullptr},
        CaseFixture{"McCarthy went. McCarthy came. mcCarthy stayed.", nullptr},
        CaseFixture{"I said I would. I did. A man? a man! A MAN.", nullptr},
        CaseFixture{"In 1888. 1889 came. X. x. Y.", nullptr},
        CaseFixture{"\u201CHello,\u201D he said. \u201CBye.\u201D she said\u2014then left.", nullptr},
        CaseFixture{"Caf\u00E9 \u00C9mile. \u00E9mile. Se\u00F1or \u00D1u\u00F1ez, na\u00EFve.", nullptr},
        CaseFixture{"He left.[^See below. the end] then he came.", "He left. then he came."},
        CaseFixture{"He left. [^A note.] Then he came.", "He left. Then he came."},
        CaseFixture{"Words on {p. 12} both sides.", "Words on both sides."},
        CaseFixture{"*Italic words. italic again* and plain.", "Italic words. italic again and plain."},
        CaseFixture{"don\u2019t won\u2019t. Don\u2019t. \u2019Tis so.", nullptr},
        CaseFixture{"well-known. Well-known, re-entry.", nullptr}));

TEST(CaseChoice, SectionsStartWithASentenceCapitalWhicheverWayTheyAreReached) {
  // Section 2 follows text that ends without a stop: read on from section 1
  // and read from its own start, the first word looks the same.
  std::string book = "Title: T\n\n# One\nno stop here\n\n##\nsmall start. Then more.\n";
  const int extra[16] = {0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 2, 1, 1, 0, 0};  // nine more sections
  for (int c = 1; c < 16; ++c) {
    book += "\n# C" + std::to_string(c) + "\nText.\n";
    for (int s = 0; s < extra[c]; ++s) book += "\n##\nText.\n";
  }
  const make::CompileResult result = make::compile_source(book);
  ASSERT_TRUE(result.ok) << result.error;
  const std::string alone = read_sections(result.book, 2, 2);
  const std::string onward = read_sections(result.book, 1, 2);
  EXPECT_EQ(onward.substr(onward.size() - alone.size()), alone);
  EXPECT_EQ(alone, "small start. Then more.\n");
}

}  // namespace
}  // namespace folian::testing
