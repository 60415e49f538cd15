// Where the window host's events come from: SDL's queue, or a test's script.
#pragma once

#include <SDL.h>

namespace folian {

class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // The next event, waiting at most `timeoutMs` (0: not at all); false when none came.
  virtual bool next(SDL_Event& event, int timeoutMs) = 0;
};

class SdlEvents final : public WindowEvents {
 public:
  bool next(SDL_Event& event, int timeoutMs) override {
    if (timeoutMs <= 0) return SDL_PollEvent(&event) == 1;
    return SDL_WaitEventTimeout(&event, timeoutMs) == 1;
  }
};

}  // namespace folian
