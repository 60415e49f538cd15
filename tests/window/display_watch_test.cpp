/*
 * Checks that DisplayWatch::changed reports each kind of alteration a VGA would show exactly once,
 * and reports nothing for the speaker. The alterations are text memory beyond the visible page, a
 * font line, CRTC registers, a DAC slot, the mode and a graphics plane byte. Each change is
 * followed by two calls, so a change that is missed or seen twice fails.
 */
#include "platform/hosts/window/display_watch.h"

#include <gtest/gtest.h>

#include "platform/hosts/script/script_host.h"

namespace folian {
namespace {

TEST(DisplayWatch, SeesEveryKindOfChangeAVgaWouldShowAndNothingElse) {
  ScriptHost host{std::vector<ScriptStep>{}};
  Pc pc(host, PcConfig{});
  DisplayWatch watch;
  EXPECT_TRUE(watch.changed(pc));  // the first look
  EXPECT_FALSE(watch.changed(pc));

  const struct {
    const char* what;
    void (*change)(Pc&);
  } changes[] = {
      {"a cell far below the page", [](Pc& m) { m.text_memory()[16'000].attr = 0x1F; }},
      {"a glyph line",
       [](Pc& m) {
         std::array<std::uint8_t, FontBytes> font = m.font();
         font[0x41 * 16 + 3] ^= 0x10;
         m.load_user_font(font.data());
       }},
      {"the preset row scan", [](Pc& m) { m.crtc_set_preset_row_scan(3); }},
      {"the start address", [](Pc& m) { m.crtc_set_start_address(160); }},
      {"the cursor", [](Pc& m) { m.crtc_set_cursor_location(4000); }},
      {"a DAC slot",
       [](Pc& m) {
         m.set_dac(9, Rgb6{1, 2, 3});
       }},
      {"the picture mode", [](Pc& m) { m.set_mode(0x12); }},
      {"a plane byte",
       [](Pc& m) {
         m.set_map_mask(0x08);
         m.write_planes(38'399, 0x01);
       }},
  };
  for (const auto& c : changes) {
    c.change(pc);
    EXPECT_TRUE(watch.changed(pc)) << c.what;
    EXPECT_FALSE(watch.changed(pc)) << c.what << ", looked at again";
  }
  pc.set_speaker_gate(3);
  EXPECT_FALSE(watch.changed(pc)) << "the speaker is not the display";
}

}  // namespace
}  // namespace folian
