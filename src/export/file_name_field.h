// The copy command's file name: 18 places of base name (which may hold a
// drive and a path), a dot, 3 places of extension. Each part holds its
// characters first and then only spaces; the editing keys keep it so and
// always overwrite. The numbering steps the extension's last character to
// propose the next free name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

namespace folian {

inline constexpr int FileNameBasePlaces = 18;
inline constexpr int FileNameDotPlace = 18;
inline constexpr int FileNameExtensionPlace = 19;
inline constexpr int FileNamePlaces = 22;
// The name handed to the file system: base and extension without their
// trailing spaces, joined by the dot, ended by a zero.
inline constexpr std::size_t FileSystemNameMax = FileNamePlaces + 1;

class FileNameField {
 public:
  FileNameField();

  // One editing key; false when the key is not an editing key (a beep).
  bool edit(KeyPress key);
  void begin_edit() { place_ = 0; }

  const std::array<char, FileNamePlaces>& places() const { return places_; }
  int edit_place() const { return place_; }
  void set_text(const char* text);  // 22 characters, for tests and start-up

  // The name as the file system gets it; a backslash of the field separates
  // the folders of a path. False (and an empty name) when the base names no
  // file: all blanks, or a folder ending in a backslash. Such a name would
  // make a hidden file of the bare extension (".001"), which no one asked for.
  bool file_system_name(std::array<char, FileSystemNameMax>& out) const;

  // The place of the extension's last character, or -1 when it is empty.
  int last_extension_place() const;
  // Steps the extension's last character: 0-8 to the next digit, 9 and colon
  // to A, A-Y to the next letter. False when it stays (Z, backslash, none).
  bool step_number();

 private:
  static bool in_base(int place) { return place < FileNameBasePlaces; }
  int part_end(int place) const { return in_base(place) ? FileNameBasePlaces : FileNamePlaces; }
  void move_left();
  void move_right();
  void delete_at();
  void blank_rest();
  bool type(char c);

  std::array<char, FileNamePlaces> places_{};
  int place_ = 0;
};

}  // namespace folian
