/*
 * Runs the reader on a Pc: machine check, start-up, the layout loop, then shutdown. Program owns
 * the Reader, the BookLoader built over the reader's token stream, and the font, and sets itself
 * as the reader's frame port so reader code can call end_of_startup and finish_help_page. Start-up
 * loads book info, font, picture, vocabulary and tokens through one raw data area, so the token
 * stream, which keeps it, comes last. A fatal load error waits for a key and the run ends with 0.
 */
#include "frame/program.h"

#include <cstring>
#include <memory>

#include "book/font_patch.h"
#include "frame/book_loader.h"
#include "frame/command_line.h"
#include "frame/title_screen.h"
#include "reader/reader.h"
#include "settings/palette.h"
#include "ui/scan_codes.h"

namespace folian {

namespace {

constexpr char SorryLine[] =
    "\n\r  Sorry; this program needs a VGA display with a 386, 486, Pentium, or P6.\n\r";
constexpr char StrikeAnyKey[] = " - strike any key . . .";
constexpr char BadArgument[] = "Bad argument";
constexpr char CannotOpenVocabulary[] = "Cannot open FOLIAN.DCO";
constexpr char CannotOpenTokens[] = "Cannot open FOLIAN.TCO";
constexpr char ErrorReadingVocabulary[] = "Error reading FOLIAN.DCO";
constexpr char VersionText[] = "1.56 JUL95";
constexpr char ReminderLine3[] =
    "If you like the program, please contact the publisher and ask for more books.";
constexpr char ReminderLine5[] = "And thanks for your support!";
constexpr std::uint16_t ReminderTicks = 42;

// One reader's life: start-up, the layout loop, shutdown.
class Program final : public FramePort {
 public:
  explicit Program(Pc& pc) : pc_(pc), reader_(pc), loader_(pc, reader_.stream) {
    reader_.frame = this;
    reader_.font = &font_;
  }

  int run() {
    if (!machine_check()) {
      print(SorryLine);
      return 1;
    }
    if (!start_up()) return 0;  // a fatal error has been reported
    reader_.layout.run();
    return shut_down(reader_.exitCode);
  }

  void end_of_startup() override;
  void finish_help_page() override;

 private:
  void print(const char* text) { pc_.print_text(text, std::strlen(text)); }
  bool machine_check();
  bool start_up();
  bool fatal_error(const char* message);
  void set_up_pages_and_palette();
  int shut_down(std::uint8_t choice);
  void show_reminder();

  Pc& pc_;
  Reader reader_;
  BookLoader loader_;
  Font font_{};
};

bool Program::machine_check() {
  if (!pc_.processor_is_386_or_later()) return false;
  std::uint8_t active = 0;
  if (!pc_.display_combination(active)) return false;
  // Display code 7 passes in grey mode; otherwise only code 8 passes, and any other code or a
  // failed query gets the sorry line.
  if (active == 7) {
    reader_.greyMode = true;
    return true;
  }
  return active == 8;
}

// Always returns false, so start_up can return its result and run ends with 0 without entering the
// layout loop.
bool Program::fatal_error(const char* message) {
  print(message);
  print(StrikeAnyKey);
  reader_.input.beep();
  (void)reader_.input.read_key();
  reader_.input.remove_mouse();
  return false;
}

void Program::set_up_pages_and_palette() {
  std::uint8_t state[64];
  pc_.select_page(7);
  pc_.functionality_state(state);
  // Bytes 0x09 and 0x0A give the page's offset in bytes, low byte first; halving makes it a cell
  // index, since a cell holds a character and an attribute: 0x1000 becomes cell 2048. Page 0 is
  // selected last and stays shown.
  ScreenCell* help = pc_.text_memory() + (state[0x09] | (state[0x0A] << 8)) / 2;
  pc_.select_page(0);
  pc_.functionality_state(state);
  ScreenCell* drawing = pc_.text_memory() + (state[0x09] | (state[0x0A] << 8)) / 2;
  reader_.screen.set_pages(drawing, help);
  const std::uint8_t identity[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
  pc_.set_palette_registers(identity);
  set_interface_colours(pc_, reader_.colourTables);
}

bool Program::start_up() {
  std::uint8_t state[64];
  pc_.functionality_state(state);
  // Grey mode may come from this state byte, the machine check or the switch; nothing here clears
  // it once set.
  if ((state[0x2D] & 0x06) != 0) reader_.greyMode = true;
  const CommandSwitch commandSwitch = parse_command_tail(pc_.command_tail(), pc_.command_tail_length());
  if (commandSwitch == CommandSwitch::Bad) {
    print(BadArgument);
    print(StrikeAnyKey);
    reader_.input.beep();
    (void)reader_.input.read_key();
  } else if (commandSwitch == CommandSwitch::Grey) {
    reader_.greyMode = true;
  }
  if (reader_.greyMode) reader_.colourTables.switch_to_grey(reader_.settings.colours);

  pc_.set_palette_loading(true);
  pc_.set_video_addressing(true);
  pc_.set_mode(3);
  loader_.load_book_info(reader_.info);
  reader_.layoutSettings.chapterFirstSection = reader_.info.chapterFirstSection;
  // FOLIAN.DCO stays open through the font and picture steps until load_vocabulary reads the rest
  // and closes it, so the font record must be read first.
  if (loader_.open_vocabulary_file() != LoadOutcome::Done) return fatal_error(CannotOpenVocabulary);
  loader_.build_book_font(font_);
  pc_.load_user_font(font_.data());
  reader_.screen.set_cursor_shape(CursorShape::Hidden);
  set_up_pages_and_palette();
  draw_title_screen(reader_.screen, reader_.info);

  (void)reader_.input.install_mouse();
  reader_.configuration.load_at_startup();
  reader_.settings_to_layout();
  apply_colour_table(pc_, reader_.settings.colours);
  // A book without a picture is normal; one the decoder refuses counts as none.
  if (loader_.load_picture(reader_.picture) == LoadOutcome::ReadError)
    return fatal_error(ErrorReadingVocabulary);
  reader_.hasPicture = reader_.picture.present;

  if (loader_.load_vocabulary(reader_.vocabulary) != LoadOutcome::Done)
    return fatal_error(ErrorReadingVocabulary);
  // Loaded after every other user of the raw data area, since the stream keeps that area for the
  // run.
  if (loader_.load_token_stream(reader_.tokens) != LoadOutcome::Done) {
    return fatal_error(CannotOpenTokens);
  }
  reader_.sectionWords.build(reader_.vocabulary, reader_.tokens);
  reader_.take_kept_place();
  draw_title_prompts(reader_.screen);

  reader_.helpPageState = HelpPageState::StartupTitle;
  // The margins are saved and set to 0 while the title page shows; finish_help_page puts them
  // back.
  reader_.savedLeftMargin = static_cast<std::uint8_t>(reader_.layoutSettings.leftMargin);
  reader_.savedRightMargin = static_cast<std::uint8_t>(reader_.layoutSettings.rightMargin);
  reader_.layoutSettings.leftMargin = 0;
  reader_.layoutSettings.rightMargin = 0;
  reader_.layout.apply_margins(0, 0);
  reader_.screen.swap_pages();
  return true;
}

// Writes the version into row 24 of the current page at column 69, swaps the pages back and
// restores the saved margins; end_of_startup calls it first.
void Program::finish_help_page() {
  Reader& r = reader_;
  r.helpPageState = HelpPageState::Ready;
  // The version text goes onto the help page, characters only.
  Screen::put_text(r.screen.current_page() + 24 * ScreenColumns + 69, VersionText, 10);
  r.screen.swap_pages();
  r.layoutSettings.leftMargin = r.savedLeftMargin;
  r.layoutSettings.rightMargin = r.savedRightMargin;
  r.layout.apply_margins(r.savedLeftMargin, r.savedRightMargin);
}

void Program::end_of_startup() {
  Reader& r = reader_;
  finish_help_page();
  // The top row takes the start stored at index ScreenRows, one past the last screen row.
  r.layout.row_starts()[0] = r.layout.row_starts()[ScreenRows];

  const KeyPress key = r.input.read_key();
  set_after_title_colours(pc_, r.colourTables);
  // F1 shows page 7 until one more key is read, then page 0 returns.
  if (key.scan == scan::F1) {
    pc_.select_page(7);
    (void)r.input.read_key();
    pc_.select_page(0);
  }
  r.screen.clear_reading_area(BLANK_CELL);
  // Reading starts at a sentence with no style, on row 0.
  r.layout.set_flags_and_style(LayoutFlags::CapitaliseNext, 0);
  TextPosition& top = r.layout.row_starts()[0];
  top.flags = LayoutFlags::CapitaliseNext;
  top.style = 0;
}

int Program::shut_down(std::uint8_t choice) {
  // For 0x63 three DAC entries from 7 are read before the mode reset; entries 0 and 7 then get the
  // first and third.
  if (choice == 0x63) {
    Rgb6 roles[3];
    pc_.read_dac_block(7, 3, roles);
    pc_.set_mode(3);
    pc_.set_dac(0, roles[0]);
    pc_.set_dac(7, roles[2]);
    pc_.set_palette_loading(false);
  } else {
    pc_.set_mode(3);
  }
  for (int i = 0; i < 6; ++i) print("\n\r");
  show_reminder();
  // A closing host gets no wait. Otherwise each round waits ReminderTicks and ends when no key
  // came in; a key is flushed and a new full wait starts.
  if (!pc_.closing()) {
    // Every key pressed during a wait restarts the whole wait.
    for (;;) {
      reader_.input.delay_ticks(ReminderTicks);
      if (pc_.closing() || !pc_.key_waiting()) break;
      reader_.input.flush_keyboard();
    }
  }
  reader_.input.remove_mouse();
  return 0;
}

void Program::show_reminder() {
  ScreenCell* page = pc_.text_memory();
  const BookInfo& info = reader_.info;
  Screen::put_text(page + 1 * ScreenColumns + 6, info.copyrightLine.data(), info.copyrightLength);
  for (int column = 44; column <= 52; ++column) page[1 * ScreenColumns + column].attr = 0x8E;
  Screen::put_text(page + 3 * ScreenColumns + 2, ReminderLine3, static_cast<int>(std::strlen(ReminderLine3)));
  Screen::put_text(page + 5 * ScreenColumns + 26, ReminderLine5,
                   static_cast<int>(std::strlen(ReminderLine5)));
  for (int column = 26; column <= 73; ++column) page[5 * ScreenColumns + column].attr = 0x0A;
  pc_.touch_display();
}

}  // namespace

int run_program(Pc& pc) {
  // The reader's state is large (the book's tables and the raw data area);
  // it is built once, here, and nothing is allocated after start-up.
  auto program = std::make_unique<Program>(pc);
  return program->run();
}

}  // namespace folian
