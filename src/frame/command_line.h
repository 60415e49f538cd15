// The one command-line switch: m or g (after an optional '/' or '-') for grey mode.
#pragma once

#include <cstddef>

namespace folian {

enum class CommandSwitch { None, Grey, Bad };

// Reads a command tail as the operating system passes it: the characters,
// ended by a carriage return (or by `length`).
CommandSwitch parse_command_tail(const char* tail, std::size_t length);

}  // namespace folian
