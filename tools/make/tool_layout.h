// The reader's own layout engine over a compiled book, set up inside a tool:
// the vocabulary and token stream decoded from the compiled bytes by the
// reader's decoders, an emulated PC whose host never waits, its screen and
// the layout settings. The big objects live on the heap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/token_reader.h"
#include "book/token_stream.h"
#include "book/vocabulary.h"
#include "layout/command_port.h"
#include "layout/layout.h"
#include "layout/layout_settings.h"
#include "platform/pc.h"
#include "ui/screen.h"

namespace folian::make {

class ToolLayout {
 public:
  // Null, with `error` set, when the reader refuses the compiled files.
  // `commands` answers the layout's await_command; it must outlive the result.
  static std::unique_ptr<ToolLayout> open(const std::vector<std::uint8_t>& dco,
                                          const std::vector<std::uint8_t>& tco, CommandPort& commands,
                                          std::string& error);
  ToolLayout(const ToolLayout&) = delete;
  ToolLayout& operator=(const ToolLayout&) = delete;

  Layout& layout() { return *layout_; }
  Screen& screen() { return *screen_; }
  LayoutSettings& settings() { return settings_; }
  const Vocabulary& vocabulary() const { return *vocabulary_; }
  TokenReader& reader() { return reader_; }

  // The characters of token `tokenNumber` (counted from 1), read with a
  // reader of its own from the start of the section that holds it; empty when
  // the number lies outside the text.
  std::vector<std::uint8_t> token_characters(std::uint32_t tokenNumber) const;

  // Margins for both the settings and the engine.
  void set_margins(int left, int right);

 private:
  ToolLayout() = default;

  // Time stands still and no input ever comes: a wait for a key closes the PC.
  class StillHost final : public Host {
   public:
    std::uint32_t ticks() override { return 0; }
    void idle(Pc& pc) override { pc.request_close(); }
    void wait_retrace(Pc&) override {}
    void speaker_changed(Pc&) override {}
  };

  StillHost host_;
  std::unique_ptr<Pc> pc_;
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<Vocabulary> vocabulary_;
  std::unique_ptr<TokenStream> stream_;
  TokenReader reader_;
  LayoutSettings settings_;
  std::unique_ptr<Layout> layout_;
};

}  // namespace folian::make
