// The whole reader on a damaged book: the fuzzer's bytes give FOLIAN.TCO and,
// when present, FOLIAN.CNF, FOLIAN.BKI and FOLIAN.PCO beside a well-formed
// FOLIAN.DCO (reader_book.txt, compiled by the build). The reader runs on the
// scripted host with one fixed script that visits every command that reads
// the token stream, the book's data or the configuration: paging to the end
// in each notes mode, lines up and down, find and find again, chapters, W,
// bookmarks, Tab, the picture, continuous reading, the help page and the
// dialogs. It must end without a sanitizer report and without hanging.
//
// Input: parts, each a four-byte tag and the bytes up to the next tag:
//   "CNF:" FOLIAN.CNF   "BKI:" FOLIAN.BKI   "PCO:" FOLIAN.PCO   "TCO:" FOLIAN.TCO
// A part that is missing is a file that is missing. fuzz/make-seeds.sh makes
// seeds from the same book.
//
// Hangs: a reader that keeps waiting for keys or time after the script ran
// out is stopped by the scripted host's bound on virtual time (ScriptStuck),
// and this target aborts, so it is a crash with a stack. A loop that never
// waits (it reads tokens on and on without asking the machine for anything)
// is out of every host's sight: libFuzzer's -timeout reports it.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "book/builtin_book.h"
#include "platform/hosts/script/script_run.h"

namespace folian {
BuiltinBytes reader_book_vocabulary();  // generated from reader_book.txt's FOLIAN.DCO
}

namespace {

struct Part {
  const char* tag;
  const char* file;
};

constexpr Part Parts[] = {
    {"CNF:", "FOLIAN.CNF"},
    {"BKI:", "FOLIAN.BKI"},
    {"PCO:", "FOLIAN.PCO"},
    {"TCO:", "FOLIAN.TCO"},
};
constexpr std::size_t TagBytes = 4;

// Enough page downs to reach the end of the book in any notes mode and with
// wide margins (24 pages with the notes in full and margins of 12); a page
// down at the end costs nothing, past a damaged end the reader lays more.
constexpr int PagesPerMode = 40;

// The script, a line of key names per step of the visit.
constexpr const char* ScriptLines[] = {
    // The title screen, and the picture when the book has one.
    "Enter Enter",
    // Every notes mode, hidden (0 N), in full (N) and marked (N), from the
    // first chapter to the end of the book; W there and at chapter ends.
    "0 N g Home Enter PAGES w Esc PgUp PgUp Up Up Down End w x Home w w",
    "N g Home Enter PAGES w Esc PgUp PgUp Up Up Down End w x Home w w",
    "N g Home Enter PAGES w Esc PgUp PgUp Up Up Down End w x Home w w",
    // Find from the start and from the page, find again, a word not in the book.
    "F \"keeper\" Enter A A A F \"bell\" Down A F \"zzqx\" Enter Esc F \"the\" Enter w Esc",
    // Chapters through the go-to menu, their ends, W.
    "g Right Right Right Right Right Enter End w Esc PgDn w Esc g End Enter End w Esc PgDn PgUp",
    "Left Down Enter Right Esc",
    // Bookmarks: the configuration's first and last, the second through the
    // menu; Tab; a new bookmark; the help page.
    "\\ Enter w Esc \\ End Enter Tab Tab b m Down g w Esc",
    "b a Right Enter \"fuzz\" Enter H PgDn F1 Esc",
    // Colours, margins (changed), the plain view, the picture, a copy of a
    // stretch to a file, continuous reading, saving, the exit menu.
    "D Right Down Esc M Right Enter ' PgDn ' P x c Enter Right Enter Down Enter",
    "PgUp Space wait:40 Esc S E Esc",
};

std::vector<std::string> make_script() {
  std::vector<std::string> keys;
  for (const char* line : ScriptLines) {
    for (const char* at = line; *at != '\0';) {
      const char* end = std::strchr(at, ' ');
      if (end == nullptr) end = at + std::strlen(at);
      const std::string key(at, end);
      if (key == "PAGES") {
        keys.insert(keys.end(), PagesPerMode, "PgDn");
      } else {
        keys.push_back(key);
      }
      at = *end == ' ' ? end + 1 : end;
    }
  }
  return keys;
}

class BookDirectory {
 public:
  BookDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/folian-reader-fuzz-XXXXXX";
    if (::mkdtemp(path_.data()) == nullptr) fail("cannot make a directory for the book");
    const folian::BuiltinBytes vocabulary = folian::reader_book_vocabulary();
    write("FOLIAN.DCO", vocabulary.bytes, vocabulary.size);
  }
  ~BookDirectory() {
    clear();
    ::unlink((path_ + "/FOLIAN.DCO").c_str());
    ::rmdir(path_.c_str());
  }
  BookDirectory(const BookDirectory&) = delete;
  BookDirectory& operator=(const BookDirectory&) = delete;

  const std::string& path() const { return path_; }

  // Removes every file but the vocabulary (the reader may have saved its
  // configuration or copied text in the last run).
  void clear() {
    DIR* dir = ::opendir(path_.c_str());
    if (dir == nullptr) fail("cannot read the book's directory");
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name != "FOLIAN.DCO") ::unlink((path_ + "/" + name).c_str());
    }
    ::closedir(dir);
  }

  void write(const char* name, const std::uint8_t* bytes, std::size_t size) {
    const std::string file = path_ + "/" + name;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot write a book file");
    while (size > 0) {
      const ssize_t done = ::write(fd, bytes, size);
      if (done <= 0) fail("cannot write a book file");
      bytes += done;
      size -= static_cast<std::size_t>(done);
    }
    ::close(fd);
  }

 private:
  [[noreturn]] static void fail(const char* what) {
    std::perror(what);
    std::abort();
  }

  std::string path_;
};

// Where the first tag at or after `from` begins, or size when none does.
std::size_t tag_at(const std::uint8_t* data, std::size_t size, std::size_t from) {
  for (std::size_t i = from; i + TagBytes <= size; ++i) {
    for (const Part& part : Parts) {
      if (std::memcmp(data + i, part.tag, TagBytes) == 0) return i;
    }
  }
  return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static BookDirectory book;
  static const std::vector<std::string> script = make_script();
  book.clear();
  for (std::size_t at = tag_at(data, size, 0); at < size;) {
    const std::size_t next = tag_at(data, size, at + TagBytes);
    for (const Part& part : Parts) {
      if (std::memcmp(data + at, part.tag, TagBytes) == 0)
        book.write(part.file, data + at + TagBytes, next - at - TagBytes);
    }
    at = next;
  }
  // READER_FUZZ_TRACE=1 prints the screen after every key (to see what an
  // input does when it is run alone).
  static const bool trace = std::getenv("READER_FUZZ_TRACE") != nullptr;
  folian::ScriptOptions options;
  options.trace = trace;
  const folian::ScriptRun run = folian::run_script(book.path(), script, options);
  if (trace) std::fputs(folian::format_script_run(run, false).c_str(), stderr);
  if (!run.ok) {
    // The scripted host gave up: the reader went on far past its script.
    std::fprintf(stderr, "reader_fuzz: %s\n", run.error.c_str());
    std::abort();
  }
  return 0;
}
