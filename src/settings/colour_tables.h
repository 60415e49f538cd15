// The colours of the reading page: the colour table of palette slots 7 to 14,
// the six colour roles that live in it, the ten built-in presets and the
// interface colours of the dialogs and the title screen.
//
// Every reader holds its own `ColourTables`: grey mode rewrites the presets and
// interface colours once at start-up, so they cannot be shared constants.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

namespace folian {

inline constexpr std::uint8_t ColourTableFirstSlot = 7;
inline constexpr std::size_t ColourTableSlots = 8;  // slots 7 to 14
inline constexpr std::size_t ColourTableBytes = ColourTableSlots * 3;
inline constexpr std::uint8_t ColourComponentMax = 63;
inline constexpr std::size_t ColourPresetCount = 10;
inline constexpr std::size_t GreyPresetCount = 2;

// Red, green, blue of slots 7 to 14, three bytes a slot, as the configuration
// file stores it.
struct ColourTable {
  std::array<std::uint8_t, ColourTableBytes> bytes{};

  // index 0..7 stands for slot 7..14.
  Rgb6 slot_colour(std::size_t index) const;
  void set_slot_colour(std::size_t index, Rgb6 colour);
  friend bool operator==(const ColourTable&, const ColourTable&) = default;
};

// The six roles in the colours dialog's order.
enum class ColourRole : std::uint8_t { Text, Italics, Poetry, Quotations, Notes, Background };
inline constexpr std::size_t ColourRoleCount = 6;

struct ColourRoleInfo {
  const char* name;
  std::uint8_t nameLength;
  std::uint8_t hotKey;     // scan code of the name's first letter
  std::uint8_t dialogRow;  // screen row of the role in the colours dialog
  std::uint8_t slot;       // palette slot
  std::uint8_t offset;     // where its red byte lies in a ColourTable
};
const ColourRoleInfo& colour_role_info(ColourRole role);

// Slots 1 to 6 and 15, as the title screen wants them, and the two slots that
// change when the title screen is left.
struct InterfaceColours {
  std::array<Rgb6, 6> slots1To6{};
  Rgb6 slot15{};
  Rgb6 slot2AfterTitle{};
  Rgb6 slot5AfterTitle{};
};

// Preset `index` (0..9) as the program is built, before any grey replacement.
ColourTable built_in_preset(std::size_t index);

class ColourTables {
 public:
  ColourTables();

  // Grey mode, once at start-up and before the configuration is read: the
  // presets, the interface colours and the colour table in use get their grey
  // versions.
  void switch_to_grey(ColourTable& inUse);

  bool grey() const { return grey_; }
  // Presets the colours dialog offers: all ten, or only 0 and 1 in grey mode.
  std::size_t presets_offered() const { return grey_ ? GreyPresetCount : ColourPresetCount; }
  const ColourTable& preset(std::size_t index) const { return presets_[index]; }
  // The colour table a reader starts with: preset 0 (grey version in grey mode).
  const ColourTable& initial_table() const { return presets_[0]; }
  const InterfaceColours& interface_colours() const { return interface_; }

 private:
  std::array<ColourTable, ColourPresetCount> presets_{};
  InterfaceColours interface_{};
  bool grey_ = false;
};

}  // namespace folian
