#include "export/copy_dialogs.h"

#include <array>
#include <string_view>

#include "ui/menu.h"
#include "ui/scan_codes.h"

namespace folian {

namespace {

constexpr std::uint8_t SelectedFieldAttr = 0x53;
constexpr std::uint8_t FieldAttr = 0x05;
constexpr std::uint8_t BoxTextAttr = 0x06;

void draw_file_name(Screen& screen, const FileNameField& name, int row, int column, bool selected) {
  screen.write_text(row, column, name.places().data(), FileNamePlaces,
                    selected ? SelectedFieldAttr : FieldAttr);
  if (selected) {
    screen.set_cursor_shape(CursorShape::Underline);
    screen.place_cursor(row, column + name.edit_place());
  } else {
    screen.set_cursor_shape(CursorShape::Hidden);
  }
}

constexpr std::array<std::string_view, 2> TargetItems = {"Copy text to printer:", "Copy text to a file:"};
constexpr int TargetBoxWidth = 48;
constexpr int TargetFieldColumn = 25;
// The printer's field: its four cells, then the name its system gives it,
// "PRN (Office_Laser)", in as much of the row as the file name has.
constexpr int PrinterFieldCells = FileNamePlaces;
constexpr int PrinterNameCells = 4;

// The printer field's text and how many cells of it there are.
int printer_field(const CopyDestinations& d, const SystemPrinterNames& names,
                  std::array<char, PrinterFieldCells>& text) {
  const std::string_view port = PrinterNames[static_cast<std::size_t>(d.printer)];
  const char* name = names[static_cast<std::size_t>(d.printer)].data();
  int n = 0;
  for (const char c : port) text[static_cast<std::size_t>(n++)] = c;
  if (name[0] == '\0') return n;
  if (text[static_cast<std::size_t>(n - 1)] != ' ') text[static_cast<std::size_t>(n++)] = ' ';
  text[static_cast<std::size_t>(n++)] = '(';
  // A name too long for the field is cut; the closing parenthesis stays.
  for (; *name != '\0' && n < PrinterFieldCells - 1; ++name) text[static_cast<std::size_t>(n++)] = *name;
  text[static_cast<std::size_t>(n++)] = ')';
  return n;
}

// The destination menu: the selected item's field is its bar; Left and Right
// step the printer name, the file name takes its editing keys.
class TargetFields final : public MenuExtension {
 public:
  TargetFields(CopyDestinations& destinations, const SystemPrinterNames& names)
      : d_(destinations), names_(names) {}

  bool paint_item(Screen& screen, int item, bool selected) override {
    if (item == 0) {
      std::array<char, PrinterFieldCells> text{};
      const int n = printer_field(d_, names_, text);
      screen.write_text(2, TargetFieldColumn, text.data(), n, selected ? SelectedFieldAttr : FieldAttr);
      // What a longer name left of the field before goes with it.
      text.fill(' ');
      screen.write_text(2, TargetFieldColumn + n, text.data(), PrinterFieldCells - n, BoxTextAttr);
    } else {
      draw_file_name(screen, d_.fileName, 3, TargetFieldColumn, selected);
    }
    return true;
  }

  bool other_key(Screen& screen, KeyPress key, int item) override {
    if (item == 1) {
      if (!d_.fileName.edit(key)) return false;
    } else if (key.scan == scan::Right) {
      d_.printer = (d_.printer + 1) % PrinterNameCount;
    } else if (key.scan == scan::Left) {
      d_.printer = (d_.printer + PrinterNameCount - 1) % PrinterNameCount;
    } else {
      return false;
    }
    paint_item(screen, item, true);
    return true;
  }

 private:
  CopyDestinations& d_;
  const SystemPrinterNames& names_;
};

constexpr std::array<std::string_view, 3> ExistsItems = {"Overwrite existing file", "Append to existing file",
                                                         "Use new file:"};
constexpr int ExistsBoxWidth = 40;
constexpr int ExistsFieldColumn = 17;
constexpr int ExistsBarCells = 23;
constexpr int UseNewNameItem = 2;

// The file-exists menu: the item bar on the first two items, the file name
// (with its editing keys) on the third.
class ExistsFields final : public MenuExtension {
 public:
  explicit ExistsFields(FileNameField& name) : name_(name) {}

  bool paint_item(Screen& screen, int item, bool selected) override {
    if (item != UseNewNameItem) return false;
    draw_file_name(screen, name_, 2 + item, ExistsFieldColumn, selected);
    return true;
  }

  bool other_key(Screen& screen, KeyPress key, int item) override {
    if (item != UseNewNameItem || !name_.edit(key)) return false;
    paint_item(screen, item, true);
    return true;
  }

 private:
  FileNameField& name_;
};

bool name_exists(Pc& pc, const FileNameField& name) {
  std::array<char, FileSystemNameMax> text{};
  std::uint16_t attributes = 0;
  return name.file_system_name(text) && pc.file_attributes(text.data(), attributes);
}

}  // namespace

bool copy_target_menu(Screen& screen, Input& input, Pc& pc, CopyDestinations& destinations) {
  destinations.fileName.begin_edit();
  SystemPrinterNames names{};
  pc.printer_names(names);
  TargetFields fields(destinations, names);
  MenuDescription menu;
  menu.width = TargetBoxWidth;
  menu.items = TargetItems;
  menu.keys = MenuKeys::KeyboardOnly;
  menu.extension = &fields;
  const MenuOutcome outcome = menu_select(screen, input, menu, 0);
  screen.set_cursor_shape(CursorShape::Hidden);
  if (!outcome.accepted) return false;
  destinations.target = outcome.item == 0 ? CopyTarget::Printer : CopyTarget::File;
  return true;
}

FileExistsChoice file_exists_menu(Screen& screen, Input& input, Pc& pc, FileNameField& name) {
  name.begin_edit();
  const int lastPlace = name.last_extension_place();
  const char remembered = lastPlace >= 0 ? name.places()[static_cast<std::size_t>(lastPlace)] : ' ';
  // The next free name; one ending in Z is proposed whether it exists or not.
  while (name.step_number() && name_exists(pc, name)) {
  }
  ExistsFields fields(name);
  MenuDescription menu;
  menu.width = ExistsBoxWidth;
  menu.items = ExistsItems;
  menu.barCells = ExistsBarCells;
  menu.keys = MenuKeys::KeyboardOnly;
  menu.extension = &fields;
  const MenuOutcome outcome = menu_select(screen, input, menu, 0);
  screen.set_cursor_shape(CursorShape::Hidden);
  if (!outcome.accepted) return FileExistsChoice::Cancelled;
  if (outcome.item != UseNewNameItem && lastPlace >= 0) {
    std::array<char, FileNamePlaces> text = name.places();
    text[static_cast<std::size_t>(lastPlace)] = remembered;
    name.set_text(text.data());
  }
  return static_cast<FileExistsChoice>(outcome.item);
}

}  // namespace folian
