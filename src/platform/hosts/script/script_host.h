// The scripted host: runs the machine in virtual time and feeds it a script of
// keys, one at a time, whenever the program waits with nothing to read.
//
// Virtual time moves only while the program waits: an idle with nothing to give
// moves it to the next tick, a retrace wait to the next frame. When the script
// has run out and the program is still waiting after a short grace (long
// enough for a beep or the reminder at exit to finish), the host keeps a copy
// of the screen and asks the machine to close, so the program leaves through
// its quit path without saving.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/hosts/common/character_map.h"
#include "platform/hosts/script/script_keys.h"
#include "platform/pc.h"
#include "platform/raster/display_view.h"

namespace folian {

// The program went on far past the end of its script (it neither waited for a
// key nor ended): the run is abandoned.
struct ScriptStuck : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ScriptScreen {
  std::string after;  // the key after which it was taken ("" before the first)
  std::vector<std::string> text;
  std::vector<std::string> attrs;
};

class ScriptHost final : public Host {
 public:
  // Time is counted in units of 1 / (70 x 1193182) s, so frames (1/70 s) and
  // ticks (65536 / 1193182 s) are both whole numbers of units.
  static constexpr std::uint64_t FrameUnits = 1'193'182;
  static constexpr std::uint64_t TickUnits = 70ULL * 65'536;
  static constexpr std::uint32_t GraceTicks = 50;
  static constexpr std::uint32_t ClosingTicksMax = 5'000;
  static constexpr std::uint32_t TicksMax = 500'000;

  explicit ScriptHost(std::vector<ScriptStep> steps, CharacterMap map = {}, bool trace = false);
  // Parses key names; throws std::invalid_argument on an unknown one.
  explicit ScriptHost(const std::vector<std::string>& keys, CharacterMap map = {}, bool trace = false);
  ~ScriptHost() override;

  std::uint32_t ticks() override { return static_cast<std::uint32_t>(time_ / TickUnits); }
  void idle(Pc& pc) override;
  void wait_retrace(Pc& pc) override;
  void speaker_changed(Pc& pc) override;

  int beeps() const { return beeps_; }
  std::uint64_t frames() const { return time_ / FrameUnits; }
  // The script ran out while the program waited (and the host closed it).
  bool waiting() const { return closed_; }
  // The screen that counts: the one kept when the script ran out, else the machine's now.
  DisplayView display(const Pc& pc) const;
  std::vector<std::string> screen_text(const Pc& pc) const;
  std::vector<std::string> screen_attrs(const Pc& pc) const;
  // With tracing on: the screen before the first step and after every step.
  const std::vector<ScriptScreen>& traced() const { return traced_; }
  // Records the screen after the last step if the program ended before asking again.
  void finish_trace(const Pc& pc);
  const CharacterMap& character_map() const { return map_; }

 private:
  bool offer_input(Pc& pc);
  void give(Pc& pc, const ScriptStep& step);
  void close(Pc& pc);
  void record(const Pc& pc, const std::string& after);
  void check_limits() const;

  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  CharacterMap map_;
  bool trace_;
  std::vector<ScriptScreen> traced_;
  std::size_t tracedSteps_ = 0;  // steps whose screen after has been recorded

  std::uint64_t time_ = 0;
  bool waitActive_ = false;
  std::uint32_t waitUntil_ = 0;
  bool holdingRight_ = false;
  bool exhausted_ = false;
  std::uint32_t exhaustedAt_ = 0;
  bool closed_ = false;
  std::uint32_t closedAt_ = 0;
  std::unique_ptr<DisplaySnapshot> kept_;

  bool speakerOn_ = false;
  int beeps_ = 0;
};

}  // namespace folian
