// Books for whole-program tests: the sample book the build compiles, and
// corpus texts compiled with the plain-text form, once per test program.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "compiler.h"

namespace folian::testing {

inline std::filesystem::path binary_dir() {
  const char* dir = std::getenv("FOLIAN_BINARY_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path() / "build";
}

inline std::filesystem::path sample_book_dir() {
  return binary_dir() / "books" / "sample";
}

// Programs run outside ctest (the benchmarks) know the source folder they were
// built from, so they find the corpus from any working directory.
#ifndef FOLIAN_BUILT_FROM
#define FOLIAN_BUILT_FROM "."
#endif

inline std::filesystem::path corpus_dir() {
  const char* dir = std::getenv("FOLIAN_CORPUS_DIR");
  if (dir != nullptr) return dir;
  const char* source = std::getenv("FOLIAN_SOURCE_DIR");
  return std::filesystem::path(source != nullptr ? source : FOLIAN_BUILT_FROM) / ".." / "shared" / "corpus";
}

// A fresh, empty directory for one test.
inline std::filesystem::path scratch_dir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("folian-test-" + std::to_string(::getpid())) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A copy of a book's files in a fresh directory (for tests that write FOLIAN.CNF).
inline std::filesystem::path book_copy(const std::filesystem::path& book, const std::string& name) {
  auto dir = scratch_dir(name);
  for (const char* file : {"FOLIAN.DCO", "FOLIAN.TCO", "FOLIAN.BKI"}) {
    if (std::filesystem::exists(book / file)) std::filesystem::copy_file(book / file, dir / file);
  }
  return dir;
}

// A small book in a fresh directory: `text` as the first chapter's, then
// fifteen chapters of filler, in the 26 sections a book has.
inline std::filesystem::path small_book(const std::string& name, const std::string& text) {
  std::string source = "Title: Fixture\n\n# One\n" + text + "\n";
  const int extraSections[17] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 2, 1, 1, 1, 0};
  for (int c = 2; c <= 16; ++c) {
    source += "\n# Chapter " + std::to_string(c) + "\nFiller text of chapter " + std::to_string(c) + ".\n";
    for (int s = 0; s < extraSections[c]; ++s) source += "\n##\nMore filler.\n";
  }
  const make::CompileResult result = make::compile_source(source);
  if (!result.ok) return {};
  auto dir = scratch_dir(name);
  std::string error;
  if (!make::write_book_files(result.book, dir, error)) return {};
  return dir;
}

// The corpus text `stem` (e.g. "jekyll") compiled as a plain text; empty when
// the corpus is not at hand.
inline std::filesystem::path corpus_book(const std::string& stem) {
  static std::map<std::string, std::filesystem::path> made;
  if (auto it = made.find(stem); it != made.end()) return it->second;
  std::ifstream in(corpus_dir() / (stem + ".txt"), std::ios::binary);
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  const make::CompileResult result = make::compile_plain(text.str());
  if (!result.ok) return {};
  auto dir = scratch_dir("corpus-" + stem);
  std::string error;
  if (!make::write_book_files(result.book, dir, error)) return {};
  made[stem] = dir;
  return dir;
}

}  // namespace folian::testing
