// Numbers as the compiler's messages and statistics write them: 1,234,567.
#pragma once

#include <cstddef>
#include <string>

namespace folian::make {

inline std::string thousands(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace folian::make
