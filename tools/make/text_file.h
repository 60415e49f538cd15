// Reading a whole input file (a book source, a help section) into memory.
#pragma once

#include <filesystem>
#include <string>

namespace folian::make {

// The file's bytes as they stand; false when it cannot be opened.
bool read_text_file(const std::filesystem::path& path, std::string& text);

}  // namespace folian::make
