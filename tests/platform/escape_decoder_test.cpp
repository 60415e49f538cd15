#include "platform/hosts/terminal/escape_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folian {
namespace {

// Feeds the bytes as the host does: only while the decoder has room, taking
// what it decoded in between.
std::vector<TerminalInput> decode(const std::string& bytes, bool thenSilence = false,
                                  const CharacterMap* map = nullptr) {
  EscapeDecoder decoder(map);
  std::vector<TerminalInput> inputs;
  TerminalInput input;
  for (char byte : bytes) {
    if (!decoder.has_room()) {
      while (decoder.take(input)) inputs.push_back(input);
    }
    decoder.feed(static_cast<std::uint8_t>(byte));
  }
  while (decoder.take(input)) inputs.push_back(input);
  if (thenSilence) decoder.timeout();
  while (decoder.take(input)) inputs.push_back(input);
  return inputs;
}

std::vector<KeyPress> keys_of(const std::string& bytes, bool thenSilence = false,
                              const CharacterMap* map = nullptr) {
  std::vector<KeyPress> keys;
  for (const TerminalInput& input : decode(bytes, thenSilence, map)) {
    if (input.kind == TerminalInput::Kind::Key) keys.push_back(input.key);
  }
  return keys;
}

struct KeyCase {
  const char* bytes;
  KeyPress key;
};

TEST(EscapeDecoder, EveryCommonFormOfEachKeyGivesTheBiosKey) {
  const KeyCase cases[] = {
      // Cursor keys: normal and application mode, with Ctrl in xterm and rxvt forms.
      {"\x1b[A", {0x48, 0xE0}},
      {"\x1bOA", {0x48, 0xE0}},
      {"\x1b[B", {0x50, 0xE0}},
      {"\x1bOB", {0x50, 0xE0}},
      {"\x1b[D", {0x4B, 0xE0}},
      {"\x1bOD", {0x4B, 0xE0}},
      {"\x1b[C", {0x4D, 0xE0}},
      {"\x1bOC", {0x4D, 0xE0}},
      {"\x1b[1;5D", {0x73, 0xE0}},
      {"\x1b[1;5C", {0x74, 0xE0}},
      {"\x1bOd", {0x73, 0xE0}},
      {"\x1bOc", {0x74, 0xE0}},
      {"\x1b[1;2A", {0x48, 0xE0}},
      {"\x1b[a", {0x48, 0xE0}},
      // Home and End as xterm, tmux, rxvt and the Linux console send them.
      {"\x1b[1~", {0x47, 0xE0}},
      {"\x1b[H", {0x47, 0xE0}},
      {"\x1bOH", {0x47, 0xE0}},
      {"\x1b[7~", {0x47, 0xE0}},
      {"\x1b[4~", {0x4F, 0xE0}},
      {"\x1b[F", {0x4F, 0xE0}},
      {"\x1bOF", {0x4F, 0xE0}},
      {"\x1b[8~", {0x4F, 0xE0}},
      {"\x1b[5~", {0x49, 0xE0}},
      {"\x1b[6~", {0x51, 0xE0}},
      {"\x1b[2~", {0x52, 0xE0}},
      {"\x1b[3~", {0x53, 0xE0}},
      {"\x1b[5;5~", {0x84, 0xE0}},
      {"\x1b[6^", {0x76, 0xE0}},
      {"\x1b[1;5H", {0x77, 0xE0}},
      // F1 in its forms, Shift+F1 in xterm, rxvt and console forms, F10.
      {"\x1bOP", {0x3B, 0x00}},
      {"\x1b[11~", {0x3B, 0x00}},
      {"\x1b[[A", {0x3B, 0x00}},
      {"\x1b[[E", {0x3F, 0x00}},
      {"\x1b[1;2P", {0x54, 0x00}},
      {"\x1bO2P", {0x54, 0x00}},
      {"\x1b[23~", {0x54, 0x00}},
      {"\x1b[11;2~", {0x54, 0x00}},
      {"\x1b[11$", {0x54, 0x00}},
      {"\x1bOQ", {0x3C, 0x00}},
      {"\x1b[21~", {0x44, 0x00}},
      {"\x1b[34~", {0x5D, 0x00}},
      // Keypad in application mode.
      {"\x1bOM", {0xE0, 0x0D}},
      {"\x1bOk", {0x4E, '+'}},
      {"\x1bOm", {0x4A, '-'}},
      {"\x1bOq", {0x4F, '1'}},
      // Plain bytes.
      {"\r", {0x1C, 0x0D}},
      {"\t", {0x0F, 0x09}},
      {"\x7f", {0x0E, 0x08}},
      {"\x08", {0x0E, 0x08}},
      {" ", {0x39, 0x20}},
      {"\x1b[Z", {0x0F, 0x00}},
      {"a", {0x1E, 'a'}},
      {"A", {0x1E, 'A'}},
      {"0", {0x0B, '0'}},
      {"9", {0x0A, '9'}},
      {"'", {0x28, '\''}},
      {"\\", {0x2B, '\\'}},
      {"+", {0x0D, '+'}},
      {"=", {0x0D, '='}},
      {"-", {0x0C, '-'}},
      {"\x16", {0x2F, 0x16}},
      {"\x04", {0x20, 0x04}},
      // UTF-8 letters that code page 437 holds.
      {"\xc3\xa9", {0x00, 0x82}},
      {"\xc3\xbc", {0x00, 0x81}},
      {"\xc3\xb1", {0x00, 0xA4}},
      {"\xc3\x9f", {0x00, 0xE1}},
  };
  for (const KeyCase& c : cases) {
    const std::vector<KeyPress> keys = keys_of(c.bytes);
    ASSERT_EQ(keys.size(), 1U) << "bytes: " << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0], c.key) << "bytes: " << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(EscapeDecoder, ALoneEscapeWaitsForSilence) {
  EXPECT_TRUE(keys_of("\x1b").empty());
  EXPECT_EQ(keys_of("\x1b", true), (std::vector<KeyPress>{{0x01, 0x1B}}));
  // Two Escapes: the first is a key at once, the second after the silence.
  EXPECT_EQ(keys_of("\x1b\x1b", true), (std::vector<KeyPress>{{0x01, 0x1B}, {0x01, 0x1B}}));
  // An Escape then a letter: both keys.
  EXPECT_EQ(keys_of("\x1bx"), (std::vector<KeyPress>{{0x01, 0x1B}, {0x2D, 'x'}}));
  // A sequence cut short by silence: Escape and what came after it.
  EXPECT_EQ(keys_of("\x1b[", true), (std::vector<KeyPress>{{0x01, 0x1B}, {0x1A, '['}}));
  // After the silence the decoder is back at the start.
  EscapeDecoder decoder;
  decoder.feed(0x1B);
  EXPECT_TRUE(decoder.pending());
  decoder.timeout();
  EXPECT_FALSE(decoder.pending());
}

TEST(EscapeDecoder, KeysRunTogetherInOneReadAreAllDecoded) {
  EXPECT_EQ(keys_of("\x1b[6~\x1b[6~j\x1bOP\r"),
            (std::vector<KeyPress>{{0x51, 0xE0}, {0x51, 0xE0}, {0x24, 'j'}, {0x3B, 0}, {0x1C, 0x0D}}));
}

TEST(EscapeDecoder, SgrMouseReportsBecomeDriverEvents) {
  const std::vector<TerminalInput> inputs =
      decode("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<2;1;1M\x1b[<0;3;3M\x1b[<2;1;1m\x1b[<0;3;3m");
  struct Expected {
    std::uint16_t events;
    std::uint16_t buttons;
  };
  const Expected expected[] = {{0x02, 0x01}, {0x04, 0x00}, {0x08, 0x02},
                               {0x02, 0x03}, {0x10, 0x01}, {0x04, 0x00}};
  ASSERT_EQ(inputs.size(), 6U);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(inputs[i].kind, TerminalInput::Kind::Mouse);
    EXPECT_EQ(inputs[i].events, expected[i].events) << i;
    EXPECT_EQ(inputs[i].buttons, expected[i].buttons) << i;
  }
  // Motion, the middle button and sideways wheels are not the driver's business.
  EXPECT_TRUE(decode("\x1b[<32;4;4M\x1b[<1;1;1M\x1b[<1;1;1m\x1b[<66;1;1M").empty());
  // The wheel, with or without Ctrl: a notch towards the reader is Down, away Up.
  const std::vector<TerminalInput> wheel = decode("\x1b[<65;9;9M\x1b[<64;9;9M\x1b[<81;9;9M");
  ASSERT_EQ(wheel.size(), 3U);
  EXPECT_EQ(wheel[0].kind, TerminalInput::Kind::Wheel);
  EXPECT_EQ(wheel[0].key, (KeyPress{0x50, 0xE0}));
  EXPECT_EQ(wheel[1].key, (KeyPress{0x48, 0xE0}));
  EXPECT_EQ(wheel[2].key, (KeyPress{0x50, 0xE0}));
}

TEST(EscapeDecoder, UnknownSequencesAndBadBytesAreDroppedWhole) {
  EXPECT_TRUE(keys_of("\x1b[?1;2c").empty());  // a device attribute reply
  EXPECT_TRUE(keys_of("\x1b[99~").empty());
  EXPECT_TRUE(keys_of("\xe2\x82\xac").empty());  // the euro sign: not in code page 437
  EXPECT_EQ(keys_of("\xc3"
                    "a"),
            (std::vector<KeyPress>{{0x1E, 'a'}}));  // a cut UTF-8 letter
  std::string runaway = "\x1b[";
  runaway += std::string(100, '1');
  runaway += "~a";
  EXPECT_EQ(keys_of(runaway).back(), (KeyPress{0x1E, 'a'}));
}

std::string typed(const std::vector<KeyPress>& keys) {
  std::string text;
  for (const KeyPress& key : keys) text += static_cast<char>(key.ch);
  return text;
}

TEST(EscapeDecoder, ABracketedPasteArrivesWholeWithItsLineEndsAsSpaces) {
  struct PasteCase {
    const char* bytes;
    const char* text;
  };
  const PasteCase cases[] = {
      {"\x1b[200~a lighthouse\x1b[201~", "a lighthouse"},
      // Line ends and tabs between words are one space; at either end none.
      {"\x1b[200~\r\nfirst line\r\nsecond\tword\r\n\x1b[201~", "first line second word"},
      // Escape bytes and Backspace inside the paste are not keys.
      {"\x1b[200~ab\x1b\x7f\x1b[201~", "ab"},
      // After the paste, Enter is Enter again.
      {"\x1b[200~x\x1b[201~\r", "x\r"},
  };
  for (const PasteCase& c : cases) {
    EXPECT_EQ(typed(keys_of(c.bytes, true)), c.text) << testing::PrintToString(std::string(c.bytes));
  }
  // A paste far longer than the queue: nothing is lost.
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  EXPECT_EQ(typed(keys_of("\x1b[200~" + text + "\x1b[201~")), text);
  EXPECT_EQ(typed(keys_of(text)), text);
}

TEST(EscapeDecoder, CharactersBeyondAsciiArriveAsTheBooksCodes) {
  CharacterMap map;          // code page 437, then the book's own letters in free slots
  map.set(0x01, U'\u2019');  // right single quote
  map.set(0xC5, U'\u2014');  // em dash
  map.set(0x81, U'\u0151');  // o with double acute, in the place of u-umlaut
  const std::vector<KeyPress> keys =
      keys_of("\xe2\x80\x99\xc3\xa9\xe2\x80\x94\xc5\x91\xc3\xbc'", false, &map);
  // u-umlaut is not in this book's map: nothing; an ASCII quote stays its key.
  EXPECT_EQ(keys,
            (std::vector<KeyPress>{{0x00, 0x01}, {0x00, 0x82}, {0x00, 0xC5}, {0x00, 0x81}, {0x28, '\''}}));
}

}  // namespace
}  // namespace folian
