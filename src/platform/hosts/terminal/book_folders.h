// Where the reader's files lie when it is started as `folian DIR`: the book's
// own files are read from DIR; the settings (FOLIAN.CNF) and copies stay in
// the current directory. The one place that decides it, so that where
// settings and copies go can change without touching anything else.
#pragma once

#include "platform/pc.h"

namespace folian {

class BookFolders final : public FileFolders {
 public:
  BookFolders(int bookFd, int workFd) : bookFd_(bookFd), workFd_(workFd) {}
  int folder_of(const char* name, bool creating) const override;

  // FOLIAN.DCO, .TCO, .PCO and .BKI, in any case.
  static bool is_book_file(const char* name);

 private:
  int bookFd_;
  int workFd_;
};

}  // namespace folian
