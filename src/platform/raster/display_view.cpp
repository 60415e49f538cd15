/*
 * Builds display views two ways. DisplayView::of copies a live machine's register values and
 * points straight into its memory. DisplaySnapshot::of copies that memory into its own arrays, and
 * view() points a view at those copies. Colours resolve an index through a palette register, then
 * a DAC slot.
 */
#include "platform/raster/display_view.h"

#include <algorithm>

namespace folian {

DisplayView DisplayView::of(const Pc& pc) {
  DisplayView view;
  view.mode = pc.mode();
  view.text = pc.text_memory();
  for (int p = 0; p < 4; ++p) view.planes[static_cast<std::size_t>(p)] = pc.plane(p);
  view.font = pc.font().data();
  view.dac = pc.dac().data();
  view.paletteRegisters = pc.palette_registers().data();
  view.presetRowScan = pc.preset_row_scan();
  view.startAddress = pc.start_address();
  view.cursorLocation = pc.cursor_location();
  view.cursorStart = pc.cursor_start();
  view.cursorEnd = pc.cursor_end();
  return view;
}

Rgb8 DisplayView::colour(std::uint8_t index) const {
  // The attribute controller turns the index into a 6-bit DAC address (the
  // colour-select bits stay 0 in the modes the reader uses).
  const Rgb6 slot = dac[paletteRegisters[index & 0x0F] & 0x3F];
  // Each 0-63 component is scaled to 0-255: 63 gives 255, 32 gives 129.
  return Rgb8{dac_to_8bit(slot.red), dac_to_8bit(slot.green), dac_to_8bit(slot.blue)};
}

std::unique_ptr<DisplaySnapshot> DisplaySnapshot::of(const Pc& pc) {
  auto snapshot = std::make_unique<DisplaySnapshot>();
  // The copied view's pointers still lead into pc; view() replaces every one of them with the
  // snapshot's own arrays.
  snapshot->registers_ = DisplayView::of(pc);
  std::copy(pc.text_memory(), pc.text_memory() + TextMemoryCells, snapshot->text_.begin());
  for (int p = 0; p < 4; ++p) {
    std::copy(pc.plane(p), pc.plane(p) + GraphicsPlaneBytes,
              snapshot->planes_[static_cast<std::size_t>(p)].begin());
  }
  snapshot->font_ = pc.font();
  snapshot->dac_ = pc.dac();
  snapshot->paletteRegisters_ = pc.palette_registers();
  return snapshot;
}

DisplayView DisplaySnapshot::view() const {
  DisplayView view = registers_;
  view.text = text_.data();
  for (std::size_t p = 0; p < 4; ++p) view.planes[p] = planes_[p].data();
  view.font = font_.data();
  view.dac = dac_.data();
  view.paletteRegisters = paletteRegisters_.data();
  return view;
}

}  // namespace folian
