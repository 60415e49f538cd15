// Where a reader started on Linux finds the book and keeps what it writes.
//
// The book's own files (FOLIAN.DCO, .TCO, .PCO, .BKI) are read from the book's
// folder. A book the user made lies in a folder they can write: FOLIAN.CNF and
// copies stay beside it. An installed book (under a share/folian/books folder,
// or in a folder the user cannot write) keeps FOLIAN.CNF in
// $XDG_CONFIG_HOME/folian/BOOK/ (~/.config by default), BOOK named after the
// book's folder and title so two books never share one, and copies go to the
// current directory. Every host decides it here, so the rule is one.
#pragma once

#include <string>
#include <vector>

#include "book/builtin_book.h"
#include "platform/pc.h"

namespace folian {

class BookPlaces final : public FileFolders {
 public:
  // `folder` as the user gave it; `given` false when they gave none, in which
  // case a current folder without a book falls back to the installed sample
  // book next to `programPath` (/proc/self/exe in the programs).
  BookPlaces(const std::string& folder, bool given, const char* programPath, BuiltinBytes builtinBookInfo);
  ~BookPlaces() override;
  BookPlaces(const BookPlaces&) = delete;
  BookPlaces& operator=(const BookPlaces&) = delete;

  int folder_of(const char* name, bool creating) const override;

  int book_fd() const { return bookFd_; }
  const std::string& book_folder() const { return bookFolder_; }
  // Where FOLIAN.CNF is kept (for messages and the manual's rule).
  const std::string& settings_folder() const { return settingsFolder_; }
  // A line for standard error when the reader chose for the user (the sample
  // book opened); empty otherwise.
  const std::string& note() const { return note_; }

  // FOLIAN.DCO, .TCO, .PCO and .BKI, in any case.
  static bool is_book_file(const char* name);
  static bool holds_book(int folderFd);

 private:
  void keep_settings_apart(BuiltinBytes builtinBookInfo);

  std::string bookFolder_;
  std::string settingsFolder_ = ".";
  std::string note_;
  int bookFd_ = -1;
  int settingsFd_ = -100;  // AT_FDCWD until decided
  int copiesFd_ = -100;
};

// The folders books are installed in: PREFIX/share/folian/books next to the
// program, then $XDG_DATA_HOME/folian/books (~/.local/share by default).
std::vector<std::string> book_library_folders(const char* programPath);
// Every installed book (a folder of one of those holding FOLIAN.DCO), with its
// title, one per line, for --list.
std::string installed_books_listing(const char* programPath, BuiltinBytes builtinBookInfo);

}  // namespace folian
