// Shared helpers of the compiler tests: where the corpus and the built tools
// are, reading files, and a whole book source around a fixture text.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace folian::testing {

inline std::filesystem::path source_dir() {
  const char* dir = std::getenv("FOLIAN_SOURCE_DIR");
  return dir ? dir : std::filesystem::current_path();
}

inline std::filesystem::path corpus_dir() {
  if (const char* dir = std::getenv("FOLIAN_CORPUS_DIR")) return dir;
  const std::filesystem::path beside = source_dir() / ".." / "shared" / "corpus";
  if (std::filesystem::exists(beside)) return beside;
  return "/work/shared/corpus";
}

inline std::filesystem::path folian_make_path() {
  const char* dir = std::getenv("FOLIAN_BINARY_DIR");
  return std::filesystem::path(dir ? dir : "build") / "tools" / "make" / "folian-make";
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A book source of 16 chapters and 26 sections whose first section holds
// `text`; the other sections hold one short sentence each.
inline std::string book_around(const std::string& text, const std::string& header = "Title: Fixture\n") {
  std::string book = header + "\n# One\n" + text + "\n";
  const int extraSections[16] = {0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 2, 1, 1, 1, 0};
  for (int c = 1; c < 16; ++c) {
    book +=
        "\n# Chapter " + std::to_string(c + 1) + "\nFiller text of chapter " + std::to_string(c + 1) + ".\n";
    for (int s = 0; s < extraSections[c]; ++s) book += "\n##\nMore filler.\n";
  }
  return book;
}

}  // namespace folian::testing
