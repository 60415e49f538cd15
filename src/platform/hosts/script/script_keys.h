// The key names of a script: what the scripted host gives the machine, step by step.
//
//   PgUp PgDn Up Down Left Right Home End Ins Del Enter Esc Tab Space BS
//   F1..F12 S-F1..S-F12 C-Left C-Right C-Home C-End KP-Enter C-a..C-z
//   a single character (its key on a US keyboard), "text" (one key a character)
//   click, rclick, rhold:N (right button held N ticks), wait:N (N ticks pass)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace folian {

enum class ScriptStepKind : std::uint8_t { Key, LeftClick, RightClick, RightHold, Wait };

struct ScriptStep {
  ScriptStepKind kind = ScriptStepKind::Key;
  KeyPress key{};           // Key
  std::uint32_t ticks = 0;  // RightHold, Wait
  std::string name;         // the word of the script it came from
};

// Appends the steps of one word; false with a message for a name it does not know.
bool parse_script_key(const std::string& word, std::vector<ScriptStep>& steps, std::string& error);
bool parse_script_keys(const std::vector<std::string>& words, std::vector<ScriptStep>& steps,
                       std::string& error);

}  // namespace folian
