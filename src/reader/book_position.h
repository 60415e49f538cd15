// The record of a reading position, and the pair of saved positions behind Tab.
#pragma once

#include <array>
#include <cstdint>

#include "layout/text_position.h"

namespace folian {

// A text position with the notes mode and the two margins in force there.
struct BookPosition {
  TextPosition text{0, 0, LayoutFlags::CapitaliseNext, 0};
  std::uint8_t notesMode = 0;
  std::uint8_t leftMargin = 0;
  std::uint8_t rightMargin = 0;
  bool filled() const { return text.tokenNumber != 0; }  // token 0: never filled
};

// Two records and two references to them: remembering stores into the save
// slot and then exchanges the references, so the return slot always names the
// position remembered last.
class PositionMemory {
 public:
  BookPosition& save_slot() { return records_[saveSlot_]; }
  BookPosition& return_slot() { return records_[returnSlot_]; }
  void exchange() { std::swap(saveSlot_, returnSlot_); }
  void remember(const BookPosition& current) {
    save_slot() = current;
    exchange();
  }

 private:
  std::array<BookPosition, 2> records_{};
  std::size_t saveSlot_ = 0;
  std::size_t returnSlot_ = 1;
};

}  // namespace folian
