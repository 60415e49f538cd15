// The reader's settings as one block: the two margins, the continuous-reading
// speed, the notes mode and the colour table. The configuration file stores the
// block's 29 bytes as they are encoded here, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "folian_limits.h"
#include "settings/colour_tables.h"

namespace folian {

inline constexpr std::size_t SettingsBlockBytes = 29;
inline constexpr std::uint8_t MarginBuiltIn = 12;
inline constexpr std::uint16_t ScrollSpeedBuiltIn = 4;
inline constexpr std::uint16_t ScrollSpeedMax = 9;
inline constexpr std::uint8_t NotesModeBuiltIn = 1;
inline constexpr std::uint8_t NotesModeMax = 2;

struct SettingsBlock {
  std::uint8_t leftMargin = MarginBuiltIn;         // columns, 0..19
  std::uint8_t rightMargin = MarginBuiltIn;        // columns, 0..19
  std::uint16_t scrollSpeed = ScrollSpeedBuiltIn;  // 0..9
  std::uint8_t notesMode = NotesModeBuiltIn;       // 0, 1, 2
  ColourTable colours = built_in_preset(0);
  friend bool operator==(const SettingsBlock&, const SettingsBlock&) = default;
};

// The built-in settings of a reader whose colour tables are `tables`.
SettingsBlock built_in_settings(const ColourTables& tables);

// The block's bytes in memory order: left margin, right margin, speed (low
// byte first), notes mode, the 24 colour bytes.
void encode_settings(const SettingsBlock& settings, std::uint8_t (&bytes)[SettingsBlockBytes]);
void decode_settings(const std::uint8_t (&bytes)[SettingsBlockBytes], SettingsBlock& settings);

// Which fields were out of range and went back to their built-in values.
struct SettingsRepair {
  bool leftMargin = false;
  bool rightMargin = false;
  bool scrollSpeed = false;
  bool notesMode = false;
  std::uint8_t colourBytes = 0;
  bool any() const { return leftMargin || rightMargin || scrollSpeed || notesMode || colourBytes != 0; }
};

// A value the reader could never have set (a damaged file) would reach the
// layout as a column count or a table index; each such field takes its
// built-in value instead, and a colour component above 63 takes the built-in
// component of the same slot.
SettingsRepair repair_settings(SettingsBlock& settings, const SettingsBlock& builtIn);

}  // namespace folian
