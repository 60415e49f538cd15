/*
 * Tests the mapping from SDL keys to BIOS scan code and character pairs in three parts. pc_key_for
 * is checked for each physical key under various modifiers. PcKeyboard is checked for layouts
 * whose characters arrive as text input and for Alt with keypad digits. book_code is checked for
 * turning a Unicode character into a code of the book's character map. Every expected pair is
 * written out, so a change to any table shows up as a named key and modifier set.
 */
#include "platform/hosts/window/pc_keyboard.h"

#include <gtest/gtest.h>

namespace folian {
namespace {

// Letters S, C, A, L and N set shift, ctrl, alt, caps lock and num lock; any other letter is
// ignored, so an empty string means no modifiers.
KeyModifiers mods(const char* held) {
  KeyModifiers m;
  for (const char* c = held; *c != 0; ++c) {
    if (*c == 'S') m.shift = true;
    if (*c == 'C') m.ctrl = true;
    if (*c == 'A') m.alt = true;
    if (*c == 'L') m.capsLock = true;
    if (*c == 'N') m.numLock = true;
  }
  return m;
}

TEST(PcKeyboard, EachPhysicalKeyGivesTheBiosScanCodeAndCharacter) {
  struct Case {
    SDL_Scancode scancode;
    const char* held;  // S shift, C ctrl, A alt, L caps lock, N num lock
    KeyPress key;
  };
  // The table pins down several rules. Caps Lock with Shift gives a lower-case letter, and Ctrl
  // with a letter gives its control code (V, letter 22, gives 0x16). Alt gives character 0, with
  // its own scan codes for digits (Alt-5 is 0x7C). On the keypad, Shift with Num Lock gives the
  // cursor key, while Shift alone gives the digit.
  const Case cases[] = {
      {SDL_SCANCODE_A, "", {0x1E, 'a'}},
      {SDL_SCANCODE_A, "S", {0x1E, 'A'}},
      {SDL_SCANCODE_A, "L", {0x1E, 'A'}},
      {SDL_SCANCODE_A, "SL", {0x1E, 'a'}},
      {SDL_SCANCODE_V, "C", {0x2F, 0x16}},
      {SDL_SCANCODE_X, "A", {0x2D, 0x00}},
      {SDL_SCANCODE_Z, "", {0x2C, 'z'}},
      {SDL_SCANCODE_M, "", {0x32, 'm'}},
      {SDL_SCANCODE_1, "S", {0x02, '!'}},
      {SDL_SCANCODE_0, "", {0x0B, '0'}},
      {SDL_SCANCODE_2, "C", {0x03, 0x00}},
      {SDL_SCANCODE_5, "A", {0x7C, 0x00}},
      {SDL_SCANCODE_EQUALS, "", {0x0D, '='}},
      {SDL_SCANCODE_EQUALS, "S", {0x0D, '+'}},
      {SDL_SCANCODE_MINUS, "", {0x0C, '-'}},
      {SDL_SCANCODE_APOSTROPHE, "S", {0x28, '"'}},
      {SDL_SCANCODE_SLASH, "S", {0x35, '?'}},
      {SDL_SCANCODE_SPACE, "", {0x39, ' '}},
      {SDL_SCANCODE_ESCAPE, "", {0x01, 0x1B}},
      {SDL_SCANCODE_RETURN, "", {0x1C, 0x0D}},
      {SDL_SCANCODE_RETURN, "C", {0x1C, 0x0A}},
      {SDL_SCANCODE_BACKSPACE, "", {0x0E, 0x08}},
      {SDL_SCANCODE_TAB, "", {0x0F, 0x09}},
      {SDL_SCANCODE_TAB, "S", {0x0F, 0x00}},
      {SDL_SCANCODE_F1, "", {0x3B, 0x00}},
      {SDL_SCANCODE_F1, "S", {0x54, 0x00}},
      {SDL_SCANCODE_F10, "C", {0x67, 0x00}},
      {SDL_SCANCODE_F12, "A", {0x8C, 0x00}},
      {SDL_SCANCODE_F11, "", {0x85, 0x00}},
      // The grey cursor block: character 0xE0, Shift changes nothing.
      {SDL_SCANCODE_LEFT, "", {0x4B, 0xE0}},
      {SDL_SCANCODE_LEFT, "S", {0x4B, 0xE0}},
      {SDL_SCANCODE_LEFT, "C", {0x73, 0xE0}},
      {SDL_SCANCODE_RIGHT, "C", {0x74, 0xE0}},
      {SDL_SCANCODE_HOME, "C", {0x77, 0xE0}},
      {SDL_SCANCODE_END, "C", {0x75, 0xE0}},
      {SDL_SCANCODE_PAGEUP, "", {0x49, 0xE0}},
      {SDL_SCANCODE_PAGEDOWN, "C", {0x76, 0xE0}},
      {SDL_SCANCODE_PAGEUP, "C", {0x84, 0xE0}},
      {SDL_SCANCODE_INSERT, "", {0x52, 0xE0}},
      {SDL_SCANCODE_DELETE, "", {0x53, 0xE0}},
      {SDL_SCANCODE_UP, "A", {0x98, 0x00}},
      // The keypad: cursor keys with character 0, digits with Num Lock (or Shift).
      {SDL_SCANCODE_KP_4, "", {0x4B, 0x00}},
      {SDL_SCANCODE_KP_4, "C", {0x73, 0x00}},
      {SDL_SCANCODE_KP_4, "N", {0x4B, '4'}},
      {SDL_SCANCODE_KP_4, "NS", {0x4B, 0x00}},
      {SDL_SCANCODE_KP_9, "S", {0x49, '9'}},
      {SDL_SCANCODE_KP_5, "", {0x4C, 0x00}},
      {SDL_SCANCODE_KP_0, "", {0x52, 0x00}},
      {SDL_SCANCODE_KP_PERIOD, "N", {0x53, '.'}},
      {SDL_SCANCODE_KP_3, "", {0x51, 0x00}},
      {SDL_SCANCODE_KP_ENTER, "", {0xE0, 0x0D}},
      {SDL_SCANCODE_KP_PLUS, "", {0x4E, '+'}},
      {SDL_SCANCODE_KP_MINUS, "", {0x4A, '-'}},
      {SDL_SCANCODE_KP_MULTIPLY, "", {0x37, '*'}},
      {SDL_SCANCODE_KP_DIVIDE, "", {0xE0, '/'}},
  };
  for (const Case& c : cases) {
    KeyPress key;
    // ASSERT stops at the first key that maps to nothing, before its empty KeyPress is compared.
    ASSERT_TRUE(pc_key_for(c.scancode, mods(c.held), key))
        << SDL_GetScancodeName(c.scancode) << " " << c.held;
    EXPECT_EQ(key, c.key) << SDL_GetScancodeName(c.scancode) << " " << c.held << ": got " << int{key.scan}
                          << "/" << int{key.ch};
  }
}

// Lone modifiers and Caps Lock give no key, and neither do Ctrl-3 or Alt with keypad 7; Alt keypad
// digits are gathered by PcKeyboard instead, as a later test shows.
TEST(PcKeyboard, KeysTheBiosIgnoresGiveNothing) {
  KeyPress key;
  EXPECT_FALSE(pc_key_for(SDL_SCANCODE_LSHIFT, mods(""), key));
  EXPECT_FALSE(pc_key_for(SDL_SCANCODE_LCTRL, mods("C"), key));
  EXPECT_FALSE(pc_key_for(SDL_SCANCODE_3, mods("C"), key));
  EXPECT_FALSE(pc_key_for(SDL_SCANCODE_KP_7, mods("A"), key));
  EXPECT_FALSE(pc_key_for(SDL_SCANCODE_CAPSLOCK, mods(""), key));
}

// Only the scancode, the layout's symbol and the modifiers are filled in; the rest of the event
// stays zero.
SDL_KeyboardEvent key_event(SDL_Scancode scancode, std::uint16_t mod, SDL_Keycode sym) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.state = SDL_PRESSED;
  event.keysym.scancode = scancode;
  event.keysym.sym = sym;
  event.keysym.mod = mod;
  return event;
}

TEST(PcKeyboard, AnotherLayoutsCharacterComesFromTheTextWithThePhysicalKeysScanCode) {
  const CharacterMap map;
  PcKeyboard keyboard(map);
  std::vector<KeyPress> keys;
  // US: the key gives its character; the text that follows is not typed again.
  keyboard.key_down(key_event(SDL_SCANCODE_Q, KMOD_NONE, 'q'), keys);
  keyboard.text_input("q", keys);
  // French: the key in the US Q's place types "a".
  keyboard.key_down(key_event(SDL_SCANCODE_Q, KMOD_NONE, 'a'), keys);
  keyboard.text_input("a", keys);
  // German: the key in the US semicolon's place types o-umlaut.
  keyboard.key_down(key_event(SDL_SCANCODE_SEMICOLON, KMOD_NONE, 0xF6), keys);
  keyboard.text_input("\xC3\xB6", keys);
  // A dead acute, then e: one e-acute with the E key's scan code.
  keyboard.key_down(key_event(SDL_SCANCODE_EQUALS, KMOD_NONE, 0), keys);
  keyboard.key_down(key_event(SDL_SCANCODE_E, KMOD_NONE, 'e'), keys);
  keyboard.text_input("\xC3\xA9", keys);
  // Text from elsewhere (a compose key, an input method): scan code 0.
  keyboard.text_input("\xC3\xBC", keys);
  // Control keys never wait for text.
  keyboard.key_down(key_event(SDL_SCANCODE_A, KMOD_LCTRL, 'q'), keys);
  // In order: Q typed on the US and French layouts (scan 0x10), then ö as code 0x94 on the
  // semicolon key's scan 0x27. Next comes é as 0x82 on the E key, after the dead key gave nothing,
  // then ü from text alone as 0x81 with scan 0. Last is Ctrl with the physical A key as 0x1E/0x01,
  // whatever its symbol.
  const std::vector<KeyPress> expected = {{0x10, 'q'},  {0x10, 'a'},  {0x27, 0x94},
                                          {0x12, 0x82}, {0x00, 0x81}, {0x1E, 0x01}};
  EXPECT_EQ(keys, expected);
}

TEST(PcKeyboard, AltWithKeypadDigitsTypesTheCodeWhenAltIsReleased) {
  const CharacterMap map;
  PcKeyboard keyboard(map);
  std::vector<KeyPress> keys;
  // Alt with keypad 1, 3 and 0 builds the decimal code 130; nothing is typed until Alt comes up,
  // and the code then goes out with scan code 0.
  for (SDL_Scancode digit : {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0})
    keyboard.key_down(key_event(digit, KMOD_LALT | KMOD_NUM, 0), keys);
  EXPECT_TRUE(keys.empty());
  SDL_KeyboardEvent up = key_event(SDL_SCANCODE_LALT, KMOD_NONE, 0);
  up.type = SDL_KEYUP;
  keyboard.key_up(up, keys);
  keyboard.key_up(up, keys);  // a second release types nothing
  EXPECT_EQ(keys, (std::vector<KeyPress>{{0x00, 130}}));
}

TEST(PcKeyboard, TypedCharactersTakeTheCodeTheBooksMapShowsThemAs) {
  CharacterMap map;
  map.set(0x05, U'\u00E9');  // the book's e-acute lives at 5, not at 0x82
  // This puts œ in é's usual slot, so é must be found at 5; ü, which is not set, keeps its default
  // 0x81, and the euro sign has no code at all.
  map.set(0x82, U'\u0153');
  std::uint8_t code = 0;
  ASSERT_TRUE(book_code(map, U'\u00E9', code));
  EXPECT_EQ(code, 0x05);
  ASSERT_TRUE(book_code(map, U'\u00FC', code));
  EXPECT_EQ(code, 0x81);
  EXPECT_FALSE(book_code(map, U'\u20AC', code));
}

}  // namespace
}  // namespace folian
