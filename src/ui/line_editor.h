// The one-line editor of the find and bookmark dialogs: insert and overwrite
// modes, word moves, and two-keystroke composition of accented letters. It
// reads the keyboard only (the mouse has no effect) and writes characters only
// into the field's cells, which the dialog has painted.
#pragma once

#include <cstdint>

namespace folian {

class Screen;
class Input;

struct EditField {
  std::uint8_t* text = nullptr;  // capacity characters of the book's font
  int capacity = 0;              // N; the field uses N + 1 cells
  int length = 0;                // L, 0 <= L <= N; places L to N - 1 hold spaces
  int row = 0;                   // the field's first cell
  int column = 0;
  // A first keystroke that types a character clears the offered text first.
  bool firstKeyReplaces = false;
};

enum class EditOutcome : std::uint8_t {
  Accepted,        // Enter
  AcceptedByDown,  // Down: the find dialog then searches on from the current page
  Cancelled,       // Escape; the text stays as edited
};

// Edits the field until Enter, Down or Escape; `field.text` and `field.length`
// hold the text as edited in every outcome. The cursor is hidden on return.
EditOutcome edit_line(Screen& screen, Input& input, EditField& field);

}  // namespace folian
