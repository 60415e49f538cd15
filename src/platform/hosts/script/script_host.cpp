/*
 * Runs a program from a script of key, click, hold and wait steps, all in virtual time. It gives
 * one step only once the program has taken every queued key and any wait has passed. Once the
 * steps run out, it waits GraceTicks, keeps a snapshot of the display and asks the machine to
 * close. With tracing on, the screen is recorded before each step is given.
 */
#include "platform/hosts/script/script_host.h"

#include "platform/hosts/common/screen_text.h"

namespace folian {

namespace {

using mouse::LeftDown;
using mouse::LeftPressed;
using mouse::LeftReleased;
using mouse::RightDown;
using mouse::RightPressed;
using mouse::RightReleased;

std::vector<ScriptStep> parsed(const std::vector<std::string>& keys) {
  std::vector<ScriptStep> steps;
  std::string error;
  // A malformed script makes the constructor throw std::invalid_argument with the parser's
  // message.
  if (!parse_script_keys(keys, steps, error)) throw std::invalid_argument(error);
  return steps;
}

}  // namespace

ScriptHost::ScriptHost(std::vector<ScriptStep> steps, CharacterMap map, bool trace)
    : steps_(std::move(steps)), map_(map), trace_(trace) {}

ScriptHost::ScriptHost(const std::vector<std::string>& keys, CharacterMap map, bool trace)
    : ScriptHost(parsed(keys), map, trace) {}

ScriptHost::~ScriptHost() = default;

void ScriptHost::idle(Pc& pc) {
  check_limits();
  if (offer_input(pc)) return;
  // With no input given, time moves up to the next whole tick. With 10 units a tick, 25 becomes 30
  // and 30 becomes 40, so time always advances.
  time_ = (time_ / TickUnits + 1) * TickUnits;
}

void ScriptHost::wait_retrace(Pc& pc) {
  check_limits();
  // Input is offered only after time has moved to the next frame boundary, so waits count the
  // frames that pass.
  time_ = (time_ / FrameUnits + 1) * FrameUnits;
  offer_input(pc);
}

void ScriptHost::speaker_changed(Pc& pc) {
  // The speaker is on only when both low gate bits are set and timer 2 has a nonzero divisor. A
  // beep is counted at each change from off to on.
  const bool on = (pc.speaker_gate() & 0x03) == 0x03 && pc.timer2_divisor() != 0;
  if (on && !speakerOn_) ++beeps_;
  speakerOn_ = on;
}

// Gives the next step when the program has read everything given so far.
// Returns true when something was given (or the machine was closed).
bool ScriptHost::offer_input(Pc& pc) {
  // Holding back while keys remain queued hands steps to the program one at a time.
  if (closed_ || pc.keys_queued() > 0) return false;
  if (waitActive_) {
    if (ticks() < waitUntil_) return false;
    waitActive_ = false;
    // A right hold ends with its release once its wait is over, and that release is this turn's
    // input.
    if (holdingRight_) {
      holdingRight_ = false;
      pc.mouse_event(RightReleased, 0);
      return true;
    }
  }
  if (next_ < steps_.size()) {
    // The screen recorded here is the one the previous step left; the first record has an empty
    // name.
    if (trace_) record(pc, next_ == 0 ? std::string() : steps_[next_ - 1].name);
    tracedSteps_ = next_;
    give(pc, steps_[next_++]);
    return true;
  }
  if (!exhausted_) {
    exhausted_ = true;
    exhaustedAt_ = ticks();
    finish_trace(pc);
  }
  // Until the grace period has passed, the program may still act on the last step.
  if (ticks() - exhaustedAt_ < GraceTicks) return false;
  close(pc);
  return true;
}

void ScriptHost::give(Pc& pc, const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStepKind::Key:
      pc.push_key(step.key);
      break;
    case ScriptStepKind::LeftClick:
      pc.mouse_event(LeftPressed, LeftDown);
      pc.mouse_event(LeftReleased, 0);
      break;
    case ScriptStepKind::RightClick:
      pc.mouse_event(RightPressed, RightDown);
      pc.mouse_event(RightReleased, 0);
      break;
    case ScriptStepKind::RightHold:
      pc.mouse_event(RightPressed, RightDown);
      holdingRight_ = true;
      waitActive_ = true;
      waitUntil_ = ticks() + step.ticks;
      break;
    case ScriptStepKind::Wait:
      waitActive_ = true;
      waitUntil_ = ticks() + step.ticks;
      break;
  }
}

void ScriptHost::close(Pc& pc) {
  // The snapshot is kept so that screen_text and screen_attrs report the screen as it was at
  // close, not whatever the program draws while ending.
  kept_ = DisplaySnapshot::of(pc);
  closed_ = true;
  closedAt_ = ticks();
  pc.request_close();
}

void ScriptHost::finish_trace(const Pc& pc) {
  if (!trace_ || steps_.empty() || tracedSteps_ >= steps_.size()) return;
  if (next_ < steps_.size()) return;  // steps remain: their screens come as they are given
  record(pc, steps_.back().name);
  tracedSteps_ = steps_.size();
}

void ScriptHost::record(const Pc& pc, const std::string& after) {
  const DisplayView view = DisplayView::of(pc);
  traced_.push_back(ScriptScreen{after, folian::screen_text(view, map_), folian::screen_attrs(view)});
}

void ScriptHost::check_limits() const {
  if (closed_ && static_cast<std::uint32_t>(time_ / TickUnits) - closedAt_ > ClosingTicksMax) {
    throw ScriptStuck("the program did not end after its script ran out");
  }
  if (static_cast<std::uint32_t>(time_ / TickUnits) > TicksMax)
    throw ScriptStuck("the program ran too long in virtual time");
}

DisplayView ScriptHost::display(const Pc& pc) const {
  // Before close, the live machine is read.
  return kept_ ? kept_->view() : DisplayView::of(pc);
}

std::vector<std::string> ScriptHost::screen_text(const Pc& pc) const {
  return folian::screen_text(display(pc), map_);
}

std::vector<std::string> ScriptHost::screen_attrs(const Pc& pc) const {
  return folian::screen_attrs(display(pc));
}

}  // namespace folian
