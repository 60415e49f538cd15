#include "reader/picture_view.h"

namespace folian {

namespace {

constexpr std::uint8_t TextMode = 0x03;
constexpr std::uint8_t GraphicsMode = 0x12;
constexpr std::uint8_t Identity[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};

void set_grey_ramp(Pc& pc) {
  Rgb6 ramp[16];
  for (int k = 0; k < 16; ++k) {
    const auto level = static_cast<std::uint8_t>(4 * k);
    ramp[k] = Rgb6{level, level, level};
  }
  pc.set_dac_block(0, 16, ramp);
  pc.set_palette_registers(Identity);
}

// Rows 0 ... height - 1, centred; one block per row and plane.
void copy_to_planes(Pc& pc, const PictureImage& picture) {
  const int left = picture.left_byte();
  const int top = picture.top_row();
  for (int p = 0; p < PicturePlanes; ++p) {
    pc.set_map_mask(static_cast<std::uint8_t>(1U << p));
    for (int row = 0; row < picture.height; ++row) {
      const std::uint8_t* source = picture.row_plane(row, p);
      const auto offset = static_cast<std::size_t>((top + row) * DisplayBytesPerRow + left);
      for (int b = 0; b < picture.bytesPerRow; ++b)
        pc.write_planes(offset + static_cast<std::size_t>(b), source[b]);
    }
  }
  pc.set_map_mask(0x0F);
}

}  // namespace

void show_picture(Pc& pc, Input& input, Screen& screen, const PictureImage& picture, const Font& font) {
  if (!picture.present) return;
  pc.set_palette_loading(true);
  pc.set_video_addressing(true);
  Rgb6 saved[16];
  pc.read_dac_block(0, 16, saved);

  pc.set_mode(GraphicsMode);
  set_grey_ramp(pc);
  // The emulated display shows the planes only when the program waits, so
  // the picture appears at once, as with the screen refresh turned off.
  copy_to_planes(pc, picture);
  pc.touch_display();
  (void)input.read_key();

  pc.set_mode(TextMode);
  pc.load_user_font(font.data());
  screen.set_cursor_shape(CursorShape::Hidden);
  pc.set_palette_registers(Identity);
  pc.set_dac_block(0, 16, saved);
}

}  // namespace folian
