#include "platform/hosts/common/book_places.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "book/book_info.h"
#include "platform/hosts/common/book_character_map.h"

namespace folian {

namespace fs = std::filesystem;

namespace {

constexpr const char* LibrarySuffix = "share/folian/books";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string xdg_home(const char* variable, const char* fallbackUnderHome) {
  std::string dir = environment(variable);
  if (!dir.empty() && dir[0] == '/') return dir;
  const std::string home = environment("HOME");
  return home.empty() ? std::string() : home + "/" + fallbackUnderHome;
}

std::string program_prefix(const char* programPath) {
  std::error_code error;
  const fs::path program = fs::canonical(programPath != nullptr ? programPath : "", error);
  if (error) return {};
  return program.parent_path().parent_path().string();  // PREFIX/bin/folian
}

std::string book_title(int folderFd, BuiltinBytes builtin) {
  auto info = std::make_unique<BookInfo>(default_book_info());
  read_book_info(folderFd, builtin, *info);
  std::string title(info->titleLine.data(), info->titleLine.size());
  return title;
}

// "sample-The-Lamp-at-Skerry-Head": letters and digits kept, every run of
// anything else one dash, so the name is a plain file name.
std::string settings_name(const std::string& folder, const std::string& title) {
  std::string name;
  const auto add = [&name](const std::string& text) {
    for (const unsigned char c : text) {
      if (std::isalnum(c)) {
        name += static_cast<char>(c);
      } else if (!name.empty() && name.back() != '-') {
        name += '-';
      }
      if (name.size() >= 80) break;
    }
    if (!name.empty() && name.back() != '-') name += '-';
  };
  add(folder);
  add(title);
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name.empty() ? "book" : name;
}

bool make_folders(const std::string& path) {
  std::string partial;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      partial = path.substr(0, i);
      if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

bool under_library(const std::string& folder) {
  std::error_code error;
  const std::string real = fs::canonical(folder, error).string();
  return !error && real.find("/" + std::string(LibrarySuffix) + "/") != std::string::npos;
}

}  // namespace

bool BookPlaces::is_book_file(const char* name) {
  for (const char* book : {"FOLIAN.DCO", "FOLIAN.TCO", "FOLIAN.PCO", "FOLIAN.BKI"}) {
    if (strcasecmp(name, book) == 0) return true;
  }
  return false;
}

bool BookPlaces::holds_book(int folderFd) {
  return folderFd >= 0 && ::faccessat(folderFd, "FOLIAN.DCO", R_OK, 0) == 0 &&
         ::faccessat(folderFd, "FOLIAN.TCO", R_OK, 0) == 0;
}

BookPlaces::BookPlaces(const std::string& folder, bool given, const char* programPath,
                       BuiltinBytes builtinBookInfo)
    : bookFolder_(folder) {
  bookFd_ = ::open(bookFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!given && !holds_book(bookFd_)) {
    const std::string prefix = program_prefix(programPath);
    const std::string sample = prefix + "/" + LibrarySuffix + "/sample";
    const int sampleFd = prefix.empty() ? -1 : ::open(sample.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (holds_book(sampleFd)) {
      if (bookFd_ >= 0) ::close(bookFd_);
      bookFd_ = sampleFd;
      bookFolder_ = sample;
      note_ = "No book in this folder: opening the installed sample book, " + sample + "\n";
    } else if (sampleFd >= 0) {
      ::close(sampleFd);
    }
  }
  const bool ownBook = bookFd_ >= 0 && ::faccessat(bookFd_, ".", W_OK, AT_EACCESS) == 0 && !under_library(bookFolder_);
  if (ownBook) {
    settingsFd_ = copiesFd_ = bookFd_;
    settingsFolder_ = bookFolder_;
    return;
  }
  if (bookFd_ >= 0) keep_settings_apart(builtinBookInfo);
}

void BookPlaces::keep_settings_apart(BuiltinBytes builtinBookInfo) {
  const std::string config = xdg_home("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return;  // no home: the current folder, as on the PC
  std::error_code error;
  const std::string folderName = fs::absolute(bookFolder_, error).lexically_normal().filename().string();
  const std::string base = folderName.empty() ? fs::absolute(bookFolder_, error).lexically_normal().parent_path().filename().string() : folderName;
  const std::string dir = config + "/folian/" + settings_name(base, book_title(bookFd_, builtinBookInfo));
  if (!make_folders(dir)) return;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  settingsFd_ = fd;
  settingsFolder_ = dir;
}

BookPlaces::~BookPlaces() {
  if (settingsFd_ >= 0 && settingsFd_ != bookFd_) ::close(settingsFd_);
  if (bookFd_ >= 0) ::close(bookFd_);
}

int BookPlaces::folder_of(const char* name, bool creating) const {
  if (!creating && is_book_file(name)) return bookFd_;
  // The settings file and the temporary a save writes before putting it in place.
  if (strcasecmp(name, "FOLIAN.CNF") == 0 || strcasecmp(name, "FOLIAN.CN$") == 0) return settingsFd_;
  // Nothing is written among the book's files: a copy named like one goes
  // where every copy goes.
  return copiesFd_;
}

std::vector<std::string> book_library_folders(const char* programPath) {
  std::vector<std::string> folders;
  const std::string prefix = program_prefix(programPath);
  if (!prefix.empty()) folders.push_back(prefix + "/" + LibrarySuffix);
  const std::string data = xdg_home("XDG_DATA_HOME", ".local/share");
  if (!data.empty()) folders.push_back(data + "/folian/books");
  return folders;
}

std::string installed_books_listing(const char* programPath, BuiltinBytes builtinBookInfo) {
  std::string listing;
  for (const std::string& library : book_library_folders(programPath)) {
    std::error_code error;
    std::vector<fs::path> books;
    for (const auto& entry : fs::directory_iterator(library, error)) books.push_back(entry.path());
    std::sort(books.begin(), books.end());
    for (const fs::path& book : books) {
      const int fd = ::open(book.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (BookPlaces::holds_book(fd)) {
        std::string title = book_title(fd, builtinBookInfo);
        while (!title.empty() && title.back() == ' ') title.pop_back();
        std::size_t start = title.find_first_not_of(' ');
        title = start == std::string::npos ? std::string() : title.substr(start);
        listing += book.string() + "\t" + title + "\n";
      }
      if (fd >= 0) ::close(fd);
    }
  }
  return listing;
}

}  // namespace folian
