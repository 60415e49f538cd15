// The F and A keys: both remember the position first, so Tab returns to the
// page before them; a search that fails shows its message and puts that
// position back at once, with its margins, and the key that closed the
// message is carried out once the page is laid again.
#include "reader/reader.h"

namespace folian {

namespace {

constexpr char NotFoundText[] = "Not Found!";
constexpr char NoFurtherText[] = "No further occurrences.";
constexpr std::uint8_t NotFoundLength = sizeof NotFoundText - 1;
constexpr std::uint8_t NoFurtherLength = sizeof NoFurtherText - 1;
constexpr BoxedText NotFoundMessage{NotFoundLength + 4, NotFoundLength, NotFoundText};
constexpr BoxedText NoFurtherMessage{NoFurtherLength + 4, NoFurtherLength, NoFurtherText};

}  // namespace

FindOutcome Reader::find_command() {
  if (!finder.ask_word(screen, input)) return FindOutcome::Cancelled;
  positions.remember(current_position());
  if (!finder.search_from_beginning()) return find_failed(NotFoundMessage, true);
  pendingKey = 0;
  layout.set_current_row(0);
  return FindOutcome::Found;
}

FindOutcome Reader::find_again_command() {
  positions.remember(current_position());
  if (!finder.find_next()) return find_failed(NoFurtherMessage, false);
  pendingKey = 0;
  layout.set_current_row(0);
  return FindOutcome::Found;
}

FindOutcome Reader::find_failed(const BoxedText& message, bool withBeep) {
  const MessageResult closed = screen.show_message(message, 1, 1, withBeep, false);
  restore_position(positions.return_slot(), true);
  pendingKey = closed.key.scan;
  return FindOutcome::NotFound;
}

}  // namespace folian
