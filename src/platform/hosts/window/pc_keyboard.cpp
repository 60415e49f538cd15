/*
 * Turns SDL key-down, key-up and text-input events into BIOS keystrokes. pc_key_for tries the
 * letter, function, fixed, grey and keypad-digit lookups in that order; each claims only its own
 * keys, so the first claim decides, and a claimed key whose form is None gives nothing.
 * PcKeyboard::key_down sends a keystroke at once, except a plain or shifted key with a printable
 * US character whose keysym differs from it. For such a key it records textPending_ and
 * pendingScan_, and the next text_input sends the character, mapped by book_code, with that scan.
 * Alt with keypad digits builds a code in altCode_, and releasing Alt sends it.
 */
#include "platform/hosts/window/pc_keyboard.h"

#include "platform/hosts/common/us_keyboard.h"

namespace folian {

namespace {

// The all-zero keystroke. is_none tests exactly this, so a table slot holding None makes
// pc_key_for answer false. A slot such as Ctrl+2 with character 0 still counts, because its scan
// is nonzero.
constexpr KeyPress None{};
bool is_none(KeyPress key) {
  return key.scan == 0 && key.ch == 0;
}

// A key whose four forms are fixed: plain, Shift, Ctrl, Alt.
struct FixedKey {
  SDL_Scancode scancode;
  KeyPress plain;
  KeyPress shift;
  KeyPress ctrl;
  KeyPress alt;
};

// fixed_key stops at the first entry with a matching scancode, so each scancode may appear only
// once. Letters, function keys, the grey block and keypad digits are handled elsewhere and must
// not appear here, or the earlier lookup in pc_key_for would shadow or be shadowed.
constexpr FixedKey FixedKeys[] = {
    {SDL_SCANCODE_1, {0x02, '1'}, {0x02, '!'}, None, {0x78, 0}},
    {SDL_SCANCODE_2, {0x03, '2'}, {0x03, '@'}, {0x03, 0x00}, {0x79, 0}},
    {SDL_SCANCODE_3, {0x04, '3'}, {0x04, '#'}, None, {0x7A, 0}},
    {SDL_SCANCODE_4, {0x05, '4'}, {0x05, '$'}, None, {0x7B, 0}},
    {SDL_SCANCODE_5, {0x06, '5'}, {0x06, '%'}, None, {0x7C, 0}},
    {SDL_SCANCODE_6, {0x07, '6'}, {0x07, '^'}, {0x07, 0x1E}, {0x7D, 0}},
    {SDL_SCANCODE_7, {0x08, '7'}, {0x08, '&'}, None, {0x7E, 0}},
    {SDL_SCANCODE_8, {0x09, '8'}, {0x09, '*'}, None, {0x7F, 0}},
    {SDL_SCANCODE_9, {0x0A, '9'}, {0x0A, '('}, None, {0x80, 0}},
    {SDL_SCANCODE_0, {0x0B, '0'}, {0x0B, ')'}, None, {0x81, 0}},
    {SDL_SCANCODE_MINUS, {0x0C, '-'}, {0x0C, '_'}, {0x0C, 0x1F}, {0x82, 0}},
    {SDL_SCANCODE_EQUALS, {0x0D, '='}, {0x0D, '+'}, None, {0x83, 0}},
    {SDL_SCANCODE_LEFTBRACKET, {0x1A, '['}, {0x1A, '{'}, {0x1A, 0x1B}, {0x1A, 0}},
    {SDL_SCANCODE_RIGHTBRACKET, {0x1B, ']'}, {0x1B, '}'}, {0x1B, 0x1D}, {0x1B, 0}},
    {SDL_SCANCODE_SEMICOLON, {0x27, ';'}, {0x27, ':'}, None, {0x27, 0}},
    {SDL_SCANCODE_APOSTROPHE, {0x28, '\''}, {0x28, '"'}, None, {0x28, 0}},
    {SDL_SCANCODE_GRAVE, {0x29, '`'}, {0x29, '~'}, None, {0x29, 0}},
    {SDL_SCANCODE_BACKSLASH, {0x2B, '\\'}, {0x2B, '|'}, {0x2B, 0x1C}, {0x2B, 0}},
    {SDL_SCANCODE_NONUSBACKSLASH, {0x56, '\\'}, {0x56, '|'}, None, None},
    {SDL_SCANCODE_COMMA, {0x33, ','}, {0x33, '<'}, None, {0x33, 0}},
    {SDL_SCANCODE_PERIOD, {0x34, '.'}, {0x34, '>'}, None, {0x34, 0}},
    {SDL_SCANCODE_SLASH, {0x35, '/'}, {0x35, '?'}, None, {0x35, 0}},
    {SDL_SCANCODE_SPACE, {0x39, ' '}, {0x39, ' '}, {0x39, ' '}, {0x39, ' '}},
    {SDL_SCANCODE_ESCAPE, {0x01, 0x1B}, {0x01, 0x1B}, {0x01, 0x1B}, {0x01, 0}},
    {SDL_SCANCODE_BACKSPACE, {0x0E, 0x08}, {0x0E, 0x08}, {0x0E, 0x7F}, {0x0E, 0}},
    {SDL_SCANCODE_TAB, {0x0F, 0x09}, {0x0F, 0x00}, {0x94, 0}, {0xA5, 0}},
    {SDL_SCANCODE_RETURN, {0x1C, 0x0D}, {0x1C, 0x0D}, {0x1C, 0x0A}, {0x1C, 0}},
    {SDL_SCANCODE_KP_DIVIDE, {0xE0, '/'}, {0xE0, '/'}, {0x95, 0}, {0xA4, 0}},
    {SDL_SCANCODE_KP_MULTIPLY, {0x37, '*'}, {0x37, '*'}, {0x96, 0}, {0x37, 0}},
    {SDL_SCANCODE_KP_MINUS, {0x4A, '-'}, {0x4A, '-'}, {0x8E, 0}, {0x4A, 0}},
    {SDL_SCANCODE_KP_PLUS, {0x4E, '+'}, {0x4E, '+'}, {0x90, 0}, {0x4E, 0}},
    {SDL_SCANCODE_KP_ENTER, {0xE0, 0x0D}, {0xE0, 0x0D}, {0xE0, 0x0A}, {0xA6, 0}},
};

// The grey cursor block: character 0xE0 plain and with Shift.
struct GreyKey {
  SDL_Scancode scancode;
  std::uint8_t scan;
  std::uint8_t ctrlScan;
  std::uint8_t altScan;
};

constexpr GreyKey GreyKeys[] = {
    {SDL_SCANCODE_INSERT, 0x52, 0x92, 0xA2}, {SDL_SCANCODE_HOME, 0x47, 0x77, 0x97},
    {SDL_SCANCODE_PAGEUP, 0x49, 0x84, 0x99}, {SDL_SCANCODE_DELETE, 0x53, 0x93, 0xA3},
    {SDL_SCANCODE_END, 0x4F, 0x75, 0x9F},    {SDL_SCANCODE_PAGEDOWN, 0x51, 0x76, 0xA1},
    {SDL_SCANCODE_UP, 0x48, 0x8D, 0x98},     {SDL_SCANCODE_LEFT, 0x4B, 0x73, 0x9B},
    {SDL_SCANCODE_DOWN, 0x50, 0x91, 0xA0},   {SDL_SCANCODE_RIGHT, 0x4D, 0x74, 0x9D},
};

// The keypad's digit block: a digit with Num Lock (or Shift without it),
// otherwise the cursor key with character 0.
struct KeypadKey {
  SDL_Scancode scancode;
  std::uint8_t scan;
  char digit;
  std::uint8_t ctrlScan;
};

constexpr KeypadKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, 0x47, '7', 0x77},      {SDL_SCANCODE_KP_8, 0x48, '8', 0x8D},
    {SDL_SCANCODE_KP_9, 0x49, '9', 0x84},      {SDL_SCANCODE_KP_4, 0x4B, '4', 0x73},
    {SDL_SCANCODE_KP_5, 0x4C, '5', 0x8F},      {SDL_SCANCODE_KP_6, 0x4D, '6', 0x74},
    {SDL_SCANCODE_KP_1, 0x4F, '1', 0x75},      {SDL_SCANCODE_KP_2, 0x50, '2', 0x91},
    {SDL_SCANCODE_KP_3, 0x51, '3', 0x76},      {SDL_SCANCODE_KP_0, 0x52, '0', 0x92},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.', 0x93},
};

// Scan codes of the letters A to Z.
constexpr std::uint8_t LetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

bool letter_key(SDL_Scancode scancode, const KeyModifiers& modifiers, KeyPress& key) {
  // SDL numbers A to Z contiguously, so the offset from SDL_SCANCODE_A indexes LetterScans
  // directly.
  if (scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_Z) return false;
  const int index = scancode - SDL_SCANCODE_A;
  const std::uint8_t scan = LetterScans[index];
  if (modifiers.alt) {
    key = KeyPress{scan, 0};
  } else if (modifiers.ctrl) {
    // Ctrl gives the letter's position counted from 1, e.g. Ctrl+C: index 2, character 3.
    key = KeyPress{scan, static_cast<std::uint8_t>(index + 1)};
  } else {
    // Shift and Caps Lock cancel each other: with both on, upper is false and the letter comes out
    // lower case.
    const bool upper = modifiers.shift != modifiers.capsLock;
    key = KeyPress{scan, static_cast<std::uint8_t>((upper ? 'A' : 'a') + index)};
  }
  return true;
}

// Only F1 to F12 are claimed, as 1 to 12. For any other key n stays 0 and the lookup declines. The
// keys:: functions give each modifier's form, with the same Alt, then Ctrl, then Shift precedence
// as the tables.
bool function_key(SDL_Scancode scancode, const KeyModifiers& modifiers, KeyPress& key) {
  int n = 0;
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) n = scancode - SDL_SCANCODE_F1 + 1;
  if (n == 0) return false;
  if (modifiers.alt) {
    key = keys::alt_function_key(n);
  } else if (modifiers.ctrl) {
    key = keys::ctrl_function_key(n);
  } else if (modifiers.shift) {
    key = keys::shift_function_key(n);
  } else {
    key = keys::function_key(n);
  }
  return true;
}

// 0: not a fixed key; 1: a fixed key (key set, possibly none).
bool fixed_key(SDL_Scancode scancode, const KeyModifiers& modifiers, KeyPress& key) {
  for (const FixedKey& fixed : FixedKeys) {
    if (fixed.scancode != scancode) continue;
    // With several modifiers held, only the first of Alt, Ctrl, Shift picks the column, e.g.
    // Ctrl+Shift+6 gives the Ctrl form.
    key = modifiers.alt     ? fixed.alt
          : modifiers.ctrl  ? fixed.ctrl
          : modifiers.shift ? fixed.shift
                            : fixed.plain;
    return true;
  }
  return false;
}

bool grey_key(SDL_Scancode scancode, const KeyModifiers& modifiers, KeyPress& key) {
  for (const GreyKey& grey : GreyKeys) {
    if (grey.scancode != scancode) continue;
    // Shift has no effect on the grey block. Alt gives its own scan with character 0, and Ctrl
    // only swaps the scan.
    key = modifiers.alt ? KeyPress{grey.altScan, 0}
                        : KeyPress{modifiers.ctrl ? grey.ctrlScan : grey.scan, 0xE0};
    return true;
  }
  return false;
}

// Returns a pointer into the static table, or nullptr. key_down uses it too, to catch Alt-digit
// composing before any keystroke is looked up.
const KeypadKey* keypad_key(SDL_Scancode scancode) {
  for (const KeypadKey& pad : KeypadKeys) {
    if (pad.scancode == scancode) return &pad;
  }
  return nullptr;
}

bool keypad_digit_block(SDL_Scancode scancode, const KeyModifiers& modifiers, KeyPress& key) {
  const KeypadKey* pad = keypad_key(scancode);
  if (pad == nullptr) return false;
  if (modifiers.alt) {
    // key_down takes Alt with keypad digits before this runs. Only Alt with the keypad period
    // arrives here, and it types nothing.
    key = None;  // Alt with keypad digits composes a code (PcKeyboard)
  } else if (modifiers.ctrl) {
    key = KeyPress{pad->ctrlScan, 0};
  } else if (modifiers.numLock != modifiers.shift) {
    key = KeyPress{pad->scan, static_cast<std::uint8_t>(pad->digit)};
  } else {
    key = KeyPress{pad->scan, 0};
  }
  return true;
}

// The next code point of UTF-8 text; 0 at its end.
char32_t next_code_point(const char*& text) {
  const auto lead = static_cast<unsigned char>(*text);
  if (lead == 0) return 0;
  ++text;
  if (lead < 0x80) return lead;
  // The lead byte's high bits give the number of continuation bytes, and the mask keeps its
  // payload. For example, 0xC3 0xA9 gives more 1 and value 0x03, then 0x03 << 6 | 0x29 = 0xE9.
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t value = lead & (0x3F >> more);
  // Stops at the first byte that is not a continuation and leaves it for the next call, so one bad
  // byte cannot swallow the following character.
  for (int i = 0; i < more && (static_cast<unsigned char>(*text) & 0xC0) == 0x80; ++i) {
    value = value << 6 | (static_cast<unsigned char>(*text++) & 0x3F);
  }
  // A continuation byte in the lead position (more 0) is consumed and read as U+FFFD.
  return more == 0 ? 0xFFFD : value;
}

}  // namespace

KeyModifiers key_modifiers(std::uint16_t sdlModifiers) {
  KeyModifiers modifiers;
  // Each KMOD_ mask covers both the left and the right key, so either side counts.
  modifiers.shift = (sdlModifiers & KMOD_SHIFT) != 0;
  modifiers.ctrl = (sdlModifiers & KMOD_CTRL) != 0;
  modifiers.alt = (sdlModifiers & KMOD_ALT) != 0;
  modifiers.capsLock = (sdlModifiers & KMOD_CAPS) != 0;
  modifiers.numLock = (sdlModifiers & KMOD_NUM) != 0;
  return modifiers;
}

bool pc_key_for(SDL_Scancode scancode, const KeyModifiers& modifiers, KeyPress& key) {
  // Cleared first, so a key that no lookup claims returns with key still None.
  key = None;
  const bool known = letter_key(scancode, modifiers, key) || function_key(scancode, modifiers, key) ||
                     fixed_key(scancode, modifiers, key) || grey_key(scancode, modifiers, key) ||
                     keypad_digit_block(scancode, modifiers, key);
  // A key that some lookup claims but that has no form under these modifiers (e.g. Ctrl+1) is
  // reported as none. The caller then drops the event.
  return known && !is_none(key);
}

char us_character(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  // The keypad's symbol keys are in FixedKeys but are left out here, so they never wait for text
  // input.
  const bool keypad = scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD;
  for (const FixedKey& fixed : FixedKeys) {
    // Only characters from 0x21 to 0x7E count. Space, Escape, Backspace, Tab and Return return 0
    // and are always sent directly.
    if (fixed.scancode == scancode && !keypad && fixed.plain.ch > 0x20 && fixed.plain.ch < 0x7F)
      return static_cast<char>(fixed.plain.ch);
  }
  return 0;
}

bool book_code(const CharacterMap& map, char32_t unicode, std::uint8_t& code) {
  // Printable codes first, so a code that the book also shows in a control
  // slot is typed as the one its text uses.
  for (int i = 0x20; i < 0x120; ++i) {
    // i runs from 0x20 to 0x11F and the low byte wraps, so 0x20 to 0xFF are tried before 0x00 to
    // 0x1F. For example, i = 0x100 tries code 0. When the map holds no match, cp437_code decides.
    const auto candidate = static_cast<std::uint8_t>(i & 0xFF);
    if (map[candidate] == unicode) {
      code = candidate;
      return true;
    }
  }
  return cp437_code(unicode, code);
}

void PcKeyboard::key_down(const SDL_KeyboardEvent& event, std::vector<KeyPress>& keys) {
  const SDL_Scancode scancode = event.keysym.scancode;
  const KeyModifiers modifiers = key_modifiers(event.keysym.mod);
  const KeypadKey* pad = keypad_key(scancode);
  // Each keypad digit shifts the code one decimal place and keeps it below 1000. For example,
  // digits 1, 2, 3, 4 give 123, then 1234 % 1000 = 234.
  if (modifiers.alt && pad != nullptr && pad->digit != '.') {
    altDigits_ = true;
    altCode_ = (altCode_ * 10 + static_cast<unsigned>(pad->digit - '0')) % 1000;
    return;
  }
  KeyPress key;
  if (!pc_key_for(scancode, modifiers, key)) return;
  const char us = us_character(scancode);
  // SDL gives a printable key the keycode of its unshifted character. Under a US layout sym
  // therefore equals us and the key is sent at once.
  if (us != 0 && !modifiers.ctrl && !modifiers.alt) {
    // The layout types another character on this key (or a dead key waits
    // for the next): the text input that follows carries it.
    const SDL_Keycode sym = event.keysym.sym;
    // Once a key is pending, later keys also wait, and each overwrites pendingScan_. Only the last
    // one's scan reaches the text.
    if (textPending_ || sym != static_cast<SDL_Keycode>(us)) {
      textPending_ = true;
      pendingScan_ = key.scan;
      return;
    }
  }
  keys.push_back(key);
}

void PcKeyboard::key_up(const SDL_KeyboardEvent& event, std::vector<KeyPress>& keys) {
  const SDL_Scancode scancode = event.keysym.scancode;
  if (scancode != SDL_SCANCODE_LALT && scancode != SDL_SCANCODE_RALT) return;
  // Only the low byte is sent, with scan 0. For example, 234 stays 234, while 300 becomes 44.
  // Releasing either Alt key ends the composing whether or not digits came.
  if (altDigits_) keys.push_back(KeyPress{0, static_cast<std::uint8_t>(altCode_ & 0xFF)});
  altDigits_ = false;
  altCode_ = 0;
}

void PcKeyboard::text_input(const char* utf8, std::vector<KeyPress>& keys) {
  // Taken and cleared first, so a single text event uses up the deferral even when none of its
  // characters map.
  const bool pending = textPending_;
  textPending_ = false;
  for (char32_t unicode = next_code_point(utf8); unicode != 0;) {
    const char32_t next = next_code_point(utf8);
    // Text that a key already gave (plain US characters) is not typed twice.
    std::uint8_t code = 0;
    // Without a pending key, only non-ASCII code points are typed, because key_down already sent
    // ASCII ones. Characters that book_code cannot map are dropped.
    if ((pending || unicode >= 0x80) && book_code(map_, unicode, code)) {
      // The last character is the deferred key's; any before it came from
      // a dead key that did not combine.
      std::uint8_t scan = unicode < 0x80 ? key_for_character(code).scan : std::uint8_t{0};
      // Each code point is read one ahead, so next == 0 marks the text's last character.
      if (pending && next == 0) scan = pendingScan_;
      keys.push_back(KeyPress{scan, code});
    }
    unicode = next;
  }
}

}  // namespace folian
