// The reader: every subsystem of one reader in one object, and the command
// side of the one loop. The layout engine lays lines; when a page is full the
// page buffer calls await_command, which reads keys and runs their handlers
// until one hands control back to the layout or ends the program.
#pragma once

#include <cstdint>

#include "book/book_info.h"
#include "book/font_patch.h"
#include "book/picture.h"
#include "book/section_words.h"
#include "book/token_reader.h"
#include "book/token_stream.h"
#include "book/vocabulary.h"
#include "export/copy_destinations.h"
#include "export/copy_output.h"
#include "layout/command_port.h"
#include "layout/layout.h"
#include "layout/layout_settings.h"
#include "layout/word_selection.h"
#include "platform/pc.h"
#include "reader/book_position.h"
#include "reader/bookmarks.h"
#include "reader/continuous_reading.h"
#include "reader/find.h"
#include "reader/key_table.h"
#include "settings/bookmark_store.h"
#include "settings/colour_tables.h"
#include "settings/configuration.h"
#include "settings/settings_block.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

enum class HelpPageState : std::uint8_t { Ready = 0, StartupTitle = 1, AfterPicture = 2 };
enum class HandlerResult : std::uint8_t { Stay, Resume, Exit };

// What the program's frame does for the reader loop.
class FramePort {
 public:
  virtual ~FramePort() = default;
  // The help page is complete at start-up: hand over to reading.
  virtual void end_of_startup() = 0;
  // The help page just laid is finished: the version text stamped, the pages
  // swapped back and the reader's margins restored.
  virtual void finish_help_page() = 0;
};

class Reader final : public CommandPort {
 public:
  explicit Reader(Pc& machine);
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  CommandOutcome await_command() override;
  HandlerResult dispatch_key(KeyPress key);

  // The current position: the top row's start with the notes mode and margins.
  BookPosition current_position() const;
  // Copies the layout's margins and notes mode into the settings block (before a save).
  void settings_from_layout();
  // Copies the settings block's margins and notes mode to the layout.
  void settings_to_layout();
  // S and the saving exits: the settings, the place kept and the bookmarks.
  bool save_configuration();
  // Start-up, once the book is loaded: a place kept in the configuration
  // fills the memory behind Tab, and the first page will show the hint.
  void take_kept_place();

  Pc& pc;
  ColourTables colourTables;
  SettingsBlock settings;
  BookmarkStore bookmarks;
  Input input;
  Screen screen;
  Configuration configuration;
  BookInfo info;
  Vocabulary vocabulary;
  TokenStream stream;
  TokenReader tokens;
  SectionWords sectionWords;  // built once the token stream is loaded
  LayoutSettings layoutSettings;
  Layout layout;
  ContinuousReading continuous;
  PositionMemory positions;
  Find finder{vocabulary, tokens, layout, info.unicodeMap, &sectionWords};
  // The copy command (copy_command.cpp): where copies go, the first and final
  // word chosen on the page, and the output that takes the laid lines.
  CopyDestinations copyDestinations;
  WordSelection copySelection{screen, input, layout, layoutSettings};
  SelectedWord copyFirstWord;
  CopyOutput copyOutput{pc, screen, input, layout, layoutSettings, copyDestinations};

  HelpPageState helpPageState = HelpPageState::StartupTitle;
  std::uint8_t pendingKey = 0;
  bool keptPlaceHint = false;  // the first page is still to show the Tab hint
  // The store has held the place kept in this run (read at start-up or added
  // by a save). When the record is gone since, the reader deleted (or renamed)
  // it: the place is forgotten, and saves keep none for the rest of the run.
  bool placeKept = false;
  bool greyMode = false;
  bool hasPicture = false;
  PictureImage picture;              // the picture image area, decoded at start-up
  const Font* font = nullptr;        // the kept font, loaded again after the picture
  std::uint8_t exitCode = 0;         // 0 quit, 1 exit, 'c' exit keeping the colours
  std::uint8_t savedLeftMargin = 0;  // while the help page is laid with no margins
  std::uint8_t savedRightMargin = 0;
  FramePort* frame = nullptr;

 private:
  HandlerResult run_handler(KeyHandler handler, KeyPress key);
  HandlerResult movement(bool handled) { return handled ? HandlerResult::Resume : HandlerResult::Stay; }
  HandlerResult page_down();
  HandlerResult copy_command();
  HandlerResult copy_final_word(bool withPrompt);
  void copy_finished();
  HandlerResult help(KeyPress key);
  HandlerResult return_to_previous();
  HandlerResult notes_next();
  HandlerResult notes_zero();
  HandlerResult exit_menu_from(int initialItem);
  HandlerResult beep();
  KeyPress read_command_key();
  HandlerResult picture_command();
  HandlerResult after_picture();
  BookmarkPlaces bookmark_places();
  HandlerResult start_continuous_reading();
  // F and A (find_commands.cpp): on NotFound the message has been shown, the
  // position before the command restored and pendingKey set.
  FindOutcome find_command();
  FindOutcome find_again_command();
  FindOutcome find_failed(const BoxedText& message, bool withBeep);
  void restore_position(const BookPosition& position, bool withMargins);
  void apply_layout_margins(int left, int right);
};

}  // namespace folian
