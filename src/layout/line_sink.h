// Where shown lines go instead of the screen while a copy runs.
#pragma once

#include "platform/pc.h"

namespace folian {

class LineSink {
 public:
  virtual ~LineSink() = default;
  // One finished, aligned line of `count` cells (the text area's cells from
  // the line start). Returns false when the output has ended (the last line
  // was written, or it failed); the layout then runs await_command.
  virtual bool copy_line(const ScreenCell* cells, int count) = 0;
};

}  // namespace folian
