// The one question put to the terminal at start-up, and the reading of its
// answers: can it show sixel (its primary device attributes name 4), does it
// take the kitty graphics protocol (it answers the protocol's query), and how
// many pixels its text area has (CSI 14 t). The device attributes are asked
// last: every terminal answers them, and in order, so their answer closes the
// wait; a terminal that stays silent ends it by the time-out.
//
// The answers are read from bytes that may also hold keys typed meanwhile:
// those are kept, in order, for the key decoder; the answers never reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/hosts/terminal/terminal_picture.h"

namespace folian {

// The bytes of the question; without the kitty query for a terminal where
// that would print as text (the Linux console).
std::string terminal_question(bool askKitty);

struct TerminalAnswers {
  bool attributesSeen = false;  // the device attributes came: every answer is in
  bool sixel = false;
  bool kitty = false;
  int pixelsHigh = 0;  // the text area, from CSI 4 ; height ; width t
  int pixelsWide = 0;
};

// Reads the terminal's bytes one at a time into the answers; every byte that
// is not part of an answer goes to `keys`.
class AnswerReader {
 public:
  static constexpr std::size_t SequenceBytesMax = 64;

  void feed(std::uint8_t byte, std::string& keys);
  // Bytes of an answer begun but not finished go to `keys` (the time-out).
  void finish(std::string& keys);
  const TerminalAnswers& answers() const { return answers_; }
  bool done() const { return answers_.attributesSeen; }

 private:
  enum class State : std::uint8_t { Ground, Escape, Csi, String, StringEscape };
  void end_csi(std::uint8_t final);
  void end_string();
  void give_back(std::string& keys);

  State state_ = State::Ground;
  std::string sequence_;  // from the Escape on, at most SequenceBytesMax bytes
  bool overlong_ = false;
  TerminalAnswers answers_;
};

// The method `FOLIAN_PICTURE` names (sixel, kitty, blocks, none); false when
// it is unset, empty or names none of them.
bool picture_method_named(const char* value, PictureMethod& method);

// The method for the answers: kitty, then sixel, then half blocks.
PictureMethod picture_method_for(const TerminalAnswers& answers);

// The terminal's cell size in pixels, from the answers or the kernel's idea
// of the window (TIOCGWINSZ pixels), for a terminal of `rows` x `columns`.
CellPixels cell_pixels(const TerminalAnswers& answers, int rows, int columns, int windowPixelsWide,
                       int windowPixelsHigh);

}  // namespace folian
