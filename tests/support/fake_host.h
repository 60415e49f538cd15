// A tiny host for tests: a virtual tick clock that moves one tick per idle (or
// as the test sets it), keys fed through Pc::push_key, a count of the times
// the speaker was switched on, and a hook that runs inside idle so a test can
// look at the screen while the program waits.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/pc.h"

namespace folian::test {

class FakeHost final : public Host {
 public:
  std::uint32_t clock = 1000;
  std::uint32_t ticksPerIdle = 1;
  int idleCalls = 0;
  // A loop that never ends would hang the test: past this many idles
  // the machine is closed instead, and the test sees Escape.
  int idleLimit = 100'000;
  int speakerOnEvents = 0;
  std::function<void(Pc&)> onIdle;

  std::uint32_t ticks() override { return clock; }
  void idle(Pc& pc) override {
    ++idleCalls;
    clock += ticksPerIdle;
    if (onIdle) onIdle(pc);
    if (idleCalls > idleLimit) pc.request_close();
  }
  void wait_retrace(Pc&) override {}
  void speaker_changed(Pc& pc) override {
    const bool on = (pc.speaker_gate() & 0x03) == 0x03;
    if (on && !speakerOn_) ++speakerOnEvents;
    speakerOn_ = on;
  }

 private:
  bool speakerOn_ = false;
};

}  // namespace folian::test
