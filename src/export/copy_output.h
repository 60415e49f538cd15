// The copy output: while a copy runs, the page buffer hands every finished
// line here instead of showing it. The first line is blanked before the first
// word, the last one (the line whose successor starts past the final word's
// row) from the final word on; the line goes out with the left margin as
// spaces, its characters made plain, and CR LF, to the printer or the file.
#pragma once

#include <array>
#include <cstdint>

#include "export/copy_destinations.h"
#include "layout/layout.h"
#include "layout/layout_settings.h"
#include "layout/line_sink.h"
#include "layout/text_position.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

// A chosen word: the start of its row and a column counted from the left
// margin (the first word's first cell, or the cell after the final word).
struct CopyWordRecord {
  TextPosition rowStart{};
  std::uint8_t column = 0;
};

// The left margin, 80 characters at most, CR LF.
inline constexpr std::size_t CopyLineBytes = ScreenColumns + 2;

class CopyOutput final : public LineSink {
 public:
  CopyOutput(Pc& pc, Screen& screen, Input& input, Layout& layout, LayoutSettings& settings,
             CopyDestinations& destinations);
  CopyOutput(const CopyOutput&) = delete;
  CopyOutput& operator=(const CopyOutput&) = delete;

  // Copy mode on: the layout's shown lines come here from now on.
  void start_copy_output(const CopyWordRecord& first, const CopyWordRecord& final);
  // Copy mode off: lines go to the screen again.
  void stop_copy_output();
  bool running() const { return running_; }
  // Closes what was opened and marks the copy finished for the reader loop.
  void finish();

  bool copy_line(const ScreenCell* cells, int count) override;

  // The translation of one character for a printer or an editor.
  static std::uint8_t plain_character(std::uint8_t c);

 private:
  int build_line(const ScreenCell* cells, int count, bool last);
  bool write_to_printer(int length);
  bool printer_ready();
  bool write_to_file(int length);
  bool open_file();
  bool text_file();
  void file_failed();

  Pc& pc_;
  Screen& screen_;
  Input& input_;
  Layout& layout_;
  LayoutSettings& settings_;
  CopyDestinations& destinations_;
  CopyWordRecord first_{};
  CopyWordRecord final_{};
  bool running_ = false;
  bool firstLine_ = false;
  int printer_ = NoHandle;
  int file_ = NoHandle;
  std::array<std::uint8_t, CopyLineBytes> line_{};
};

}  // namespace folian
