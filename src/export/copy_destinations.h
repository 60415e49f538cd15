// Where copies go, kept for the whole run: the printer's name, the file name
// with its numbering and the destination chosen last.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "export/file_name_field.h"

namespace folian {

enum class CopyTarget : std::uint8_t { Printer, File };

// The printer names as the menu shows them (four cells) and as the device is
// opened; LPT1 is the first one offered.
inline constexpr std::array<std::string_view, 5> PrinterNames = {"PRN ", "LPT1", "LPT2", "LPT3", "LPT4"};
inline constexpr int PrinterNameCount = static_cast<int>(PrinterNames.size());

struct CopyDestinations {
  int printer = 1;  // index into PrinterNames
  FileNameField fileName;
  CopyTarget target = CopyTarget::Printer;
};

}  // namespace folian
