/*
 * Runs the colours dialog as a key loop over a ColoursDialog. open saves the screen area, draws
 * the box and copies the slots in force into table_ and working_. Each key then edits working_ and
 * the hardware palette together. Enter reads the slots back into table_, Escape applies table_
 * again, and colours_dialog restores the saved area either way.
 */
#include "settings/colours_dialog.h"

#include <cstring>

#include "settings/palette.h"
#include "ui/scan_codes.h"

namespace folian {

namespace {

constexpr int BoxTop = 13;
constexpr int BoxLeft = 1;
constexpr int BoxWidth = 25;
constexpr int SavedRows = 11;  // rows 13 to 23
constexpr int DividerColumn = 14;
constexpr int ValueColumn = 22;
constexpr int NumberColumn = 18;
constexpr int DefaultsRow = 20;
constexpr int BarColumn = 3;
constexpr int BarCells = 9;  // columns 4 to 12, after the hot-key letter

constexpr std::uint8_t FrameAttr = 0x06;
constexpr std::uint8_t HotkeyAttr = 0x04;
constexpr std::uint8_t SelectedHotkeyAttr = 0x60;
constexpr std::uint8_t SelectedAttr = 0x53;
constexpr std::uint8_t ValueAttr = 0x05;

struct ComponentLabel {
  const char* text;
  int length;
  std::uint8_t attr;
};
constexpr ComponentLabel ComponentLabels[3] = {{"Red", 3, 0x04}, {"Green", 5, 0x03}, {"Blue", 4, 0x01}};

class ColoursDialog {
 public:
  ColoursDialog(Pc& pc, Screen& screen, const ColourTables& tables, ColourTable& table)
      : pc_(pc), screen_(screen), tables_(tables), table_(table) {}

  void open();
  // False when the key closes the dialog; `accepted` tells how.
  bool handle(KeyPress key, Input& input, bool& accepted);

 private:
  const ColourRoleInfo& role() const { return colour_role_info(role_); }
  // A reference into working_, not table_: the role's red byte sits at its offset with green and
  // blue after it, so component 0 to 2 picks one.
  std::uint8_t& value(int component) { return working_.bytes[role().offset + component]; }
  void draw_row(int row, const char* name, int nameLength);
  void select_role(ColourRole role);
  void show_values();
  void show_number();
  void change_value(std::uint8_t newValue);
  void next_preset();

  Pc& pc_;
  Screen& screen_;
  const ColourTables& tables_;
  ColourTable& table_;
  ColourTable working_{};
  ColourRole role_ = ColourRole::Text;
  int component_ = 0;
  std::size_t preset_ = 0;
};

// One framed row: frame, the name with its hot-key letter, the divider and,
// on the first three rows, the component label.
void ColoursDialog::draw_row(int row, const char* name, int nameLength) {
  ScreenCell cells[BoxWidth];
  for (ScreenCell& cell : cells) cell = ScreenCell{0x20, FrameAttr};
  cells[0].ch = 0xBA;
  cells[BoxWidth - 1].ch = 0xBA;
  cells[DividerColumn - BoxLeft].ch = 0xB3;
  Screen::put_text_attr(cells + (BarColumn - BoxLeft), name, nameLength, FrameAttr);
  cells[BarColumn - BoxLeft].attr = HotkeyAttr;
  // The three rows just below BoxTop carry the Red, Green and Blue labels at column 16; every
  // other row, Defaults included, gets none.
  const int component = row - BoxTop - 1;
  if (component >= 0 && component < 3) {
    const ComponentLabel& label = ComponentLabels[component];
    // In grey mode the Green label is drawn in the frame attribute instead of its own.
    const bool greyGreen = component == 1 && tables_.grey();
    Screen::put_text_attr(cells + (16 - BoxLeft), label.text, label.length,
                          greyGreen ? FrameAttr : label.attr);
  }
  screen_.write_row(row, BoxLeft, cells, BoxWidth, BoxWidth);
}

void ColoursDialog::open() {
  // The slots are read from the palette first, so the dialog starts from the colours in force and
  // not from whatever table_ held.
  read_colour_table(pc_, table_);
  working_ = table_;
  // Saved before any drawing; colours_dialog puts it back with restore_area after the loop.
  screen_.save_area(BoxTop, BoxLeft, SavedRows, BoxWidth);
  ScreenCell frame[BoxWidth];
  for (ScreenCell& cell : frame) cell = ScreenCell{0xCD, FrameAttr};
  frame[0].ch = 0xC9;
  frame[BoxWidth - 1].ch = 0xBB;
  frame[DividerColumn - BoxLeft].ch = 0xD1;
  screen_.write_row(BoxTop, BoxLeft, frame, BoxWidth, BoxWidth);
  for (std::size_t r = 0; r < ColourRoleCount; ++r) {
    const ColourRoleInfo& info = colour_role_info(static_cast<ColourRole>(r));
    draw_row(info.dialogRow, info.name, info.nameLength);
  }
  draw_row(DefaultsRow, "Defaults", 8);
  frame[0].ch = 0xC8;
  frame[BoxWidth - 1].ch = 0xBC;
  frame[DividerColumn - BoxLeft].ch = 0xCF;
  screen_.write_row(DefaultsRow + 1, BoxLeft, frame, BoxWidth, BoxWidth);
  preset_ = 0;
  select_role(ColourRole::Text);
}

void ColoursDialog::select_role(ColourRole newRole) {
  // The bar of the role being left is painted back in the unselected attributes before role_
  // changes, since role() reads role_.
  screen_.paint_hotkey_bar(role().dialogRow, BarColumn, BarCells, HotkeyAttr, FrameAttr);
  role_ = newRole;
  component_ = 0;
  screen_.paint_hotkey_bar(role().dialogRow, BarColumn, BarCells, SelectedHotkeyAttr, SelectedAttr);
  show_values();
  show_number();
}

void ColoursDialog::show_values() {
  for (int component = 0; component < 3; ++component) {
    Screen::put_two_digits(screen_.cell(BoxTop + 1 + component, ValueColumn), value(component),
                           component == component_ ? SelectedAttr : ValueAttr);
  }
  pc_.touch_display();
}

// red x 4096 + green x 64 + blue, six digits, characters only.
void ColoursDialog::show_number() {
  // Each component is at most 63, so the number fits six digits: 63, 63, 63 gives 262143, and 1,
  // 0, 0 gives 004096 with the zeros written by the right-to-left loop.
  int number = value(0) * 4096 + value(1) * 64 + value(2);
  for (int i = 5; i >= 0; --i) {
    screen_.cell(DefaultsRow, NumberColumn + i)->ch = static_cast<std::uint8_t>('0' + number % 10);
    number /= 10;
  }
  pc_.touch_display();
}

void ColoursDialog::change_value(std::uint8_t newValue) {
  value(component_) = newValue;
  // The role's slot minus 7 gives its ColourTable index, e.g. Notes in slot 12 is index 5; only
  // that one slot is sent to the palette.
  const std::size_t slotIndex = role().slot - ColourTableFirstSlot;
  pc_.set_dac(role().slot, working_.slot_colour(slotIndex));
  Screen::put_two_digits(screen_.cell(BoxTop + 1 + component_, ValueColumn), newValue, SelectedAttr);
  show_number();
}

// The preset cursor starts on 0 at every opening, so the first D gives preset 1.
void ColoursDialog::next_preset() {
  // Wraps within the presets offered, 0 to 9, or 0 and 1 in grey mode, where D toggles between
  // them.
  preset_ = (preset_ + 1) % tables_.presets_offered();
  working_ = tables_.preset(preset_);
  // The whole table goes to the palette, and the edits made so far in working_ are dropped.
  apply_colour_table(pc_, working_);
  select_role(ColourRole::Text);
}

bool ColoursDialog::handle(KeyPress key, Input& input, bool& accepted) {
  for (std::size_t r = 0; r < ColourRoleCount; ++r) {
    const auto candidate = static_cast<ColourRole>(r);
    // Role hot keys are checked before the switch, so they take precedence over every case below.
    if (key.scan == colour_role_info(candidate).hotKey) {
      select_role(candidate);
      return true;
    }
  }
  const std::uint8_t current = value(component_);
  switch (key.scan) {
    case scan::Down:
    case scan::Up:
      // Adding 2 modulo 3 steps back by one: from component 0, Up gives 2.
      component_ = (component_ + (key.scan == scan::Down ? 1 : 2)) % 3;
      show_values();
      return true;
    case scan::Left:
      if (current > 0) change_value(static_cast<std::uint8_t>(current - 1));
      return true;
    case scan::Right:
      if (current < ColourComponentMax) change_value(static_cast<std::uint8_t>(current + 1));
      return true;
    case scan::Home:
      change_value(0);
      return true;
    case scan::End:
      change_value(ColourComponentMax);
      return true;
    case scan::D:
      next_preset();
      return true;
    case scan::Enter:
      // The palette, which already shows working_, is read back into table_.
      read_colour_table(pc_, table_);
      accepted = true;
      return false;
    case scan::Esc:
      // Every slot goes back to table_, which holds the slots read when the dialog opened.
      apply_colour_table(pc_, table_);
      accepted = false;
      return false;
    default:
      input.beep();
      return true;
  }
}

}  // namespace

bool colours_dialog(Pc& pc, Screen& screen, Input& input, const ColourTables& tables, ColourTable& table) {
  ColoursDialog dialog(pc, screen, tables, table);
  dialog.open();
  bool accepted = false;
  // The loop runs until handle returns false, which only Enter or Escape causes.
  while (dialog.handle(input.read_keyboard_only(), input, accepted)) {
  }
  screen.restore_area();
  return accepted;
}

}  // namespace folian
