/*
 * Exercises edit_line, the one-line field editor, and the compose_character table. Edit fills a
 * field over an 80-byte buffer and queues keys on the Pc. edit_line then runs until an end key or
 * a closing host. Results are read from the field's length and buffer, the hardware cursor, the
 * screen cells from row 2, column 9, and the number of beeps.
 */
#include "ui/line_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "machine.h"
#include "ui/compose_table.h"
#include "ui/scan_codes.h"

namespace folian::test {
namespace {

// Extended keys carry 0xE0 as their character and Ctrl+V and Ctrl+D carry control codes. Keypad2
// pairs the Down scan code with '2' to show that end keys go by scan code.
constexpr KeyPress Esc{scan::Esc, 0x1B}, Enter{scan::Enter, 0x0D}, Home{scan::Home, 0xE0},
    End{scan::End, 0xE0}, Left{scan::Left, 0xE0}, Right{scan::Right, 0xE0}, Del{scan::Del, 0xE0},
    Ins{scan::Ins, 0xE0}, Backspace{scan::Backspace, 0x08}, F1{scan::F1, 0}, CtrlLeft{scan::CtrlLeft, 0xE0},
    CtrlRight{scan::CtrlRight, 0xE0}, CtrlV{scan::V, 0x16}, CtrlD{scan::D, 0x04},
    KeypadEnter{scan::KeypadEnter, 0x0D}, Keypad2{scan::Down, '2'};

// Every typed character shares one scan code, so the editor must take typing from the character
// byte.
KeyPress ch(char c) {
  return KeyPress{0x10, static_cast<std::uint8_t>(c)};
}

// An edit of a field at row 2, column 9, as the find dialog places it.
struct Edit {
  explicit Edit(const std::string& offered, int capacity = 67, bool firstKeyReplaces = true) {
    // The '#' fill makes any place past the text that the editor fails to blank show up at the
    // buffer check.
    buffer.fill('#');  // places past the text must come out blank
    for (std::size_t i = 0; i < offered.size(); ++i) buffer[i] = static_cast<std::uint8_t>(offered[i]);
    field = EditField{buffer.data(), capacity, static_cast<int>(offered.size()), 2, 9, firstKeyReplaces};
  }
  EditOutcome run(const std::vector<KeyPress>& keys) {
    // The keys must include one that ends the edit; otherwise edit_line waits on the host's idle.
    for (const KeyPress& key : keys) m.pc.push_key(key);
    return edit_line(m.screen, m.input, field);
  }
  // edit_line updates field.length in place, so the text is read back through it.
  std::string text() const { return std::string(buffer.begin(), buffer.begin() + field.length); }
  // Measured from the hardware cursor, relative to the field's first column.
  int cursor() const { return m.pc.cursor_column() - field.column; }

  Machine m;
  std::array<std::uint8_t, 80> buffer{};
  EditField field;
};

TEST(LineEditor, AnOfferedTextIsReplacedOnlyByAFirstKeyThatTypes) {
  struct Case {
    std::vector<KeyPress> keys;
    std::string text;
    int cursor;
    int beeps;
  };
  // The offered text starts with the cursor at its end. F1 beeps and Ins changes mode, and neither
  // types, so "the" survives. A composed character counts as typing and replaces it.
  const Case cases[] = {
      {{ch('w'), Enter}, "w", 1, 0},         {{Home, ch('w'), Enter}, "wthe", 1, 0},
      {{F1, ch('w'), Enter}, "thew", 4, 1},  {{CtrlV, ch('e'), ch('\''), Enter}, "\x82", 1, 0},
      {{Ins, ch('w'), Enter}, "thew", 4, 0},  // Insert is a keystroke too
  };
  for (const Case& c : cases) {
    Edit edit("the");
    EXPECT_EQ(edit.run(c.keys), EditOutcome::Accepted);
    EXPECT_EQ(edit.text(), c.text);
    EXPECT_EQ(edit.cursor(), c.cursor) << c.text;
    EXPECT_EQ(edit.m.host.speakerOnEvents, c.beeps) << c.text;
    // Places from the new length up to the capacity of 67 must be spaces, overwriting the '#'
    // fill.
    for (int i = edit.field.length; i < 67; ++i) ASSERT_EQ(edit.buffer[i], ' ');
    EXPECT_EQ(edit.m.chars(2, 9, 67), c.text + std::string(67 - c.text.size(), ' ')) << c.text;
  }
}

TEST(LineEditor, EditingKeysWorkInPlace) {
  struct Case {
    const char* name;
    std::string offered;
    std::vector<KeyPress> keys;
    std::string text;
    int cursor;
  };
  // Editing starts in insert mode with the cursor at the end. Overwrite at the end appends, as in
  // "XYcZ". Ctrl+Left from 'd' at 4 stops at 3, the word start, then at 0. Ctrl+Right from 0 stops
  // at 3, then at the end, 5. Typed characters are taken only up to 0xAF: 0xB0 and 0x1F leave the
  // text unchanged.
  const Case cases[] = {
      {"delete at the end does nothing", "abc", {Del, Enter}, "abc", 3},
      {"backspace at the start does nothing", "abc", {Home, Backspace, Enter}, "abc", 0},
      {"delete on one character empties", "a", {Home, Del, Enter}, "", 0},
      {"backspace removes before the cursor", "abcd", {Left, Backspace, Enter}, "abd", 2},
      {"delete closes the gap", "abcd", {Home, Right, Del, Enter}, "acd", 1},
      {"insert mode pushes right", "abc", {Home, Right, ch('X'), Enter}, "aXbc", 2},
      {"overwrite replaces", "abc", {Ins, Home, ch('X'), ch('Y'), End, ch('Z'), Enter}, "XYcZ", 4},
      {"right stops at the end", "ab", {Right, Right, ch('c'), Enter}, "abc", 3},
      {"left stops at the start", "ab", {Home, Left, ch('c'), Enter}, "cab", 1},
      {"word left from d", "ab cd", {Left, CtrlLeft, Enter}, "ab cd", 3},
      {"word left twice from d", "ab cd", {Left, CtrlLeft, CtrlLeft, Enter}, "ab cd", 0},
      {"word right from a", "ab cd", {Home, CtrlRight, Enter}, "ab cd", 3},
      {"word right twice from a", "ab cd", {Home, CtrlRight, CtrlRight, Enter}, "ab cd", 5},
      {"typed range ends at 0xAF", "", {ch('\xAF'), ch('\xB0'), ch('\x1F'), Enter}, "\xAF", 1},
  };
  for (const Case& c : cases) {
    Edit edit(c.offered, 67, false);
    EXPECT_EQ(edit.run(c.keys), EditOutcome::Accepted) << c.name;
    EXPECT_EQ(edit.text(), c.text) << c.name;
    EXPECT_EQ(edit.cursor(), c.cursor) << c.name;
    // Only the first six field cells are compared, against the text padded with spaces.
    EXPECT_EQ(edit.m.chars(2, 9, 6), (c.text + "      ").substr(0, 6)) << c.name;
  }
}

TEST(LineEditor, AFullFieldLosesItsLastCharacterToAnInsertAndTakesNothingAtItsEnd) {
  std::string full;
  for (int i = 0; i < 67; ++i) full.push_back(static_cast<char>('a' + i % 26));
  {
    // Inserting at Home into 67 characters pushes the last one out. The cell just past the field
    // shows a space.
    Edit edit(full, 67, false);
    edit.run({Home, ch('X'), Enter});
    EXPECT_EQ(edit.text(), "X" + full.substr(0, 66));
    EXPECT_EQ(edit.m.chars(2, 9, 68), "X" + full.substr(0, 66) + " ");
  }
  {
    Edit edit(full, 67, false);
    // At the end of a full field, neither an insert nor an overwrite adds anything, and neither
    // beeps.
    edit.run({ch('X'), Ins, ch('Y'), Enter});
    EXPECT_EQ(edit.text(), full);
    EXPECT_EQ(edit.cursor(), 67);
    EXPECT_EQ(edit.m.host.speakerOnEvents, 0);
  }
  {
    Edit edit(full, 67, false);
    // Left puts the cursor on place 66. X overwrites it, the cursor reaches 67, and Y is dropped.
    edit.run({Left, Ins, ch('X'), ch('Y'), Enter});  // overwrite the last place, then the field is full
    EXPECT_EQ(edit.text(), full.substr(0, 66) + "X");
  }
}

TEST(LineEditor, CompositionMakesOneCharacterOrBeeps) {
  struct Case {
    std::vector<KeyPress> keys;
    std::string text;
    int beeps;
  };
  // Ctrl+V and Ctrl+D both start a composition, and either key order of a pair works. An unknown
  // pair beeps and types nothing, except when no pair begins with the first key: then the second
  // key is typed as itself after the beep.
  const Case cases[] = {
      {{CtrlV, ch('e'), ch('\'')}, "\x82", 0},
      {{CtrlD, ch('\''), ch('e')}, "\x82", 0},
      {{CtrlV, ch('x')}, "", 1},
      {{CtrlV, ch('e'), ch('x')}, "", 1},
      {{CtrlV, ch('1'), ch('2')}, "\xAB", 0},
      {{CtrlV, ch('2'), ch('1')}, "\xAB", 0},
      {{CtrlV, ch('4'), ch('1')}, "\xAC", 0},
      {{CtrlV, ch('2'), ch('4')}, "", 1},
      {{CtrlV, ch('E'), ch('^')}, "\x9D", 0},
      {{CtrlV, ch('A'), ch('\'')}, "'", 1},  // no pair starts with A: the apostrophe is typed
      {{CtrlV, Esc, ch('a')}, "a", 1},       // Escape inside a composition is only a failed first key
  };
  for (const Case& c : cases) {
    Edit edit("", 67, false);
    std::vector<KeyPress> keys = c.keys;
    keys.push_back(Enter);
    EXPECT_EQ(edit.run(keys), EditOutcome::Accepted);
    EXPECT_EQ(edit.text(), c.text);
    EXPECT_EQ(edit.m.host.speakerOnEvents, c.beeps) << c.text;
  }
}

TEST(ComposeTable, EveryPairWorksInBothOrdersAndCaseMatters) {
  struct Pair {
    char a, b;
    std::uint8_t result;
  };
  const Pair pairs[] = {
      {'a', '\'', 0xA0}, {'a', '"', 0x84},  {'a', '`', 0x85}, {'a', '^', 0x83},  {'e', '\'', 0x82},
      {'e', '"', 0x89},  {'e', '`', 0x8A},  {'e', '^', 0x88}, {'i', '"', 0x8B},  {'i', '^', 0x8C},
      {'o', '\'', 0xA2}, {'o', '"', 0x94},  {'o', '^', 0x93}, {'u', '\'', 0xA3}, {'u', '"', 0x81},
      {'u', '`', 0x97},  {'E', '\'', 0x90}, {'E', '^', 0x9D}, {'U', '"', 0x9A},  {'a', 'e', 0x91},
      {'c', ',', 0x87},  {'n', '~', 0xA4},  {'L', '-', 0x9C}, {'1', '2', 0xAB},  {'1', '4', 0xAC}};
  int made = 0;
  // Every ordered pair of nonzero bytes is tried, and each success must match a listed pair in
  // either order.
  for (int first = 1; first < 256; ++first) {
    for (int second = 1; second < 256; ++second) {
      std::uint8_t result = 0;
      if (!compose_character(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second), result)) {
        continue;
      }
      ++made;
      bool listed = false;
      for (const Pair& p : pairs) {
        listed = listed ||
                 (((p.a == first && p.b == second) || (p.b == first && p.a == second)) && p.result == result);
      }
      EXPECT_TRUE(listed) << first << " " << second;
    }
  }
  // 25 listed pairs give exactly 50 successes, so each pair composes in both orders and nothing
  // else composes.
  EXPECT_EQ(made, 2 * static_cast<int>(std::size(pairs)));
  std::uint8_t result = 0;
  // Case matters: 'a' and 'i' compose, but 'A' with an apostrophe and 'i' with an apostrophe are
  // not listed.
  EXPECT_FALSE(compose_character('A', '\'', result));
  EXPECT_FALSE(compose_character('i', '\'', result));
}

TEST(LineEditor, EndKeysGoByScanCodeAndTheTextStaysAsEdited) {
  struct Case {
    KeyPress key;
    EditOutcome outcome;
    int beeps;
  };
  // Down ends the edit whether its character is 0xE0 or '2'. Keypad Enter is not an end key: it
  // beeps, and the trailing Esc cancels.
  const Case cases[] = {
      {Enter, EditOutcome::Accepted, 0},         {{scan::Down, 0xE0}, EditOutcome::AcceptedByDown, 0},
      {Keypad2, EditOutcome::AcceptedByDown, 0}, {Esc, EditOutcome::Cancelled, 0},
      {KeypadEnter, EditOutcome::Cancelled, 1},  // beeps; the Escape after it ends the edit
  };
  for (const Case& c : cases) {
    Edit edit("word", 67, false);
    EXPECT_EQ(edit.run({Backspace, c.key, Esc}), c.outcome);
    // Even a cancelled edit leaves the Backspace in the buffer.
    EXPECT_EQ(edit.text(), "wor");
    EXPECT_EQ(edit.m.host.speakerOnEvents, c.beeps);
    EXPECT_TRUE(edit.m.pc.cursor_hidden());
  }
}

TEST(LineEditor, TheCursorShowsTheModeWhileEditing) {
  Edit edit("ab", 67, false);
  std::vector<std::pair<bool, std::uint8_t>> seen;  // (hidden, start line) at each wait
  // Each wait records the cursor and feeds the next key, Ins first and then Enter, so exactly two
  // waits happen.
  edit.m.host.onIdle = [&](Pc& pc) {
    seen.emplace_back(pc.cursor_hidden(), pc.cursor_start());
    pc.push_key(seen.size() == 1 ? Ins : Enter);
  };
  edit.run({});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(false, std::uint8_t{0}));   // block in insert mode
  EXPECT_EQ(seen[1], std::make_pair(false, std::uint8_t{11}));  // underline in overwrite mode
  EXPECT_EQ(edit.m.pc.cursor_row(), 2);
  // Column 11 is the field's column 9 plus the length 2. After the edit the cursor is hidden
  // again.
  EXPECT_EQ(edit.m.pc.cursor_column(), 11);
  EXPECT_TRUE(edit.m.pc.cursor_hidden());
}

TEST(LineEditor, AClosingHostCancels) {
  Edit edit("the");
  edit.m.pc.request_close();
  EXPECT_EQ(edit.run({}), EditOutcome::Cancelled);
  EXPECT_EQ(edit.text(), "the");
}

}  // namespace
}  // namespace folian::test
