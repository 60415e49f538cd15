#include "platform/hosts/terminal/escape_decoder.h"

#include <cassert>

#include "platform/hosts/common/character_map.h"
#include "platform/hosts/common/us_keyboard.h"

namespace folian {

namespace {

constexpr std::uint8_t Esc = 0x1B;

// Modifier bits as xterm counts them (its parameter is 1 + these).
constexpr int ModShift = 1;
constexpr int ModAlt = 2;
constexpr int ModCtrl = 4;

enum class Grey : std::uint8_t { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete };

KeyPress grey_key(Grey grey, int modifiers) {
  const bool ctrl = (modifiers & ModCtrl) != 0;
  switch (grey) {
    case Grey::Up:
      return ctrl ? KeyPress{0x8D, 0xE0} : keys::Up;
    case Grey::Down:
      return ctrl ? KeyPress{0x91, 0xE0} : keys::Down;
    case Grey::Left:
      return ctrl ? keys::CtrlLeft : keys::Left;
    case Grey::Right:
      return ctrl ? keys::CtrlRight : keys::Right;
    case Grey::Home:
      return ctrl ? keys::CtrlHome : keys::Home;
    case Grey::End:
      return ctrl ? keys::CtrlEnd : keys::End;
    case Grey::PageUp:
      return ctrl ? keys::CtrlPageUp : keys::PageUp;
    case Grey::PageDown:
      return ctrl ? keys::CtrlPageDown : keys::PageDown;
    case Grey::Insert:
      return keys::Insert;
    case Grey::Delete:
      return keys::Delete;
  }
  return KeyPress{};
}

KeyPress function_key_with(int n, int modifiers) {
  if ((modifiers & ModCtrl) != 0) return keys::ctrl_function_key(n);
  if ((modifiers & ModAlt) != 0) return keys::alt_function_key(n);
  if ((modifiers & ModShift) != 0) return keys::shift_function_key(n);
  return keys::function_key(n);
}

// The letter that ends CSI and SS3 sequences of cursor and function keys.
bool letter_key(std::uint8_t final, int modifiers, KeyPress& key) {
  switch (final) {
    case 'A':
      key = grey_key(Grey::Up, modifiers);
      return true;
    case 'B':
      key = grey_key(Grey::Down, modifiers);
      return true;
    case 'C':
      key = grey_key(Grey::Right, modifiers);
      return true;
    case 'D':
      key = grey_key(Grey::Left, modifiers);
      return true;
    case 'H':
      key = grey_key(Grey::Home, modifiers);
      return true;
    case 'F':
      key = grey_key(Grey::End, modifiers);
      return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      key = function_key_with(final - 'P' + 1, modifiers);
      return true;
    default:
      return false;
  }
}

// SS3 forms of rxvt's Ctrl arrows and of the keypad in application mode.
bool ss3_keypad_key(std::uint8_t final, KeyPress& key) {
  static constexpr std::uint8_t DigitScans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (final >= 'p' && final <= 'y') {
    key = KeyPress{DigitScans[final - 'p'], static_cast<std::uint8_t>('0' + final - 'p')};
    return true;
  }
  switch (final) {
    case 'a':
      key = grey_key(Grey::Up, ModCtrl);
      return true;
    case 'b':
      key = grey_key(Grey::Down, ModCtrl);
      return true;
    case 'c':
      key = keys::CtrlRight;
      return true;
    case 'd':
      key = keys::CtrlLeft;
      return true;
    case 'M':
      key = keys::KeypadEnter;
      return true;
    case 'j':
      key = KeyPress{0x37, '*'};
      return true;
    case 'k':
      key = KeyPress{0x4E, '+'};
      return true;
    case 'm':
      key = KeyPress{0x4A, '-'};
      return true;
    case 'n':
      key = KeyPress{0x53, '.'};
      return true;
    case 'o':
      key = KeyPress{0xE0, '/'};
      return true;
    default:
      return false;
  }
}

// The number before '~' (xterm, tmux, rxvt, the Linux console). rxvt and the
// Linux console send Shift+F1-F10 as 23-34; xterm's F11 and F12 share 23 and 24,
// and the reader has no use for those, so 23 and 24 are Shift+F1 and F2.
bool tilde_key(int number, int modifiers, KeyPress& key) {
  switch (number) {
    case 1:
    case 7:
      key = grey_key(Grey::Home, modifiers);
      return true;
    case 2:
      key = grey_key(Grey::Insert, modifiers);
      return true;
    case 3:
      key = grey_key(Grey::Delete, modifiers);
      return true;
    case 4:
    case 8:
      key = grey_key(Grey::End, modifiers);
      return true;
    case 5:
      key = grey_key(Grey::PageUp, modifiers);
      return true;
    case 6:
      key = grey_key(Grey::PageDown, modifiers);
      return true;
    default:
      break;
  }
  static constexpr int FunctionNumbers[10] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
  static constexpr int ShiftFunctionNumbers[10] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (int n = 0; n < 10; ++n) {
    if (number == FunctionNumbers[n]) {
      key = function_key_with(n + 1, modifiers);
      return true;
    }
    if (number == ShiftFunctionNumbers[n]) {
      key = function_key_with(n + 1, modifiers | ModShift);
      return true;
    }
  }
  return false;
}

}  // namespace

void EscapeDecoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::Ground:
      ground(byte);
      break;
    case State::Escape:
      escape(byte);
      break;
    case State::Csi:
      csi(byte);
      break;
    case State::CsiBracket:
      // The Linux console's F1-F5: ESC [ [ A ... E.
      if (byte >= 'A' && byte <= 'E') key(keys::function_key(byte - 'A' + 1));
      state_ = State::Ground;
      break;
    case State::Ss3:
      ss3(byte);
      break;
    case State::Utf8:
      utf8(byte);
      break;
  }
}

void EscapeDecoder::ground(std::uint8_t byte) {
  if (byte == Esc) {
    reset_sequence();
    state_ = State::Escape;
  } else if (pasting_ && byte < 0x20) {
    if (byte == 0x0D || byte == 0x0A || byte == 0x09) pastedBreak_ = pastedText_;
  } else if (byte == 0x0D) {
    key(keys::Enter);
  } else if (byte == 0x0A) {
    key(KeyPress{0x1C, 0x0A});  // Ctrl+Enter
  } else if (byte == 0x7F || byte == 0x08) {
    if (!pasting_) key(keys::Backspace);
  } else if (byte < 0x80) {
    if (byte != 0x00 && (byte >= 0x20 || byte <= 0x1A)) character(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    utf8Remaining_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    utf8Value_ = byte & (0x3F >> utf8Remaining_);
    state_ = State::Utf8;
  }
}

// A typed or pasted character: ASCII as its key, anything else as the code the
// book's map shows it with (scan code 0, as the keyboard gives Alt+digits).
void EscapeDecoder::character(char32_t unicode) {
  if (pasting_) {
    if (pastedBreak_) key(keys::Space);
    pastedBreak_ = false;
    pastedText_ = true;
  }
  if (unicode < 0x80) {
    key(key_for_character(static_cast<std::uint8_t>(unicode)));
    return;
  }
  std::uint8_t code = 0;
  const bool found = map_ != nullptr ? map_->code_of(unicode, code) : cp437_code(unicode, code);
  if (found) key(KeyPress{0x00, code});
}

void EscapeDecoder::escape(std::uint8_t byte) {
  if (byte == '[') {
    state_ = State::Csi;
  } else if (byte == 'O') {
    state_ = State::Ss3;
  } else if (byte == Esc) {
    key(keys::Escape);  // the first Escape was a key of its own
    reset_sequence();
    return;
  } else {
    // Alt+key, or an Escape typed just before a key: both keys.
    key(keys::Escape);
    state_ = State::Ground;
    ground(byte);
    return;
  }
  sequence_[sequenceLength_++] = byte;
}

void EscapeDecoder::csi(std::uint8_t byte) {
  if (sequenceLength_ == SequenceBytesMax) {
    // Far too long to be a key: the rest up to its final byte is dropped with it.
    if ((byte >= 0x40 && byte <= 0x7E) || byte < 0x20) state_ = State::Ground;
    return;
  }
  sequence_[sequenceLength_++] = byte;
  if (sequenceLength_ == 2 && byte == '[') {
    state_ = State::CsiBracket;
  } else if (byte >= '0' && byte <= '9') {
    if (!paramStarted_ && paramCount_ < ParamsMax) ++paramCount_;
    paramStarted_ = true;
    int& value = params_[paramCount_ - 1];
    if (value < 10000) value = value * 10 + (byte - '0');
  } else if (byte == ';') {
    if (!paramStarted_ && paramCount_ < ParamsMax) ++paramCount_;  // an empty parameter
    paramStarted_ = false;
  } else if (byte >= 0x3C && byte <= 0x3F) {
    privateMarker_ = byte;
  } else if ((byte >= 0x40 && byte <= 0x7E) || (byte == '$' && paramStarted_)) {
    state_ = State::Ground;  // '$' ends rxvt's Shift forms: ESC [ 2 3 $
    finish_csi(byte);
  } else if (byte < 0x20 || byte > 0x7E) {
    state_ = State::Ground;  // not a sequence after all
  }
}

void EscapeDecoder::ss3(std::uint8_t byte) {
  sequence_[sequenceLength_++] = byte;
  if (byte >= '0' && byte <= '9' && sequenceLength_ < 4) {
    // Some terminals put the modifier before the letter: ESC O 2 P.
    params_[1] = params_[1] * 10 + (byte - '0');
    paramCount_ = 2;
    return;
  }
  state_ = State::Ground;
  KeyPress found;
  if (letter_key(byte, param(1, 1) - 1, found) || ss3_keypad_key(byte, found)) key(found);
}

void EscapeDecoder::utf8(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    state_ = State::Ground;
    ground(byte);
    return;
  }
  utf8Value_ = utf8Value_ << 6 | (byte & 0x3F);
  if (--utf8Remaining_ > 0) return;
  state_ = State::Ground;
  character(utf8Value_);
}

void EscapeDecoder::finish_csi(std::uint8_t final) {
  if (privateMarker_ == '<' && (final == 'M' || final == 'm')) {
    finish_mouse(final == 'M');
    return;
  }
  if (privateMarker_ != 0) return;  // replies and reports the reader never asked for
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    finish_tilde(final);
    return;
  }
  if (final == 'Z') {
    key(keys::ShiftTab);
    return;
  }
  if (final >= 'a' && final <= 'd') {  // rxvt's Shift+arrows
    finish_letter(static_cast<std::uint8_t>(final - 'a' + 'A'), ModShift);
    return;
  }
  finish_letter(final, param(1, 1) - 1);
}

void EscapeDecoder::finish_tilde(std::uint8_t final) {
  int modifiers = param(1, 1) - 1;
  if (final == '$') modifiers |= ModShift;  // rxvt
  if (final == '^') modifiers |= ModCtrl;
  if (final == '@') modifiers |= ModCtrl | ModShift;
  if (final == '~' && (param(0, 0) == 200 || param(0, 0) == 201)) {
    // The markers around a bracketed paste.
    pasting_ = param(0, 0) == 200;
    pastedText_ = false;
    pastedBreak_ = false;
    return;
  }
  KeyPress found;
  if (tilde_key(param(0, 0), modifiers, found)) key(found);
}

void EscapeDecoder::finish_letter(std::uint8_t final, int modifiers) {
  KeyPress found;
  if (letter_key(final, modifiers, found)) key(found);
}

void EscapeDecoder::finish_mouse(bool press) {
  const int code = param(0, 0) & ~(4 | 8 | 16);  // with Shift, Alt or Ctrl alike
  if ((code & (32 | 128)) != 0) return;          // motion: the reader takes no part
  if ((code & 64) != 0) {
    // The wheel turned a notch: 64 away from the reader, 65 towards (66 and 67 sideways).
    if (press && (code & 3) < 2) {
      push(TerminalInput{TerminalInput::Kind::Wheel, (code & 1) != 0 ? keys::Down : keys::Up, 0, 0});
    }
    return;
  }
  const int button = code & 3;
  if (button != 0 && button != 2) return;  // the middle button is not the driver's concern
  const bool left = button == 0;
  const std::uint16_t bit = left ? 0x01 : 0x02;
  std::uint16_t events = 0;
  if (press) {
    events = left ? 0x02 : 0x08;
    mouseButtons_ |= bit;
  } else {
    events = left ? 0x04 : 0x10;
    mouseButtons_ &= static_cast<std::uint16_t>(~bit);
  }
  push(TerminalInput{TerminalInput::Kind::Mouse, KeyPress{}, events, mouseButtons_});
}

void EscapeDecoder::timeout() {
  if (state_ == State::Escape) {
    key(keys::Escape);
    state_ = State::Ground;
  } else if (state_ != State::Ground) {
    abandon();
  }
}

// A sequence cut short by silence: the Escape was a key, and what followed it
// was typed after it.
void EscapeDecoder::abandon() {
  const std::array<std::uint8_t, SequenceBytesMax> bytes = sequence_;
  const std::size_t length = sequenceLength_;
  const bool wasUtf8 = state_ == State::Utf8;
  state_ = State::Ground;
  if (wasUtf8) return;
  key(keys::Escape);
  for (std::size_t i = 0; i < length; ++i) ground(bytes[i]);
}

void EscapeDecoder::key(KeyPress pressed) {
  // An Escape byte inside pasted text is not the reader pressing Escape.
  if (pasting_ && pressed == keys::Escape) return;
  push(TerminalInput{TerminalInput::Kind::Key, pressed, 0, 0});
}

void EscapeDecoder::push(const TerminalInput& input) {
  // The host feeds bytes only while there is room for what they can give.
  assert(queueCount_ < queue_.size());
  if (queueCount_ == queue_.size()) return;
  queue_[(queueHead_ + queueCount_++) % queue_.size()] = input;
}

bool EscapeDecoder::take(TerminalInput& input) {
  if (queueCount_ == 0) return false;
  input = queue_[queueHead_];
  queueHead_ = (queueHead_ + 1) % queue_.size();
  --queueCount_;
  return true;
}

void EscapeDecoder::reset_sequence() {
  sequenceLength_ = 0;
  params_.fill(0);
  paramCount_ = 0;
  paramStarted_ = false;
  privateMarker_ = 0;
}

int EscapeDecoder::param(std::size_t index, int absent) const {
  if (index >= paramCount_ || params_[index] == 0) return absent;
  return params_[index];
}

}  // namespace folian
