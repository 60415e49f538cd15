// Any bytes a terminal sends while the start-up question is answered: the
// answer reader takes them a byte at a time, with time-outs between, and what
// it hands on as keys is always the bytes it was given, in order, with
// answers taken out: it never makes up a byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/hosts/terminal/terminal_query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  folian::AnswerReader reader;
  std::string keys;
  std::string given;
  for (std::size_t i = 0; i < size; ++i) {
    // A byte 0xFF stands for the time-out.
    if (data[i] == 0xFF) {
      reader.finish(keys);
      continue;
    }
    given += static_cast<char>(data[i]);
    reader.feed(data[i], keys);
  }
  reader.finish(keys);
  std::size_t at = 0;
  for (const char key : keys) {
    at = given.find(key, at);
    if (at == std::string::npos) std::abort();
    ++at;
  }
  const folian::TerminalAnswers& answers = reader.answers();
  if (answers.pixelsWide < 0 || answers.pixelsHigh < 0) std::abort();
  (void)folian::cell_pixels(answers, 24, 80, 0, 0);
  return 0;
}
