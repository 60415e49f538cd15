/*
 * Builds the single start-up question and reads the terminal's answers out of a byte stream that
 * also carries typed keys. AnswerReader is a byte-at-a-time state machine: from each Escape on it
 * collects bytes in sequence_, then either takes them as an answer (end_csi and end_string set
 * answers_ and clear sequence_) or hands them to `keys` through give_back, so keys keep their
 * order. finish flushes a half-read sequence at the time-out. picture_method_for and cell_pixels
 * turn the gathered answers into the renderer's choices.
 */
#include "platform/hosts/terminal/terminal_query.h"

#include <cstring>

namespace folian {

namespace {

constexpr std::uint8_t Esc = 0x1B;
constexpr std::uint8_t Bel = 0x07;
constexpr std::size_t ParamsMax = 16;
// The id sent in the kitty query and matched again in end_string's expected reply.
constexpr int KittyQueryId = 31;

// The numbers of a CSI sequence's parameters (after "ESC [" and any private
// marker); absent or overlong ones count as 0.
std::size_t parse_params(std::string_view body, int (&params)[ParamsMax]) {
  std::size_t count = 0;
  int value = 0;
  bool any = false;
  for (const char c : body) {
    if (c >= '0' && c <= '9') {
      // A value already at 100000 or more takes no further digits, so it stays below 1000000 and
      // cannot overflow: "1234567" reads as 123456.
      if (value < 100'000) value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      if (count < ParamsMax) params[count++] = value;
      value = 0;
      any = true;
    }
  }
  // Counts the parameter after the last ';': "4;600;800" gives 3, an empty body gives 0, and ";"
  // gives two zeros.
  if (any && count < ParamsMax) params[count++] = value;
  return count;
}

}  // namespace

std::string terminal_question(bool askKitty) {
  std::string question;
  if (askKitty) {
    question += "\x1b_Gi=";
    question += std::to_string(KittyQueryId);
    // a=q asks the terminal to check a 1 x 1 RGB image without showing it; only a terminal that
    // takes the protocol answers, with the same id.
    question += ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  }
  question += "\x1b[14t";  // the text area's size in pixels
  question += "\x1b[c";    // the primary device attributes, last
  return question;
}

void AnswerReader::feed(std::uint8_t byte, std::string& keys) {
  switch (state_) {
    case State::Ground:
      if (byte == Esc) {
        // The Escape is kept in sequence_ so that give_back returns the whole sequence to the
        // keys.
        sequence_.assign(1, static_cast<char>(byte));
        state_ = State::Escape;
      } else {
        keys += static_cast<char>(byte);
      }
      return;
    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
      } else if (byte == '_' || byte == 'P' || byte == ']') {
        state_ = State::String;  // APC, DCS, OSC: answers, never keys
      } else if (byte == Esc) {
        give_back(keys);  // the first Escape was a key
        sequence_.assign(1, static_cast<char>(byte));
        state_ = State::Escape;
        return;
      } else {
        // An Escape followed by any other byte, such as Alt with a key, is a key: both bytes go
        // back.
        sequence_ += static_cast<char>(byte);
        give_back(keys);
        return;
      }
      sequence_ += static_cast<char>(byte);
      return;
    case State::Csi:
      if (sequence_.size() == SequenceBytesMax) {
        give_back(keys);  // no answer is this long: it is the keys' decoder's to judge
        feed(byte, keys);
        return;
      }
      sequence_ += static_cast<char>(byte);
      // A final byte ends the CSI. end_csi clears sequence_ only for an answer it recognised, so
      // anything else, such as an arrow key "ESC [ A", goes back to the keys.
      if (byte >= 0x40 && byte <= 0x7E) {
        end_csi(byte);
        if (!sequence_.empty()) give_back(keys);
        state_ = State::Ground;
      } else if (byte < 0x20) {
        give_back(keys);
      }
      return;
    case State::String:
      if (byte == Esc) {
        state_ = State::StringEscape;
      } else if (byte == Bel) {
        end_string();
      } else if (sequence_.size() < SequenceBytesMax) {
        sequence_ += static_cast<char>(byte);
      } else {
        // The string is still read to its terminator, but it can no longer count as the kitty
        // reply.
        overlong_ = true;
      }
      return;
    case State::StringEscape:
      end_string();
      // ESC \ ends the string; an Escape with anything else begins something new.
      if (byte != '\\') feed(byte, keys);
      return;
  }
}

void AnswerReader::end_csi(std::uint8_t final) {
  // Strips "ESC [" and the final byte: "\x1b[4;600;800t" gives "4;600;800".
  const std::string_view body = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  int params[ParamsMax] = {};
  const bool query = !body.empty() && body[0] == '?';
  const std::size_t count = parse_params(query ? body.substr(1) : body, params);
  if (query && final == 'c') {
    answers_.attributesSeen = true;
    // params[0] is the terminal's class, so the search starts at index 1: "?62;4;22c" sets sixel.
    for (std::size_t i = 1; i < count; ++i) answers_.sixel = answers_.sixel || params[i] == 4;
    sequence_.clear();
  } else if (!query && final == 't' && count == 3 && params[0] == 4) {
    answers_.pixelsHigh = params[1];
    answers_.pixelsWide = params[2];
    sequence_.clear();
  }
}

void AnswerReader::end_string() {
  // The kitty protocol's answer: ESC _ G i=31 ; OK ESC backslash.
  const std::string_view text(sequence_);
  const std::string id = "\x1b_Gi=" + std::to_string(KittyQueryId) + ";OK";
  if (!overlong_ && text == id) answers_.kitty = true;
  sequence_.clear();
  overlong_ = false;
  state_ = State::Ground;
}

void AnswerReader::give_back(std::string& keys) {
  keys += sequence_;
  sequence_.clear();
  state_ = State::Ground;
}

void AnswerReader::finish(std::string& keys) {
  if (state_ == State::String || state_ == State::StringEscape) {
    // The bytes of an APC, DCS or OSC are dropped rather than given to the keys.
    sequence_.clear();  // an answer cut short is still an answer
    overlong_ = false;
    state_ = State::Ground;
    return;
  }
  give_back(keys);
}

bool picture_method_named(const char* value, PictureMethod& method) {
  if (value == nullptr) return false;
  static constexpr struct {
    const char* name;
    PictureMethod method;
  } Names[] = {{"sixel", PictureMethod::Sixel},
               {"kitty", PictureMethod::Kitty},
               {"blocks", PictureMethod::Blocks},
               {"none", PictureMethod::None}};
  for (const auto& named : Names) {
    if (std::strcmp(value, named.name) == 0) {
      method = named.method;
      return true;
    }
  }
  return false;
}

PictureMethod picture_method_for(const TerminalAnswers& answers) {
  if (answers.kitty) return PictureMethod::Kitty;
  if (answers.sixel) return PictureMethod::Sixel;
  return PictureMethod::Blocks;
}

CellPixels cell_pixels(const TerminalAnswers& answers, int rows, int columns, int windowPixelsWide,
                       int windowPixelsHigh) {
  if (rows <= 0 || columns <= 0) return CellPixels{};
  int wide = answers.pixelsWide;
  int high = answers.pixelsHigh;
  // Without a pixel answer, the kernel's window size is used instead.
  if (wide <= 0 || high <= 0) {
    wide = windowPixelsWide;
    high = windowPixelsHigh;
  }
  // 800 x 600 pixels over 80 columns and 24 rows gives cells of 10 x 25.
  CellPixels cell{wide / columns, high / rows};
  // A cell of fewer than 2 x 4 pixels, or more than 500, is no answer.
  if (cell.width < 2 || cell.height < 4 || cell.width > 500 || cell.height > 500) return CellPixels{};
  return cell;
}

}  // namespace folian
