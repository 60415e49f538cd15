// Grouping a text's units (the stretches that begin at recognised headings)
// into exactly 16 chapters and 26 sections of similar length.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace folian::make {

struct GroupingInput {
  std::vector<std::size_t> paragraphLength;  // characters of each paragraph
  std::vector<std::size_t> unitStart;        // paragraph index where each unit begins; unitStart[0] == 0
  std::vector<std::size_t> splitAt;          // paragraphs where a long unit is best split (sub-part headings)
};

struct Grouping {
  std::vector<std::size_t> chapterStart;  // 16 paragraph indices, ascending, first 0
  std::vector<std::size_t> sectionStart;  // 26 paragraph indices, ascending, first 0, includes chapterStart
};

// Chapters begin at units where there are at least 16 units (chosen for
// similar length), otherwise the longest stretches are halved, at a sub-part
// heading inside them where there is one, otherwise at paragraph boundaries. The 10 further sections halve the longest sections, at a unit
// start inside them where there is one, otherwise at the paragraph boundary
// nearest their middle. Refuses a text of fewer than 26 paragraphs.
bool group_chapters(const GroupingInput& input, Grouping& grouping, std::string& error);

}  // namespace folian::make
