// The command tail a DOS program would see: the arguments after the program's
// name, joined by single spaces.
#pragma once

#include <string>

namespace folian {

inline std::string command_tail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace folian
