#include "platform/hosts/terminal/book_folders.h"

#include <strings.h>

namespace folian {

bool BookFolders::is_book_file(const char* name) {
  for (const char* book : {"FOLIAN.DCO", "FOLIAN.TCO", "FOLIAN.PCO", "FOLIAN.BKI"}) {
    if (strcasecmp(name, book) == 0) return true;
  }
  return false;
}

int BookFolders::folder_of(const char* name, bool creating) const {
  // Nothing is ever written into the book's folder: a copy named like a book
  // file goes where every copy goes.
  return !creating && is_book_file(name) ? bookFd_ : workFd_;
}

}  // namespace folian
