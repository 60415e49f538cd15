// How the page buffer reaches the reader's commands without knowing them.
#pragma once

#include <cstdint>

namespace folian {

enum class CommandOutcome : std::uint8_t {
  GoOn,   // return to the layout engine (restarting when a restart was raised)
  Leave,  // the program ends; the exit code is the reader's
};

class CommandPort {
 public:
  virtual ~CommandPort() = default;
  // Runs commands until one hands control back to the layout or ends the program.
  virtual CommandOutcome await_command() = 0;
};

}  // namespace folian
