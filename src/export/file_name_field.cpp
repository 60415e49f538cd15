/*
 * Keeps a 22-place file name: base at places 0-17, a dot at 18, extension at 19-21, with an edit
 * place that the keys move, overwrite at and blank from. Each part stays characters first and
 * spaces after. file_system_name turns the places into a path, and step_number advances the
 * extension's last character for the numbering.
 */
#include "export/file_name_field.h"

#include <algorithm>
#include <cstring>

#include "ui/scan_codes.h"

namespace folian {

FileNameField::FileNameField() {
  // The base COPIED padded to 18 places, then the dot and the extension 001.
  set_text("COPIED            .001");
}

void FileNameField::set_text(const char* text) {
  // Reads exactly 22 characters and needs no terminator; the edit place goes back to the start.
  for (int i = 0; i < FileNamePlaces; ++i) places_[static_cast<std::size_t>(i)] = text[i];
  place_ = 0;
}

// One place left (over the dot), then on over the spaces before it, so that
// from the extension the place lands just after the base name's last character.
void FileNameField::move_left() {
  if (place_ == 0) return;
  --place_;
  // From 19 with base COPIED: 18 is the dot, so the place becomes 17, then it moves back over the
  // blanks to 6, just after the D.
  if (place_ == FileNameDotPlace) --place_;
  while (place_ > 0 && places_[static_cast<std::size_t>(place_ - 1)] == ' ') --place_;
}

void FileNameField::move_right() {
  if (place_ == FileNamePlaces - 1) return;
  if (places_[static_cast<std::size_t>(place_)] == ' ') {
    // The place never passes a blank: in the base it jumps to the extension, and in the extension
    // it stays.
    if (in_base(place_)) place_ = FileNameExtensionPlace;
    return;
  }
  ++place_;
  if (place_ == FileNameDotPlace) place_ = FileNameExtensionPlace;
}

void FileNameField::delete_at() {
  const int end = part_end(place_);
  for (int i = place_; i + 1 < end; ++i)
    places_[static_cast<std::size_t>(i)] = places_[static_cast<std::size_t>(i + 1)];
  // Only the place's own part shifts left, so deleting in the base never pulls in the extension.
  places_[static_cast<std::size_t>(end - 1)] = ' ';
}

void FileNameField::blank_rest() {
  const int end = part_end(place_);
  for (int i = place_; i < end; ++i) places_[static_cast<std::size_t>(i)] = ' ';
  if (in_base(place_)) place_ = FileNameExtensionPlace;
}

bool FileNameField::type(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const bool allowed = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ':' || c == '\\';
  if (!allowed) return false;
  places_[static_cast<std::size_t>(place_)] = c;
  // Typing at place 17 moves the place to 18, which is the dot, and so on to 19.
  move_right();
  return true;
}

bool FileNameField::edit(KeyPress key) {
  switch (key.scan) {
    case scan::Left:
      move_left();
      return true;
    case scan::Right:
      move_right();
      return true;
    case scan::Home:
      place_ = 0;
      return true;
    case scan::End:
      place_ = FileNamePlaces - 1;
      // End stops just after the extension's last character and never below 19: extension 001
      // stays at 21, and 1 followed by blanks ends at 20.
      while (place_ > FileNameExtensionPlace && places_[static_cast<std::size_t>(place_ - 1)] == ' ')
        --place_;
      return true;
    case scan::Del:
      delete_at();
      return true;
    case scan::Backspace:
      if (place_ == 0) return true;
      move_left();
      delete_at();
      return true;
    default:
      break;
  }
  if (key.ch == '.') {
    place_ = FileNameExtensionPlace;
    return true;
  }
  if (key.ch == ' ') {
    blank_rest();
    return true;
  }
  return type(static_cast<char>(key.ch));
}

bool FileNameField::file_system_name(std::array<char, FileSystemNameMax>& out) const {
  std::size_t n = 0;
  int baseEnd = FileNameBasePlaces;
  while (baseEnd > 0 && places_[static_cast<std::size_t>(baseEnd - 1)] == ' ') --baseEnd;
  if (baseEnd == 0 || places_[static_cast<std::size_t>(baseEnd - 1)] == '\\') {
    out[0] = '\0';
    return false;
  }
  for (int i = 0; i < baseEnd; ++i) {
    const char c = places_[static_cast<std::size_t>(i)];
    // COPIED with extension 001 gives COPIED.001, and C:\DOCS\A gives C:/DOCS/A. The longest
    // result, 18 + 1 + 3 characters plus the zero, fills all 23 places.
    out[n++] = c == '\\' ? '/' : c;
  }
  const int last = last_extension_place();
  if (last >= 0) {
    out[n++] = '.';
    for (int i = FileNameExtensionPlace; i <= last; ++i) out[n++] = places_[static_cast<std::size_t>(i)];
  }
  out[n] = '\0';
  return true;
}

int FileNameField::last_extension_place() const {
  for (int i = FileNamePlaces - 1; i >= FileNameExtensionPlace; --i)
    if (places_[static_cast<std::size_t>(i)] != ' ') return i;
  return -1;
}

bool FileNameField::step_number() {
  const int last = last_extension_place();
  if (last < 0) return false;
  char& c = places_[static_cast<std::size_t>(last)];
  if (c >= '0' && c <= '8') {
    ++c;
  } else if (c == '9' || c == ':') {
    c = 'A';
  } else if (c >= 'A' && c <= 'Y') {
    ++c;
  } else {
    return false;
  }
  return true;
}

}  // namespace folian
