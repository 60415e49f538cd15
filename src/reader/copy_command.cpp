// The C key: the first and the final word chosen on the page (the final one
// possibly up to three pages on), the destination asked, and the stretch laid
// out again from the first word's row with the lines going to the copy
// output. When the output ends the reader is back on the page of the C key.
#include "export/copy_dialogs.h"
#include "reader/reader.h"

namespace folian {

namespace {

constexpr BoxedText FirstWordPrompt{55, 51, "Select the first word to be copied, and press ENTER"};
constexpr BoxedText FinalWordPrompt{45, 41, "Now select the final word in the same way"};
constexpr std::uint8_t FirstWordAttr = 0x30;
constexpr std::uint8_t FirstWordGreyAttr = 0x40;
constexpr std::uint8_t FinalWordAttr = 0x40;
constexpr int LowPromptRow = 21;
constexpr int HighPromptRow = 1;
constexpr int LastRowUnderLowPrompt = 6;  // a first word above this row stays clear of a box at row 21

CopyWordRecord word_record(const SelectedWord& word) {
  return CopyWordRecord{word.rowStart, word.column};
}

}  // namespace

HandlerResult Reader::copy_command() {
  positions.remember(current_position());
  copySelection.reset_paging_count();
  (void)screen.show_message(FirstWordPrompt, LowPromptRow, 1, false, true);
  copySelection.set_prompt_up();
  const std::uint8_t attr = greyMode ? FirstWordGreyAttr : FirstWordAttr;
  if (copySelection.select_word(attr, WordBoundaries::SpacesOnly, copyFirstWord) !=
      SelectionOutcome::Selected)
    return HandlerResult::Stay;
  return copy_final_word(true);
}

HandlerResult Reader::copy_final_word(bool withPrompt) {
  layoutSettings.readerMode = ReaderMode::Paging;
  if (withPrompt) {
    const int row = copySelection.row() <= LastRowUnderLowPrompt ? LowPromptRow : HighPromptRow;
    (void)screen.show_message(FinalWordPrompt, row, 1, false, true);
    copySelection.set_prompt_up();
  }
  SelectedWord finalWord;
  const SelectionOutcome outcome =
      copySelection.select_final_word(FinalWordAttr, WordBoundaries::SpacesOnly, finalWord);
  if (outcome == SelectionOutcome::Cancelled) return HandlerResult::Stay;
  if (outcome == SelectionOutcome::PageDownRequested) {
    layoutSettings.readerMode = ReaderMode::CopyNextPage;
    return page_down();
  }
  const bool chosen = copy_target_menu(screen, input, pc, copyDestinations);
  copySelection.end_selection();
  if (!chosen) return HandlerResult::Stay;
  BookPosition from;
  from.text = copyFirstWord.rowStart;
  from.notesMode = copyFirstWord.notesMode;
  restore_position(from, false);
  copyOutput.start_copy_output(word_record(copyFirstWord), word_record(finalWord));
  return movement(layout.relay_at_top());
}

// PgDn; while the final word of a copy is being chosen, a page that cannot
// move takes the choice up again where it is.
HandlerResult Reader::page_down() {
  const bool copying = layoutSettings.readerMode == ReaderMode::CopyNextPage;
  // The words marked on this page go with it.
  if (copying && !layout.end_of_text()) copySelection.end_selection();
  if (layout.page_down()) return HandlerResult::Resume;
  if (copying) return copy_final_word(false);
  return HandlerResult::Stay;
}

// The output has passed the final word, failed, or met the end of the text:
// lines go to the screen again and the page of the C key comes back.
void Reader::copy_finished() {
  if (layoutSettings.readerMode != ReaderMode::CopyFinished) copyOutput.finish();
  layoutSettings.readerMode = ReaderMode::Paging;
  copyOutput.stop_copy_output();
  BookPosition back = positions.return_slot();
  restore_position(back, false);
  (void)layout.relay_at_top();
}

}  // namespace folian
