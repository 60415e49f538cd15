// Writing the reader's files: every file first under a temporary name in the
// target directory, all renamed only once all were written.
#include <fstream>
#include <system_error>

#include "compiler.h"

namespace folian::make {

namespace fs = std::filesystem;

namespace {

bool write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

bool write_book_files(const CompiledBook& book, const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::vector<std::pair<const char*, const std::vector<std::uint8_t>*>> files = {
      {"FOLIAN.DCO", &book.dco}, {"FOLIAN.TCO", &book.tco}, {"FOLIAN.BKI", &book.bki}};
  if (!book.pco.empty()) files.push_back({"FOLIAN.PCO", &book.pco});
  std::vector<fs::path> written;
  for (const auto& [name, bytes] : files) {
    const fs::path temporary = dir / (std::string(name) + ".part");
    if (!write_file(temporary, *bytes)) {
      error = "cannot write " + temporary.string();
      for (const fs::path& p : written) fs::remove(p, ec);
      fs::remove(temporary, ec);
      return false;
    }
    written.push_back(temporary);
  }
  for (const auto& [name, bytes] : files) {
    fs::rename(dir / (std::string(name) + ".part"), dir / name, ec);
    if (ec) {
      error = "cannot rename into " + (dir / name).string() + ": " + ec.message();
      return false;
    }
  }
  // A picture from an earlier compilation is not this book's.
  if (book.pco.empty()) fs::remove(dir / "FOLIAN.PCO", ec);
  return true;
}

}  // namespace folian::make
