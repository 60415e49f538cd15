// A tiny host for the layout's tests: virtual ticks, keys through the PC's
// queue, no display.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace folian::test {

class FakeHost final : public Host {
 public:
  std::uint32_t clock = 1000;
  int idleCalls = 0;

  std::uint32_t ticks() override { return clock; }
  void idle(Pc& pc) override {
    ++clock;
    if (++idleCalls > 100'000) pc.request_close();
  }
  void wait_retrace(Pc&) override {}
  void speaker_changed(Pc&) override {}
};

}  // namespace folian::test
