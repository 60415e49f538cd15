#include "ui/line_editor.h"

#include <cassert>

#include "ui/compose_table.h"
#include "ui/input.h"
#include "ui/scan_codes.h"
#include "ui/screen.h"

namespace folian {

namespace {

constexpr std::uint8_t ExtendedKey = 0xE0;  // the character of the grey keys
constexpr std::uint8_t CtrlV = 0x16;
constexpr std::uint8_t CtrlD = 0x04;
constexpr std::uint8_t FirstTyped = 0x20;
constexpr std::uint8_t PastTyped = 0xB0;

enum class Step : std::uint8_t { Continue, Accepted, AcceptedByDown, Cancelled };

class LineEditor {
 public:
  LineEditor(Screen& screen, Input& input, EditField& field)
      : screen_(screen), input_(input), f_(field), n_(field.capacity) {}

  EditOutcome run();

 private:
  Step on_key(KeyPress key);
  void on_character(KeyPress key);
  void type(std::uint8_t c);
  void remove_at_cursor();
  void word_left();
  void word_right();
  void compose();

  void store(int place, std::uint8_t c) {
    f_.text[place] = c;
    screen_.cell(f_.row, f_.column + place)->ch = c;
  }
  void move_cursor() { screen_.place_cursor(f_.row, f_.column + p_); }

  Screen& screen_;
  Input& input_;
  EditField& f_;
  const int n_;
  int p_ = 0;
  bool insert_ = true;
  int keystrokes_ = 0;
};

EditOutcome LineEditor::run() {
  assert(f_.text != nullptr && n_ >= 0 && f_.length >= 0 && f_.length <= n_);
  assert(f_.column + n_ < ScreenColumns);
  screen_.set_cursor_shape(CursorShape::Hidden);
  for (int i = f_.length; i < n_; ++i) f_.text[i] = ' ';
  Screen::put_text(screen_.cell(f_.row, f_.column), reinterpret_cast<const char*>(f_.text), f_.length);
  p_ = f_.length;
  move_cursor();
  screen_.set_cursor_shape(CursorShape::Block);
  for (;;) {
    const KeyPress key = input_.read_keyboard_only();
    ++keystrokes_;
    const Step step = on_key(key);
    if (step == Step::Continue) continue;
    screen_.set_cursor_shape(CursorShape::Hidden);
    if (step == Step::Accepted) return EditOutcome::Accepted;
    if (step == Step::AcceptedByDown) return EditOutcome::AcceptedByDown;
    return EditOutcome::Cancelled;
  }
}

// The editing keys go by scan code alone, so the keypad's cursor keys act the
// same with Num Lock on; everything else goes by its character.
Step LineEditor::on_key(KeyPress key) {
  switch (key.scan) {
    case scan::Esc:
      return Step::Cancelled;
    case scan::Enter:
      return Step::Accepted;
    case scan::Down:
      return Step::AcceptedByDown;
    case scan::Left:
      if (p_ > 0) --p_;
      break;
    case scan::Right:
      if (p_ < f_.length) ++p_;
      break;
    case scan::Backspace:
      if (p_ > 0) {
        --p_;
        remove_at_cursor();
      }
      break;
    case scan::Ins:
      insert_ = !insert_;
      screen_.set_cursor_shape(insert_ ? CursorShape::Block : CursorShape::Underline);
      break;
    case scan::End:
      p_ = f_.length;
      break;
    case scan::Home:
      p_ = 0;
      break;
    case scan::Del:
      if (p_ < f_.length) remove_at_cursor();
      break;
    default:
      on_character(key);
      break;
  }
  move_cursor();
  return Step::Continue;
}

void LineEditor::on_character(KeyPress key) {
  if (key.ch == ExtendedKey) {
    if (key.scan == scan::CtrlLeft) {
      word_left();
    } else if (key.scan == scan::CtrlRight) {
      word_right();
    } else {
      input_.beep();
    }
  } else if (key.ch == CtrlV || key.ch == CtrlD) {
    compose();
  } else if (key.ch < FirstTyped || key.ch >= PastTyped) {
    input_.beep();
  } else {
    type(key.ch);
  }
}

void LineEditor::type(std::uint8_t c) {
  if (f_.firstKeyReplaces && keystrokes_ == 1) {
    for (int i = 0; i < n_; ++i) store(i, ' ');
    f_.length = 0;
    p_ = 0;
  }
  if (f_.length == n_ && p_ == n_) return;  // a full field takes nothing at its end
  if (insert_) {
    // With a full field the last character moves out and is lost.
    for (int i = f_.length - 1; i >= p_; --i) {
      if (i + 1 < n_) store(i + 1, f_.text[i]);
    }
    store(p_, c);
    if (f_.length < n_) ++f_.length;
  } else {
    const bool appending = p_ == f_.length;
    store(p_, c);
    if (appending && f_.length < n_) ++f_.length;
  }
  if (p_ < n_) ++p_;
}

void LineEditor::remove_at_cursor() {
  for (int i = p_ + 1; i < f_.length; ++i) store(i - 1, f_.text[i]);
  store(f_.length - 1, ' ');
  --f_.length;
}

// To the start of the word the cursor is in, or of the word before when it
// stands at a word's start.
void LineEditor::word_left() {
  if (p_ == 0) return;
  --p_;
  while (p_ > 0 && f_.text[p_ - 1] != ' ') --p_;
}

// To the start of the next word, or to the end of the text.
void LineEditor::word_right() {
  if (p_ == f_.length) return;
  ++p_;
  while (p_ < f_.length && f_.text[p_ - 1] != ' ') ++p_;
}

// The two keystrokes after Ctrl+V or Ctrl+D make one character; the result is
// typed whatever its code, as the table holds only the font's own letters.
void LineEditor::compose() {
  const KeyPress first = input_.read_keyboard_only();
  if (!compose_group_exists(first.ch)) {
    input_.beep();
    return;
  }
  const KeyPress second = input_.read_keyboard_only();
  std::uint8_t result = 0;
  if (!compose_character(first.ch, second.ch, result)) {
    input_.beep();
    return;
  }
  type(result);
}

}  // namespace

EditOutcome edit_line(Screen& screen, Input& input, EditField& field) {
  return LineEditor(screen, input, field).run();
}

}  // namespace folian
