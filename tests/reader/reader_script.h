// Small helpers for tests that drive the reader through the scripted host and
// read its screen back cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/hosts/script/script_run.h"

namespace folian::testing {

inline std::vector<std::string> with(std::vector<std::string> keys, const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// A run that first leaves the title screen with Enter.
inline ScriptRun reading(const std::filesystem::path& book, const std::vector<std::string>& keys,
                         const ScriptOptions& options = {}) {
  ScriptRun result = run_script(book, with({"Enter"}, keys), options);
  EXPECT_TRUE(result.ok) << result.error;
  return result;
}

// `count` cells of a UTF-8 screen line from column `from` (one character a cell).
inline std::string cells(const std::string& line, int from, int count) {
  std::size_t begin = 0;
  int column = 0;
  const auto next = [&line](std::size_t at) {
    ++at;
    while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
    return at;
  };
  while (column < from && begin < line.size()) begin = next(begin), ++column;
  std::size_t end = begin;
  for (int i = 0; i < count && end < line.size(); ++i) end = next(end);
  return line.substr(begin, end - begin);
}

// The cells a UTF-8 text takes on the screen.
inline int cell_count(const std::string& text) {
  int n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The attribute bytes of `count` cells from column `from`, as two hex digits each.
inline std::string attrs(const std::string& row, int from, int count) {
  return row.substr(static_cast<std::size_t>(from) * 2, static_cast<std::size_t>(count) * 2);
}

inline std::string repeat_attr(const char* attr, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += attr;
  return out;
}

// Keys that go to chapter `chapter` through the go-to menu.
inline std::vector<std::string> go_to_chapter(int chapter) {
  std::vector<std::string> keys = {"g", "Home"};
  for (int c = 1; c < chapter; ++c) keys.push_back("Right");
  keys.push_back("Enter");
  return keys;
}

}  // namespace folian::testing
