#include "platform/hosts/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include "platform/hosts/script/script_host.h"

namespace folian {
namespace {

struct Screen {
  ScriptHost host{std::vector<ScriptStep>{}};
  Pc pc{host, PcConfig{}};
  CharacterMap map;
  TerminalRenderer renderer{map, ColourDepth::TrueColour};

  Screen() {
    pc.set_mode(3);
    pc.set_cursor_type(0x20, 0);
  }
  std::string frame() {
    std::string out;
    renderer.render(DisplayView::of(pc), out);
    return out;
  }
  ScreenCell& cell(int row, int column) { return pc.text_memory()[row * ScreenColumns + column]; }
};

TEST(TerminalRenderer, AChangedCellSendsOnlyThatCell) {
  Screen screen;
  const std::string first = screen.frame();
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(screen.frame(), "");  // nothing changed: nothing sent
  screen.cell(3, 10).ch = 'X';
  const std::string change = screen.frame();
  EXPECT_EQ(change, "\x1b[4;11HX");  // the pen is already light grey on black
  screen.cell(3, 11) = ScreenCell{0xC9, 0x1E};
  EXPECT_EQ(screen.frame(), "\x1b[25;38;2;255;255;85;48;2;0;0;170m\xe2\x95\x94");
}

TEST(TerminalRenderer, ColoursAreResolvedThroughTheDacAtDrawTime) {
  Screen screen;
  screen.cell(0, 0) = ScreenCell{'A', 0x19};
  screen.frame();
  // Slot 9 goes through palette register 9 (0x39 by default) to DAC slot 0x39.
  screen.pc.set_dac(0x39, Rgb6{63, 0, 0});
  const std::string change = screen.frame();
  EXPECT_NE(change.find("38;2;255;0;0"), std::string::npos);
  EXPECT_NE(change.find("\x1b[1;1H"), std::string::npos);
  EXPECT_EQ(change.find("\x1b[1;2H"), std::string::npos);  // cells in other colours stay
}

TEST(TerminalRenderer, TheWindowFollowsTheStartAddressAndTheTerminalSize) {
  Screen screen;
  screen.renderer.resize(30, 100);
  screen.cell(25, 0).ch = 'Z';  // row 25 of the reading area
  screen.pc.crtc_set_start_address(80);
  const std::string frame = screen.frame();
  EXPECT_NE(frame.find("\x1b[27;11H"),
            std::string::npos);  // centred: origin row 2, column 10; row 24 shows row 25
  EXPECT_NE(frame.find("Z"), std::string::npos);
  screen.renderer.resize(24, 80);
  EXPECT_NE(screen.frame().find("at least 80 x 25"), std::string::npos);
  screen.renderer.resize(25, 80);
  EXPECT_NE(screen.frame().find("\x1b[2J"), std::string::npos);
}

TEST(TerminalRenderer, BlinkAndTheCursorShapeAreSent) {
  Screen screen;
  screen.cell(1, 44) = ScreenCell{'c', 0x8E};
  screen.pc.set_cursor_type(13, 14);
  screen.pc.set_cursor_position(2, 5);
  const std::string frame = screen.frame();
  EXPECT_NE(frame.find("\x1b[5;"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[3 q\x1b[3;6H\x1b[?25h"), std::string::npos);
  screen.pc.set_cursor_type(0, 15);
  EXPECT_NE(screen.frame().find("\x1b[1 q"), std::string::npos);
  screen.pc.set_cursor_type(0x20, 0);
  EXPECT_EQ(screen.frame(), "\x1b[?25l");
}

TEST(TerminalRenderer, TheTwoHundredFiftySixColourFallbackPicksTheNearestEntry) {
  EXPECT_EQ(nearest_palette256(Rgb8{0, 0, 0}), 16);
  EXPECT_EQ(nearest_palette256(Rgb8{255, 255, 255}), 231);
  EXPECT_EQ(nearest_palette256(Rgb8{255, 0, 0}), 196);
  EXPECT_EQ(nearest_palette256(Rgb8{128, 128, 128}), 244);
  EXPECT_EQ(colour_depth_from("truecolor"), ColourDepth::TrueColour);
  EXPECT_EQ(colour_depth_from("24bit"), ColourDepth::TrueColour);
  EXPECT_EQ(colour_depth_from(nullptr), ColourDepth::Palette256);
}

}  // namespace
}  // namespace folian
