// Loading the book's files in start-up order: the font patch at the start of
// FOLIAN.DCO, the vocabulary after it, the token stream, and the book's
// built-in data (FOLIAN.BKI beside the files, else the copy built in). Each
// file is read into the raw data area, which the token stream fills last.
#pragma once

#include <cstdint>

#include "book/book_info.h"
#include "book/font_patch.h"
#include "book/picture.h"
#include "book/token_reader.h"
#include "book/token_stream.h"
#include "book/vocabulary.h"
#include "folian_limits.h"
#include "platform/pc.h"

namespace folian {

enum class LoadOutcome : std::uint8_t { Done, CannotOpen, ReadError };

class BookLoader {
 public:
  // `stream` is the raw data area, the token stream once loaded.
  BookLoader(Pc& pc, TokenStream& stream) : pc_(pc), stream_(stream) {}

  // FOLIAN.BKI beside the book, else the built-in copy, else the defaults.
  void load_book_info(BookInfo& info);
  // Opens FOLIAN.DCO for reading and keeps it open for the next two steps.
  LoadOutcome open_vocabulary_file();
  // Builds the font from the display's own and the record at the file's start.
  void build_book_font(Font& font);
  // Reads FOLIAN.PCO, when there is one, and decodes the picture
  // (picture_loader.cpp). No file, or one the decoder refuses: Done, and the
  // image has no picture. ReadError when the system reports a failed read.
  LoadOutcome load_picture(PictureImage& picture);
  // Reads the rest of FOLIAN.DCO, decodes it and closes the file.
  LoadOutcome load_vocabulary(Vocabulary& vocabulary);
  // Loads FOLIAN.TCO whole (a failed read ends loading quietly) and primes
  // the reader at its first word.
  LoadOutcome load_token_stream(TokenReader& reader);

 private:
  // The raw data area, for the next file.
  std::uint8_t* raw_area() { return stream_.raw_area(); }

  Pc& pc_;
  TokenStream& stream_;
  int vocabularyHandle_ = NoHandle;
};

}  // namespace folian
