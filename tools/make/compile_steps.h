// The steps of compiling after the text is tokenised: checks of the book's
// shape and limits, the vocabulary file's layout and the built-in book data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_info.h"
#include "book_source.h"
#include "character_map.h"
#include "compiler.h"
#include "spelling_coder.h"
#include "token_stream_writer.h"
#include "vocabulary_plan.h"

namespace folian::make {

// 27 sections (help + 26), 16 chapters, and the title-screen lines and
// chapter titles within their widths.
bool check_book_shape(const BookSource& book, std::string& error);

BookStats measure(const VocabularyPlan& plan, const SpellingStreams& streams, const TokenStreamImage& tokens,
                  const std::vector<std::uint8_t>& fontRecord, const CharacterMap& map,
                  std::size_t sourceBytes);

// Names the first limit the book exceeds and by how much.
bool check_limits(const BookStats& stats, std::string& error);

std::vector<std::uint8_t> assemble_vocabulary_file(const std::vector<std::uint8_t>& fontRecord,
                                                   const VocabularyPlan& plan, const SpellingStreams& streams,
                                                   const TokenStreamImage& tokens);

bool make_book_info(const BookSource& book, const CharacterMap& map, BookInfo& info,
                    std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace folian::make
