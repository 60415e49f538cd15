// folian-make: compiles a book source, any plain text or an EPUB into the
// reader's files FOLIAN.DCO, FOLIAN.TCO and FOLIAN.BKI.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "compiler.h"
#include "epub_container.h"
#include "size_estimate.h"
#include "text_dump.h"
#include "text_file.h"
#include "utf8.h"

namespace fs = std::filesystem;
using namespace folian::make;

namespace {

// Printed to standard error, with exit status 2, whenever parse_arguments rejects the command
// line.
constexpr const char* Usage =
    "usage: folian-make BOOK.txt -o DIR [--text FILE] [--stats] [--chapters]\n"
    "       folian-make --plain TEXT.txt -o DIR [--title T] [--author A] [--years Y] [--text FILE] "
    "[--picture PNG] [--stats] [--chapters] [--chapter-pattern REGEX] [--volumes]\n"
    "       folian-make BOOK.epub -o DIR [--title T] [--author A] [--years Y] [--text FILE] [--picture PNG] "
    "[--stats] [--chapters] [--volumes]\n"
    "options: --help-section FILE  --display-font PSF  --unicode-font PSF\n";

// After a successful parse, plain and epub are never both set, and input and outputDir are both
// non-empty.
struct Arguments {
  bool plain = false, epub = false, stats = false, chapters = false, volumes = false;
  std::string input, outputDir, textFile, helpFile;
  PlainOptions plainOptions;
  CompileOptions compile;
};

// Compares the extension case-blind, so "Book.EPUB" counts; a path with no extension gives an
// empty string and false.
bool names_an_epub(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".epub";
}

// Returns false on an unknown option (any other argument starting with '-', "-" alone included),
// on a second positional argument, or on an option whose value is missing at the end of argv.
bool parse_arguments(int argc, char** argv, Arguments& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as this option's value and moves i past it, so the value is never
    // parsed as an option or as the input.
    const auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--plain") {
      a.plain = true;
    } else if (arg == "--epub") {
      a.epub = true;
    } else if (arg == "--stats") {
      a.stats = true;
    } else if (arg == "--volumes") {
      a.volumes = true;
    } else if (arg == "--chapters") {
      a.chapters = true;
    } else if (arg == "--chapter-pattern") {
      if (!value(v)) return false;
      a.plainOptions.chapterPattern = v;
    } else if (arg == "-o" || arg == "--output") {
      if (!value(a.outputDir)) return false;
    } else if (arg == "--text") {
      if (!value(a.textFile)) return false;
    } else if (arg == "--title" || arg == "--author" || arg == "--years" || arg == "--copyright") {
      if (!value(v)) return false;
      auto& field = arg == "--title"    ? a.plainOptions.title
                    : arg == "--author" ? a.plainOptions.author
                    : arg == "--years"  ? a.plainOptions.years
                                        : a.plainOptions.copyright;
      field = v;
    } else if (arg == "--picture") {
      std::string path;
      if (!value(path)) return false;
      a.compile.picturePath = path;
    } else if (arg == "--help-section") {
      if (!value(a.helpFile)) return false;
    } else if (arg == "--display-font") {
      if (!value(a.compile.displayFontPath)) return false;
    } else if (arg == "--unicode-font") {
      if (!value(a.compile.unicodeFontPath)) return false;
    } else if (!arg.empty() && arg[0] == '-') {
      return false;
    } else if (a.input.empty()) {
      a.input = arg;
    } else {
      return false;
    }
  }
  // The extension decides the form only when --plain was not given, so "--plain book.epub" is
  // compiled as plain text.
  if (!a.plain && names_an_epub(a.input)) a.epub = true;
  // --volumes needs the plain or EPUB form and is refused together with --text.
  if (a.volumes && ((!a.plain && !a.epub) || !a.textFile.empty())) return false;  // no --text with volumes
  return !a.input.empty() && !a.outputDir.empty() && !(a.plain && a.epub);
}

// The chapters as the go-to menu offers them, with the source line of each.
std::string chapter_list(const std::vector<ChapterSource>& chapters) {
  std::string out;
  for (std::size_t c = 0; c < chapters.size(); ++c) {
    char head[48];
    std::snprintf(head, sizeof head, "%2zu  line %-6d ", c + 1, chapters[c].line);
    out += head;
    if (chapters[c].title.empty()) {
      std::snprintf(head, sizeof head, "Chapter %02zu (no heading)", c + 1);
      out += head;
    } else {
      out += to_utf8(chapters[c].title);
    }
    out += "\n";
  }
  return out;
}

// Returns exit status 1 so callers can write return fail(...).
int fail(const std::string& message) {
  std::cerr << "folian-make: " << message << "\n";
  return 1;
}

// Renders the dump in memory, writes it to PATH.part and renames that over PATH, so PATH holds
// either the whole new dump or what it held before; the rename runs only while the stream is still
// good, and on any failure the temporary is removed.
bool write_dump(const CompiledBook& book, const std::string& path, std::string& error) {
  std::ostringstream text;
  if (!write_text_dump(book.dco, book.tco, book.info, text, error)) return false;
  const std::string temporary = path + ".part";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << text.str();
  out.close();
  std::error_code ec;
  if (!out || (fs::rename(temporary, path, ec), ec)) {
    fs::remove(temporary, ec);
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// DIR/1, DIR/2, ...: each volume a complete book.
int make_volumes(const std::string& source, const Arguments& a) {
  const VolumesResult result = a.epub ? compile_epub_volumes(source, a.plainOptions, a.compile)
                                      : compile_volumes(source, a.plainOptions, a.compile);
  for (const std::string& warning : result.warnings) std::cerr << "folian-make: warning: " << warning << "\n";
  if (!result.ok) return fail(a.input + ": " + result.error);
  std::string error;
  for (std::size_t k = 0; k < result.volumes.size(); ++k) {
    const fs::path dir = fs::path(a.outputDir) / std::to_string(k + 1);
    if (!write_book_files(result.volumes[k].book, dir, error)) return fail(error);
    if (a.stats || a.chapters)
      std::cout << "Volume " << k + 1 << " of " << result.volumes.size() << ": " << dir.string() << "\n";
    if (a.stats) std::cout << format_stats(result.volumes[k].book.stats);
    if (a.stats || a.chapters) std::cout << chapter_list(result.volumes[k].chapters);
  }
  std::cerr << "folian-make: " << result.volumes.size() << " volumes in " << a.outputDir << "\n";
  return 0;
}

}  // namespace

// Exit status 2 for a bad command line, 1 for any failure after that, 0 on success.
int main(int argc, char** argv) {
  Arguments a;
  if (!parse_arguments(argc, argv, a)) {
    std::cerr << Usage;
    return 2;
  }
  std::error_code ec;
  // If the size cannot be read, both limits are skipped and read_text_file then reports the
  // unreadable input.
  const std::uintmax_t inputBytes = fs::file_size(a.input, ec);
  // An EPUB's size is mostly pictures and packing: its text is measured once it is read.
  if (!ec && a.epub && inputBytes > EpubFileBytesMax) {
    return fail(a.input + ": the EPUB has " + std::to_string(inputBytes) + " bytes; at most " +
                std::to_string(EpubFileBytesMax) + " are read");
  }
  // A non-EPUB input over InputBytesMax always fails; may_fit_one_book serves only to word the
  // error, and its result is ignored.
  if (!ec && !a.epub && inputBytes > InputBytesMax) {
    SizeEstimate tooLarge;
    tooLarge.bytes = static_cast<std::size_t>(inputBytes);
    std::string error;
    may_fit_one_book(tooLarge, error);
    return fail(a.input + ": " + error);
  }
  std::string source;
  if (!read_text_file(a.input, source)) return fail("cannot read " + a.input);
  if (!a.helpFile.empty()) {
    std::string help;
    if (!read_text_file(a.helpFile, help)) return fail("cannot read " + a.helpFile);
    a.compile.helpText = help;
  }
  // Files the source names, such as its Help: file, are looked up relative to the input's
  // directory.
  a.compile.baseDir = fs::path(a.input).parent_path();
  if (a.volumes) return make_volumes(source, a);
  const CompileResult result = a.epub    ? compile_epub(source, a.plainOptions, a.compile)
                               : a.plain ? compile_plain(source, a.plainOptions, a.compile)
                                         : compile_source(source, a.compile);
  for (const std::string& warning : result.warnings) std::cerr << "folian-make: warning: " << warning << "\n";
  if (!result.ok) return fail(a.input + ": " + result.error);
  std::string error;
  if (!a.textFile.empty()) {
    // The text is rendered before anything is written, so a refusal leaves nothing behind.
    std::ostringstream probe;
    if (!write_text_dump(result.book.dco, result.book.tco, result.book.info, probe, error))
      return fail(error);
  }
  if (!write_book_files(result.book, a.outputDir, error)) return fail(error);
  // write_dump renders the text a second time; the probe above has already shown that rendering
  // succeeds.
  if (!a.textFile.empty() && !write_dump(result.book, a.textFile, error)) return fail(error);
  if (a.stats) std::cout << format_stats(result.book.stats);
  // --chapters alone prints only the chapter list; --stats prints the statistics before it.
  if (a.stats || a.chapters) std::cout << chapter_list(result.chapters);
  return 0;
}
