/*
 * Reads the whole file in binary mode; `text` is left unchanged when opening fails.
 */
#include "text_file.h"

#include <fstream>
#include <sstream>

namespace folian::make {

bool read_text_file(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace folian::make
