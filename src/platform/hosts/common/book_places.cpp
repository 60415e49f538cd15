// The paths are taken apart with the system's own calls (realpath, getcwd,
// opendir) rather than std::filesystem: that one brings most of the C++
// library's locale and stream code into the reader, half a megabyte of it
// mapped at every start for a few path operations.
#include "platform/hosts/common/book_places.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "book/book_info.h"
#include "platform/hosts/common/book_character_map.h"

namespace folian {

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

// The path with every link, "." and ".." resolved; empty when it does not exist.
std::string real_path(const char* path) {
  char resolved[PATH_MAX];
  return path != nullptr && ::realpath(path, resolved) != nullptr ? resolved : "";
}

// The folder holding what an absolute path names ("/" holds itself).
std::string parent_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The last name in `folder` once made absolute and its "." and ".." taken
// away by their spelling ("/books/sample/." and "sample/" are "sample");
// empty for the root.
std::string last_name(const std::string& folder) {
  std::string absolute = folder;
  if (folder.empty() || folder[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return {};
    absolute = std::string(cwd) + "/" + folder;
  }
  std::vector<std::string> names;
  for (std::size_t start = 0; start < absolute.size();) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string name = absolute.substr(start, end - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  return names.empty() ? std::string() : names.back();
}

std::string program_prefix(const char* programPath) {
  const std::string program = real_path(programPath);
  if (program.empty()) return {};
  return parent_of(parent_of(program));  // PREFIX/bin/folian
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
  const std::string real = real_path(folder.c_str());
  return !real.empty() && real.find("/" + std::string(LibrarySuffix) + "/") != std::string::npos;
}

// The entries of a folder but "." and "..", in name order; none when it
// cannot be read.
std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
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
  const bool ownBook =
      bookFd_ >= 0 && ::faccessat(bookFd_, ".", W_OK, AT_EACCESS) == 0 && !under_library(bookFolder_);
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
  const std::string dir =
      config + "/folian/" + settings_name(last_name(bookFolder_), book_title(bookFd_, builtinBookInfo));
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
    for (const std::string& name : folder_entries(library)) {
      const std::string book = library + "/" + name;
      const int fd = ::open(book.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (BookPlaces::holds_book(fd)) {
        std::string title = book_title(fd, builtinBookInfo);
        while (!title.empty() && title.back() == ' ') title.pop_back();
        std::size_t start = title.find_first_not_of(' ');
        title = start == std::string::npos ? std::string() : title.substr(start);
        listing += book + "\t" + title + "\n";
      }
      if (fd >= 0) ::close(fd);
    }
  }
  return listing;
}

}  // namespace folian
