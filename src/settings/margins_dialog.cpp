/*
 * Runs the margins dialog as the shared menu loop with a MarginFields extension: the loop moves
 * the bar between the two items and calls paint_item to draw each value, while other_key changes
 * the selected value in place. The edited values live only in the extension, so Escape returns the
 * margins exactly as they were given.
 */
#include "settings/margins_dialog.h"

#include <array>
#include <string_view>

#include "folian_limits.h"
#include "ui/menu.h"
#include "ui/scan_codes.h"

namespace folian {

namespace {

constexpr std::array<std::string_view, 2> MarginItems = {
    "Width of left margin :",
    "Width of right margin:",
};
constexpr int MarginsBoxWidth = 29;
constexpr int ValueColumn = 26;
constexpr std::uint8_t SelectedValueAttr = 0x53;
constexpr std::uint8_t ValueAttr = 0x05;

// The dialog is the menu pattern with the item's value as its bar and four
// more keys that change the selected value.
class MarginFields final : public MenuExtension {
 public:
  MarginFields(std::uint8_t left, std::uint8_t right) : values_{left, right} {}

  bool paint_item(Screen& screen, int item, bool selected) override {
    // Each value is drawn as two digits at column 26 of row 2 + item, in the brighter attribute
    // while its item is selected.
    Screen::put_two_digits(screen.cell(2 + item, ValueColumn), values_[item],
                           selected ? SelectedValueAttr : ValueAttr);
    return true;
  }

  // Left stops at 0 and Right at 19 without a beep.
  bool other_key(Screen& screen, KeyPress key, int item) override {
    // A reference, so each key edits the stored value directly: for a left margin of 12, Left
    // gives 11, Home gives 0 and End gives 19.
    std::uint8_t& value = values_[item];
    switch (key.scan) {
      case scan::Left:
        if (value > 0) --value;
        break;
      case scan::Right:
        if (value < MarginMax) ++value;
        break;
      case scan::Home:
        value = 0;
        break;
      case scan::End:
        value = MarginMax;
        break;
      default:
        // Any other key is left to the menu loop.
        return false;
    }
    // Repainted as selected, since the key always acts on the item the bar is on.
    paint_item(screen, item, true);
    return true;
  }

  std::uint8_t value(int item) const { return values_[item]; }

 private:
  std::array<std::uint8_t, 2> values_;
};

}  // namespace

MarginsOutcome margins_dialog(Screen& screen, Input& input, std::uint8_t leftMargin,
                              std::uint8_t rightMargin) {
  MarginFields fields(leftMargin, rightMargin);
  MenuDescription menu;
  menu.top = 1;
  menu.left = 1;
  menu.width = MarginsBoxWidth;
  menu.items = MarginItems;
  menu.keys = MenuKeys::KeyboardOnly;
  menu.extension = &fields;
  const MenuOutcome outcome = menu_select(screen, input, menu, 0);
  if (!outcome.accepted) return MarginsOutcome{false, leftMargin, rightMargin};
  return MarginsOutcome{true, fields.value(0), fields.value(1)};
}

}  // namespace folian
