/*
 * Carries out the reader's commands between pages. await_command first picks what to run from the
 * reader mode, a pending key or the help page state. It then reads keys and passes each through
 * handler_for to run_handler until a handler returns Resume, which hands control back to the
 * layout, or Exit, which ends the run. Handlers move by calling layout methods and turning the
 * bool they return into Resume or Stay through movement. While reading, the margins and notes mode
 * live in layoutSettings and are copied into settings only before a save, which also stores the
 * kept place in the bookmark store.
 */
#include "reader/reader.h"

#include <algorithm>

#include "reader/bookmarks.h"
#include "reader/go_to_menu.h"
#include "reader/kept_place.h"
#include "reader/picture_view.h"
#include "reader/where_am_i.h"
#include "settings/colours_dialog.h"
#include "settings/exit_menu.h"
#include "settings/margins_dialog.h"
#include "settings/palette.h"
#include "ui/scan_codes.h"

namespace folian {

Reader::Reader(Pc& machine)
    : pc(machine),
      settings(built_in_settings(colourTables)),
      input(machine, settings.scrollSpeed),
      screen(machine),
      configuration(machine, screen, input, colourTables, settings, bookmarks),
      info(default_book_info()),
      layout(vocabulary, tokens, screen, layoutSettings, *this),
      continuous(machine, input, layout, settings.scrollSpeed) {
  // Linked in the body, where input and screen are both fully constructed.
  screen.attach_input(&input);
}

BookPosition Reader::current_position() const {
  BookPosition position;
  // Row 0's start is the top of the page shown.
  position.text = layout.row_starts()[0];
  position.notesMode = layoutSettings.notesMode;
  position.leftMargin = static_cast<std::uint8_t>(layoutSettings.leftMargin);
  position.rightMargin = static_cast<std::uint8_t>(layoutSettings.rightMargin);
  return position;
}

void Reader::settings_from_layout() {
  // While the help page is laid the layout runs with no margins; the reader's
  // own margins are the saved ones then.
  const bool helpBeingLaid = helpPageState != HelpPageState::Ready;
  settings.leftMargin =
      helpBeingLaid ? savedLeftMargin : static_cast<std::uint8_t>(layoutSettings.leftMargin);
  settings.rightMargin =
      helpBeingLaid ? savedRightMargin : static_cast<std::uint8_t>(layoutSettings.rightMargin);
  settings.notesMode = layoutSettings.notesMode;
}

void Reader::settings_to_layout() {
  layoutSettings.leftMargin = settings.leftMargin;
  layoutSettings.rightMargin = settings.rightMargin;
  layoutSettings.notesMode = settings.notesMode;
}

bool Reader::save_configuration() {
  settings_from_layout();
  const BookPosition place = current_position();
  // When placeKept is set but no record is marked, the bookmark was deleted or renamed during this
  // run. For example, start-up reads a place (placeKept true) and the reader then deletes it in
  // the bookmark list. kept_place_index returns 0, forgotten becomes true, keep_place is skipped,
  // and later saves keep none either.
  const bool forgotten = placeKept && kept_place_index(bookmarks) == 0;
  // Nothing is kept while no page of the book has been shown; a store too
  // full for the record keeps none either, and the save goes on without it.
  if (!forgotten && place.filled() && helpPageState == HelpPageState::Ready && keep_place(bookmarks, place))
    placeKept = true;
  // The configuration is written whether or not the place was kept, and its result is the save's
  // result.
  return configuration.write_configuration();
}

void Reader::take_kept_place() {
  BookPosition place;
  // The start of section SectionCount serves as the end of the text, so kept_place refuses a
  // stored token number beyond it.
  if (!kept_place(bookmarks, vocabulary.section_start(static_cast<int>(SectionCount)), place)) return;
  // The place goes into the return slot, so Tab on the first page jumps there. Setting placeKept
  // arms the forgotten check in save_configuration.
  positions.return_slot() = place;
  keptPlaceHint = true;
  placeKept = true;
}

// The first key read on the first page of a run with a place kept closes the
// hint that Tab returns there; that key is then carried out as usual.
KeyPress Reader::read_command_key() {
  if (!keptPlaceHint) return input.read_key();
  keptPlaceHint = false;
  static constexpr char Hint[] = "Tab returns to the place you last read";
  // The box is four cells wider than the text, which is counted without its terminating zero.
  constexpr BoxedText hint{sizeof Hint - 1 + 4, sizeof Hint - 1, Hint};
  // The key that closes the hint is returned, so await_command dispatches it like any other key.
  return screen.show_message(hint, KeptPlaceHintRow, 1, false, false).key;
}

void Reader::apply_layout_margins(int left, int right) {
  layoutSettings.leftMargin = left;
  layoutSettings.rightMargin = right;
  layout.apply_margins(left, right);
}

CommandOutcome Reader::await_command() {
  HandlerResult result = HandlerResult::Stay;
  bool dispatched = false;
  // In continuous reading each call scrolls one line, and a finished line returns GoOn at once so
  // the layout lays the next.
  if (layoutSettings.readerMode == ReaderMode::Continuous) {
    std::uint8_t stopKey = 0;
    if (continuous.scroll_one_line(stopKey) == ScrollOutcome::LineDone) {
      continuous.advance_window();
      return CommandOutcome::GoOn;
    }
    // Scrolling stopped on a key, so the reader returns to paging. That key is then run as a
    // command, except Esc, which only stops the scroll.
    screen.clear_below_screen();
    layoutSettings.readerMode = ReaderMode::Paging;
    if (stopKey != scan::Esc) {
      result = dispatch_key(KeyPress{stopKey, 0});
      dispatched = true;
    }
  } else if (layoutSettings.readerMode == ReaderMode::CopyNextPage) {
    result = copy_final_word(false);
    dispatched = true;
  } else if (layoutSettings.readerMode == ReaderMode::CopyFinished || copyOutput.running()) {
    // Once a copy has finished, or while its output still runs, each call goes to copy_finished
    // and back to the layout without reading a key.
    copy_finished();
    return CommandOutcome::GoOn;
  }
  // A key left by an earlier command (find sets one on NotFound) runs before any new key is read.
  // An Esc left there is dropped.
  if (!dispatched && pendingKey != 0) {
    const std::uint8_t key = pendingKey;
    pendingKey = 0;
    if (key != scan::Esc) {
      result = dispatch_key(KeyPress{key, 0});
      dispatched = true;
    }
  }
  // The start-up title page is complete, so the frame hands over to reading and the layout
  // restarts at row 0. With a picture, P is run as if pressed, so the picture shows first.
  if (!dispatched && helpPageState == HelpPageState::StartupTitle) {
    if (frame != nullptr) frame->end_of_startup();
    layout.set_current_row(0);
    layout.raise_restart_request();
    if (!hasPicture) return CommandOutcome::GoOn;
    result = dispatch_key(KeyPress{scan::P, 0});
    dispatched = true;
  } else if (!dispatched && helpPageState == HelpPageState::AfterPicture) {
    result = after_picture();
    dispatched = true;
  }
  // A result from the steps above is honoured first. Stay falls through to reading a fresh key,
  // and the loop repeats until a handler resumes or exits.
  for (;;) {
    if (dispatched) {
      if (result == HandlerResult::Resume) return CommandOutcome::GoOn;
      if (result == HandlerResult::Exit) return CommandOutcome::Leave;
    }
    if (pc.closing()) {
      // The host is going away: leave without saving anything.
      exitCode = 0;
      return CommandOutcome::Leave;
    }
    result = dispatch_key(read_command_key());
    dispatched = true;
  }
}

HandlerResult Reader::dispatch_key(KeyPress key) {
  return run_handler(handler_for(key.scan), key);
}

HandlerResult Reader::run_handler(KeyHandler handler, KeyPress key) {
  switch (handler) {
    case KeyHandler::PageUp:
      return movement(layout.page_up());
    case KeyHandler::PageDown:
      return page_down();
    case KeyHandler::LineDown:
      return movement(layout.line_down());
    case KeyHandler::LineUp:
      return movement(layout.line_up());
    case KeyHandler::ChapterStart:
      return movement(layout.chapter_start());
    case KeyHandler::ChapterEnd:
      return movement(layout.chapter_end());
    case KeyHandler::Tab:
      return return_to_previous();
    case KeyHandler::Save:
      (void)save_configuration();
      return HandlerResult::Stay;
    case KeyHandler::Margins: {
      const MarginsOutcome outcome =
          margins_dialog(screen, input, static_cast<std::uint8_t>(layoutSettings.leftMargin),
                         static_cast<std::uint8_t>(layoutSettings.rightMargin));
      // A cancelled dialog leaves the margins and the page unchanged.
      if (!outcome.accepted) return HandlerResult::Stay;
      apply_layout_margins(outcome.leftMargin, outcome.rightMargin);
      screen.clear_reading_area(BLANK_CELL);
      const TextPosition& top = layout.row_starts()[0];
      // Before relaying, the layout is flagged when the top row is a continuation line or lies in
      // notes text.
      if ((top.flags & LayoutFlags::ContinuationLine) != 0) layout.set_margins_changed(true);
      if ((top.style & StyleBits::Notes) != 0) layout.set_margins_changed_in_note(true);
      return movement(layout.relay_at_top());
    }
    case KeyHandler::Colours:
      (void)colours_dialog(pc, screen, input, colourTables, settings.colours);
      return HandlerResult::Stay;
    case KeyHandler::PlainView:
      layoutSettings.plainCharacters = !layoutSettings.plainCharacters;
      return movement(layout.relay_at_top());
    case KeyHandler::HelpF1:
    case KeyHandler::HelpH:
      return help(key);
    case KeyHandler::NotesNext:
      return notes_next();
    case KeyHandler::NotesZero:
      return notes_zero();
    case KeyHandler::Escape:
    // Esc and Q open the exit menu at its first item, and E opens it at its second.
    case KeyHandler::Quit:
      return exit_menu_from(0);
    case KeyHandler::ExitSecond:
      return exit_menu_from(1);
    case KeyHandler::Space:
      return start_continuous_reading();
    case KeyHandler::Find:
    case KeyHandler::FindAgain: {
      const FindOutcome outcome = handler == KeyHandler::Find ? find_command() : find_again_command();
      // Found resumes the layout directly. NotFound relays at the top, where the position from
      // before the command has been restored.
      if (outcome == FindOutcome::Cancelled) return HandlerResult::Stay;
      if (outcome == FindOutcome::Found) return HandlerResult::Resume;
      return movement(layout.relay_at_top());
    }
    case KeyHandler::GoTo:
    case KeyHandler::GoToLeft:
    case KeyHandler::GoToRight: {
      const ChapterTables tables{info, layoutSettings.chapterFirstSection, vocabulary};
      Bookmarks bookmarkList(screen, input, bookmark_places());
      GoToMenu menu(screen, input, layout, tables, bookmarks, positions, bookmarkList);
      const GoToOutcome outcome = menu.run(current_position());
      // A chosen chapter resumes the layout directly, while a chosen bookmark relays from the new
      // top row.
      if (outcome == GoToOutcome::ChapterChosen) return HandlerResult::Resume;
      if (outcome == GoToOutcome::BookmarkChosen) return movement(layout.resume_at_top());
      return HandlerResult::Stay;
    }
    case KeyHandler::WhereAmI: {
      const ChapterTables tables{info, layoutSettings.chapterFirstSection, vocabulary};
      const WhereAmIOutcome seen = where_am_i(screen, input, layout, tables);
      // Esc, or W pressed again, just closes the line. Any other key that closes it is run as a
      // command.
      if (seen.cancelled || seen.key.scan == scan::W) return HandlerResult::Stay;
      return dispatch_key(seen.key);
    }
    case KeyHandler::Bookmarks: {
      Bookmarks dialogs(screen, input, bookmark_places());
      if (dialogs.menu(current_position()) == BookmarkOutcome::Chosen)
        return movement(layout.resume_at_top());
      return HandlerResult::Stay;
    }
    case KeyHandler::BookmarkGo: {
      // With no bookmarks there is nothing to go to, so the key beeps.
      if (bookmarks.count() == 0) return beep();
      Bookmarks dialogs(screen, input, bookmark_places());
      if (dialogs.list(BookmarkListMode::Go, current_position()) == BookmarkOutcome::Chosen)
        return movement(layout.resume_at_top());
      return HandlerResult::Stay;
    }
    case KeyHandler::Copy:
      return copy_command();
    case KeyHandler::Picture:
      return picture_command();
    default:
      return beep();
  }
}

BookmarkPlaces Reader::bookmark_places() {
  return BookmarkPlaces{bookmarks, configuration, positions, finder, vocabulary, layout, layoutSettings};
}

HandlerResult Reader::beep() {
  input.beep();
  return HandlerResult::Stay;
}

// The picture, then the help page laid again into video page 7 (the mode
// change cleared it); await_command finishes once that page is complete.
HandlerResult Reader::picture_command() {
  // P needs both a decoded picture and the kept font, which is loaded again afterwards.
  if (!hasPicture || font == nullptr) return beep();
  // The current page is remembered so that after_picture can return to it.
  positions.remember(current_position());
  show_picture(pc, input, screen, picture, *font);
  helpPageState = HelpPageState::AfterPicture;
  // The help page is laid with no margins. The reader's own margins are saved first, so
  // settings_from_layout reports them meanwhile.
  savedLeftMargin = static_cast<std::uint8_t>(layoutSettings.leftMargin);
  savedRightMargin = static_cast<std::uint8_t>(layoutSettings.rightMargin);
  apply_layout_margins(0, 0);
  // The layout restarts at section 0 on the swapped page, and await_command sees AfterPicture once
  // that page is full.
  screen.swap_pages();
  layout.restart_at_section(0);
  layout.set_current_row(0);
  return HandlerResult::Resume;
}

// The help page is laid again: back to the page shown before the picture,
// with the position memory as it was before P.
HandlerResult Reader::after_picture() {
  if (frame != nullptr) frame->finish_help_page();
  restore_position(positions.return_slot(), true);
  positions.exchange();
  return movement(layout.relay_at_top());
}

HandlerResult Reader::start_continuous_reading() {
  // At the end of the text there is nothing to scroll, so Space does nothing.
  if (layout.end_of_text()) return HandlerResult::Stay;
  input.speedMarker = 0;
  layoutSettings.readerMode = ReaderMode::Continuous;
  // Row ScreenRows lies just past the last screen row. The row starts then shift down by one,
  // entry k+1 into entry k, and the last entry keeps its old value.
  layout.set_current_row(ScreenRows);
  RowStartTable& starts = layout.row_starts();
  std::copy(starts.begin() + 1, starts.end(), starts.begin());
  return HandlerResult::Resume;
}

HandlerResult Reader::help(KeyPress /*key*/) {
  // Page 7 holds the help page, and any key shows page 0 again. A key other than Esc or F1 is then
  // run as a command.
  pc.select_page(7);
  const KeyPress next = input.read_key();
  pc.select_page(0);
  if (next.scan == scan::Esc || next.scan == scan::F1) return HandlerResult::Stay;
  return dispatch_key(next);
}

void Reader::restore_position(const BookPosition& position, bool withMargins) {
  layout.row_starts()[0] = position.text;
  layoutSettings.notesMode = position.notesMode;
  if (withMargins) {
    apply_layout_margins(position.leftMargin, position.rightMargin);
    screen.clear_reading_area(BLANK_CELL);
  }
}

HandlerResult Reader::return_to_previous() {
  // With nothing in the return slot, Tab only beeps.
  if (!positions.return_slot().filled()) return beep();
  // The current page goes into the save slot before the jump, and the slots are exchanged
  // afterwards.
  positions.save_slot() = current_position();
  restore_position(positions.return_slot(), true);
  positions.exchange();
  return movement(layout.relay_at_top());
}

HandlerResult Reader::notes_next() {
  // Mode 2 becomes 1, and any other mode, 0 included, becomes 2.
  layoutSettings.notesMode = layoutSettings.notesMode == 2 ? 1 : 2;
  return movement(layout.relay_at_top());
}

HandlerResult Reader::notes_zero() {
  const KeyPress next = input.read_key();
  // The notes mode is set only when the next key is scan code 0x31, which is N in the key table.
  // Any other key beeps.
  if (next.scan != 0x31) return beep();
  layoutSettings.notesMode = 0;
  return movement(layout.relay_at_top());
}

HandlerResult Reader::exit_menu_from(int initialItem) {
  const MenuOutcome outcome = exit_menu(screen, input, initialItem);
  if (!outcome.accepted) return HandlerResult::Stay;
  const auto choice = static_cast<ExitChoice>(outcome.item);
  // Every choice but Quit saves the configuration first, and the exit code then follows the
  // choice.
  if (choice != ExitChoice::Quit) (void)save_configuration();
  exitCode = exit_code_of(choice);
  return HandlerResult::Exit;
}

}  // namespace folian
