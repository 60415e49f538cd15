/*
 * Converts the settings block to and from its 29 stored bytes, and puts out-of-range values back
 * to the built-in ones. Decoding copies the bytes unchecked; the range checks are left to
 * repair_settings.
 */
#include "settings/settings_block.h"

namespace folian {

namespace {
constexpr std::size_t LeftMarginOffset = 0;
constexpr std::size_t RightMarginOffset = 1;
constexpr std::size_t ScrollSpeedOffset = 2;
// Offset 3 holds the speed's high byte, so the notes mode comes next at 4.
constexpr std::size_t NotesModeOffset = 4;
constexpr std::size_t ColoursOffset = 5;
// The 24 colour bytes must end exactly at byte 29, or the offsets and the block size would
// disagree.
static_assert(ColoursOffset + ColourTableBytes == SettingsBlockBytes);
}  // namespace

SettingsBlock built_in_settings(const ColourTables& tables) {
  SettingsBlock settings;
  // Only the colours come from the tables; the margins, speed and notes mode keep the struct's
  // defaults.
  settings.colours = tables.initial_table();
  return settings;
}

void encode_settings(const SettingsBlock& settings, std::uint8_t (&bytes)[SettingsBlockBytes]) {
  bytes[LeftMarginOffset] = settings.leftMargin;
  bytes[RightMarginOffset] = settings.rightMargin;
  // Low byte first: a speed of 9 is stored as 0x09, then 0x00.
  bytes[ScrollSpeedOffset] = static_cast<std::uint8_t>(settings.scrollSpeed & 0xFF);
  bytes[ScrollSpeedOffset + 1] = static_cast<std::uint8_t>(settings.scrollSpeed >> 8);
  bytes[NotesModeOffset] = settings.notesMode;
  for (std::size_t i = 0; i < ColourTableBytes; ++i) bytes[ColoursOffset + i] = settings.colours.bytes[i];
}

void decode_settings(const std::uint8_t (&bytes)[SettingsBlockBytes], SettingsBlock& settings) {
  settings.leftMargin = bytes[LeftMarginOffset];
  settings.rightMargin = bytes[RightMarginOffset];
  settings.scrollSpeed =
      static_cast<std::uint16_t>(bytes[ScrollSpeedOffset] | (bytes[ScrollSpeedOffset + 1] << 8));
  settings.notesMode = bytes[NotesModeOffset];
  for (std::size_t i = 0; i < ColourTableBytes; ++i) settings.colours.bytes[i] = bytes[ColoursOffset + i];
}

SettingsRepair repair_settings(SettingsBlock& settings, const SettingsBlock& builtIn) {
  SettingsRepair repair;
  if (settings.leftMargin > MarginMax) {
    settings.leftMargin = builtIn.leftMargin;
    repair.leftMargin = true;
  }
  if (settings.rightMargin > MarginMax) {
    settings.rightMargin = builtIn.rightMargin;
    repair.rightMargin = true;
  }
  if (settings.scrollSpeed > ScrollSpeedMax) {
    settings.scrollSpeed = builtIn.scrollSpeed;
    repair.scrollSpeed = true;
  }
  if (settings.notesMode > NotesModeMax) {
    settings.notesMode = builtIn.notesMode;
    repair.notesMode = true;
  }
  // Each component is checked on its own, so one bad byte leaves the rest of the table as it was
  // read; colourBytes counts the bytes that were replaced.
  for (std::size_t i = 0; i < ColourTableBytes; ++i) {
    if (settings.colours.bytes[i] > ColourComponentMax) {
      settings.colours.bytes[i] = builtIn.colours.bytes[i];
      ++repair.colourBytes;
    }
  }
  return repair;
}

}  // namespace folian
