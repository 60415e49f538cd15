// The PC keyboard behind the window: each physical key (an SDL scancode) with
// the modifiers held gives the scan code and character that the keyboard
// BIOS's extended read returns for that key on a US keyboard. Commands are
// bound to scan codes, so the physical key decides them whatever the layout.
//
// Where the system's layout types another character on a key (an accented
// letter, a dead key, a French A on the US Q), the character comes from SDL's
// text input with the key's own scan code, as a keyboard driver for that
// layout would give it. Alt with keypad digits types a character by its code.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/hosts/common/character_map.h"
#include "platform/pc.h"

namespace folian {

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
  bool numLock = false;
};

KeyModifiers key_modifiers(std::uint16_t sdlModifiers);

// The keystroke of a key with modifiers; false where the BIOS gives none (a
// modifier alone, Ctrl with most digits, Alt with a keypad digit).
bool pc_key_for(SDL_Scancode scancode, const KeyModifiers& modifiers, KeyPress& key);

// The character a key types unshifted on a US keyboard, 0 for keys that type none.
char us_character(SDL_Scancode scancode);

// The book's code of a Unicode character: the code the book's map shows as it,
// else its code page 437 code.
bool book_code(const CharacterMap& map, char32_t unicode, std::uint8_t& code);

class PcKeyboard {
 public:
  explicit PcKeyboard(const CharacterMap& map) : map_(map) {}

  // Each appends the keystrokes the event gives (none, one, or for text a few).
  void key_down(const SDL_KeyboardEvent& event, std::vector<KeyPress>& keys);
  void key_up(const SDL_KeyboardEvent& event, std::vector<KeyPress>& keys);
  void text_input(const char* utf8, std::vector<KeyPress>& keys);

 private:
  const CharacterMap& map_;
  // A key whose character is left to the text input that follows it.
  bool textPending_ = false;
  std::uint8_t pendingScan_ = 0;
  // Alt held with keypad digits typed.
  bool altDigits_ = false;
  unsigned altCode_ = 0;
};

}  // namespace folian
