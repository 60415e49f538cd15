// The emulated PC: the one header the reader's core includes to reach the machine.
//
// `Pc` is plain state (text video memory, font, DAC, palette registers, CRT
// controller, graphics planes, keyboard queue, tick clock, speaker) plus the
// services the program calls (video BIOS, keyboard BIOS, mouse driver, DOS files,
// print text, printer). A `Host` makes it real: it gives the machine time, feeds
// it input and shows its display. The core never sees a host; a host never
// reaches into the core.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "folian_limits.h"
#include "platform/printer_ports.h"
#include "platform/text_encoding.h"

namespace folian {

class Pc;

// One DAC slot: 6-bit red, green, blue.
struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// One keystroke as the keyboard BIOS's extended read gives it.
struct KeyPress {
  std::uint8_t scan = 0;  // ScanCode
  std::uint8_t ch = 0;    // character; 0 or 0xE0 for keys without one
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// One cell of text video memory: the character, then the attribute (bits 0-3
// foreground slot, 4-6 background slot, 7 blink). Text memory is an array of these.
struct ScreenCell {
  std::uint8_t ch = 0x20;
  std::uint8_t attr = 0x07;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};
static_assert(sizeof(ScreenCell) == 2);

// What the host tells the emulated display check to find.
enum class DisplayKind : std::uint8_t { ColourVga, MonoVga, None };

// The host side of the seam. Every wait of the program ends up here, so a
// scripted host can run in virtual time and a terminal host can sleep.
class Host {
 public:
  virtual ~Host() = default;
  // The BIOS tick count (about 18.2 a second).
  virtual std::uint32_t ticks() = 0;
  // The program has nothing to do until input arrives or the tick count moves
  // on: show the display if it changed, then wait for either. Input is handed
  // to the machine with Pc::push_key and Pc::mouse_event before returning.
  virtual void idle(Pc& pc) = 0;
  // Block until the start of the next vertical retrace (one display frame,
  // 70 a second); the display registers written before it take effect.
  virtual void wait_retrace(Pc& pc) = 0;
  // The speaker gate or timer channel 2 changed (the beep).
  virtual void speaker_changed(Pc& pc) = 0;
};

// The mouse driver's event-condition bits (what happened) and button-state
// bits (what is held down), as the driver passes them to the event handler.
namespace mouse {
inline constexpr std::uint16_t LeftPressed = 0x02;
inline constexpr std::uint16_t LeftReleased = 0x04;
inline constexpr std::uint16_t RightPressed = 0x08;
inline constexpr std::uint16_t RightReleased = 0x10;
inline constexpr std::uint16_t LeftDown = 0x01;
inline constexpr std::uint16_t RightDown = 0x02;
}  // namespace mouse

// The mouse driver's user event handler.
class MouseHandler {
 public:
  virtual ~MouseHandler() = default;
  virtual void mouse_event(std::uint16_t events, std::uint16_t buttons) = 0;
};

enum class FileAccess : std::uint8_t { Read, Write, ReadWrite };

// DOS file attribute bits.
inline constexpr std::uint16_t AttrReadOnly = 0x01;
inline constexpr std::uint16_t AttrHidden = 0x02;
inline constexpr std::uint16_t AttrSystem = 0x04;
inline constexpr std::uint16_t AttrArchive = 0x20;

inline constexpr int NoHandle = -1;
inline constexpr std::size_t FileHandlesMax = 8;
inline constexpr std::size_t KeyQueueMax = 64;
inline constexpr std::size_t GraphicsPlaneBytes = 640 * 480 / 8;

// Where the program's files lie on the host, when not all in one folder (the
// book's own files may lie apart from the settings and copies).
class FileFolders {
 public:
  virtual ~FileFolders() = default;
  // The folder (a directory descriptor) a file of that name is opened in;
  // `creating` for a file that is created or written.
  virtual int folder_of(const char* name, bool creating) const = 0;
};

struct PcConfig {
  DisplayKind display = DisplayKind::ColourVga;
  bool greySumming = false;  // the display state reports grey summing
  bool mousePresent = true;
  int directoryFd = -100;                // the program's current directory (AT_FDCWD by default)
  const FileFolders* folders = nullptr;  // null: every file in directoryFd
  const char* commandTail = "";          // the command tail without its length byte
  // What prints behind PRN and LPT1-LPT4; none: no printer is attached.
  PrinterPorts* printers = nullptr;
  // The characters of the codes in text the program writes out (copies);
  // null: code page 437. Copied when the machine is built.
  const TextCharacters* textCharacters = nullptr;
};

class Pc {
 public:
  Pc(Host& host, const PcConfig& config);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;
  ~Pc();

  // --- Machine checks -------------------------------------------------------
  bool processor_is_386_or_later() const { return true; }
  // Display combination (10h, 1A00h): false when the function is unsupported;
  // otherwise the active display code (8 colour VGA, 7 monochrome VGA).
  bool display_combination(std::uint8_t& activeCode) const;
  // Functionality and state (10h, 1Bh) into a 64-byte buffer: offset 09h the
  // start address of the active page (bytes), offset 2Dh the miscellaneous
  // state byte (bit 1 grey summing, bit 2 monochrome display).
  void functionality_state(std::uint8_t (&buffer)[64]) const;
  // The command tail (length byte excluded; ended by the terminator 0x0D).
  const char* command_tail() const { return commandTail_; }
  std::size_t command_tail_length() const { return commandTailLength_; }

  // --- Video BIOS -----------------------------------------------------------
  void set_palette_loading(bool enable) { paletteLoading_ = enable; }
  void set_video_addressing(bool enable) { videoAddressing_ = enable; }
  // Mode 3: text memory cleared to (0x20, 0x07), cursor 0,0, page 0 shown,
  // default palette and DAC (when palette loading is on), ROM font loaded.
  // Mode 12h: 640 x 480, 16 colours, planes cleared.
  void set_mode(std::uint8_t mode);
  std::uint8_t mode() const { return mode_; }
  void select_page(std::uint8_t page);                              // start address = page * 2048 cells
  void set_palette_registers(const std::uint8_t (&registers)[17]);  // 16 + border
  void set_dac(std::uint8_t slot, Rgb6 colour);
  void set_dac_block(std::uint8_t first, std::uint16_t count, const Rgb6* colours);
  void read_dac_block(std::uint8_t first, std::uint16_t count, Rgb6* colours) const;
  // The display's own 8 x 16 font and its 9 x 16 replacement list (entries of
  // a code and 16 glyph bytes, ended by a code 0).
  const std::uint8_t* rom_font_8x16() const { return romFont_.data(); }
  const std::uint8_t* rom_font_9x16_replacements() const { return romReplacements_.data(); }
  void load_user_font(const std::uint8_t* glyphs256x16);
  // Cursor type (10h, 01h): start and end scan line; bit 5 of start hides it.
  void set_cursor_type(std::uint8_t start, std::uint8_t end);
  void set_cursor_position(std::uint8_t row, std::uint8_t column);  // page 0

  // --- Video memory and registers -------------------------------------------
  // Text video memory as cells: cell i is byte 2 i. The reading area starts at
  // cell 0, video page p at cell p * 2048.
  ScreenCell* text_memory() { return text_.data(); }
  const ScreenCell* text_memory() const { return text_.data(); }
  std::uint8_t* plane(int index) {
    planesWritten_ = true;
    return (*planes_)[static_cast<std::size_t>(index)].data();
  }
  const std::uint8_t* plane(int index) const { return (*planes_)[static_cast<std::size_t>(index)].data(); }
  void set_map_mask(std::uint8_t mask) { mapMask_ = mask & 0x0F; }
  // Writes one byte at offset into every plane the map mask enables.
  void write_planes(std::size_t offset, std::uint8_t value);
  // CRT controller: preset row scan (0-15), start address (in cells), cursor location (cells).
  void crtc_set_preset_row_scan(std::uint8_t lines) { presetRowScan_ = lines & 0x1F; }
  void crtc_set_start_address(std::uint16_t cells) { startAddress_ = cells; }
  void crtc_set_cursor_location(std::uint16_t cells) { cursorLocation_ = cells; }
  // The input status register: bit 3 set while the vertical retrace runs. The
  // machine waits for the next retrace through the host.
  void wait_vertical_retrace() { host_.wait_retrace(*this); }

  // --- Keyboard BIOS ----------------------------------------------------------
  bool key_waiting();   // 16h, 11h: never waits (closing: always a key)
  KeyPress read_key();  // 16h, 10h: waits (through the host) for a keystroke
  // The program waits inside the keyboard service's read (not in a loop of
  // its own that also looks at the mouse).
  bool in_keyboard_read() const { return inKeyboardRead_; }

  // --- Mouse driver -----------------------------------------------------------
  bool mouse_reset();  // true when a driver answers
  void set_mouse_handler(MouseHandler* handler, std::uint16_t mask);
  void remove_mouse_handler() { mouseHandler_ = nullptr; }

  // --- Timer, speaker, idle ---------------------------------------------------
  std::uint32_t tick_count() { return host_.ticks(); }
  void idle() { host_.idle(*this); }  // DOS idle interrupt while waiting
  std::uint8_t speaker_gate() const { return speakerGate_; }
  void set_speaker_gate(std::uint8_t value);
  void set_timer2_divisor(std::uint16_t divisor);

  // --- DOS files (names relative to the program's directory) -----------------
  // Opening for reading takes plain files only, through a symbolic link too:
  // the name is opened without blocking (a FIFO would wait for a writer) and
  // a FIFO, device or directory is refused, since the program reads nothing
  // but its own files and a device could feed it bytes for ever.
  int open(const char* name, FileAccess access);
  int create(const char* name);      // truncates an existing file
  int create_new(const char* name);  // fails when the name exists
  // As create_new, for a file that is to take the place of the plain file
  // `model`: it has the model's permission bits (and its group, where the
  // user may give it) from the start, so a private file stays private.
  int create_new_like(const char* name, const char* model);
  std::int32_t read(int handle, void* buffer, std::uint32_t count);  // -1 on failure
  std::int32_t write(int handle, const void* buffer, std::uint32_t count);
  // The handle carries the program's text (a copy to a file or a printer):
  // its bytes leave the machine as the host keeps text, in UTF-8 with LF line
  // ends (text_encoding.h). Until the handle is closed.
  void set_text_handle(int handle);
  bool seek_end(int handle);
  // Commit file (21h, 68h): what was written reaches the disk before this returns.
  bool commit(int handle);
  bool close(int handle);
  // Attributes of a name: false when it does not exist. Read-only when the
  // owner may not write it; system when it is not a plain file (a directory,
  // device, FIFO or symbolic link).
  bool file_attributes(const char* name, std::uint16_t& attributes);
  // Puts `from` in the place of `to` (both in the program's directory) in one
  // step, then commits the directory, so that after a power cut the name
  // holds the new file; at every moment it holds one whole file, old or new.
  bool replace_file(const char* from, const char* to);
  bool remove_file(const char* name);
  void set_quiet_critical_errors(bool quiet) { quietCriticalErrors_ = quiet; }

  // --- Print text (DOS 21h, 09h): writes at the cursor of the shown page -----
  void print_text(const char* text, std::size_t length);

  // --- Printer ---------------------------------------------------------------
  // The printer devices PRN and LPT1-LPT4 are opened for writing with open():
  // the open begins a job on the port, the writes go to it, the close ends it.
  // One printer device is open at a time.
  // BIOS printer status (17h, 02h) of printer n (0 for LPT1).
  std::uint8_t printer_status(int port) const;
  // The names the system gives the printers behind PRN, LPT1, ... LPT4.
  void printer_names(SystemPrinterNames& names) const;

  // --- Host side --------------------------------------------------------------
  Host& host() { return host_; }
  bool push_key(KeyPress key);                           // false (dropped) when the queue is full
  std::size_t keys_queued() const { return keyCount_; }  // keystrokes not yet read
  void mouse_event(std::uint16_t events, std::uint16_t buttons);
  // The host is going away (script ran out, window closed): from now on every
  // keyboard read gives Escape, so dialogs cancel and the reader leaves.
  void request_close() { closing_ = true; }
  bool closing() const { return closing_; }

  // Display state for hosts and rasterisers.
  const std::array<std::uint8_t, FontBytes>& font() const { return font_; }
  const std::array<Rgb6, 256>& dac() const { return dac_; }
  const std::array<std::uint8_t, 17>& palette_registers() const { return paletteRegisters_; }
  std::uint8_t preset_row_scan() const { return presetRowScan_; }
  std::uint16_t start_address() const { return startAddress_; }
  std::uint16_t cursor_location() const { return cursorLocation_; }
  std::uint8_t cursor_start() const { return cursorStart_; }
  std::uint8_t cursor_end() const { return cursorEnd_; }
  std::uint8_t cursor_row() const { return cursorRow_; }
  std::uint8_t cursor_column() const { return cursorColumn_; }
  bool cursor_hidden() const { return (cursorStart_ & 0x20) != 0; }
  std::uint16_t timer2_divisor() const { return timer2Divisor_; }
  // Bumped on every change that can alter what the display shows, so a host
  // can skip a redraw cheaply.
  std::uint32_t display_generation() const { return generation_; }
  void touch_display() { ++generation_; }

  // The ROM font is read by the host at start (as a video BIOS holds it in ROM).
  void set_rom_font(const std::uint8_t* glyphs256x16);

 private:
  int folder_of(const char* name, bool creating) const {
    return folders_ != nullptr ? folders_->folder_of(name, creating) : directoryFd_;
  }

  Host& host_;
  DisplayKind display_;
  bool greySumming_;
  bool mousePresent_;
  int directoryFd_;
  const FileFolders* folders_;
  char commandTail_[128] = {};
  std::size_t commandTailLength_ = 0;

  std::uint8_t mode_ = 3;
  bool paletteLoading_ = true;
  bool videoAddressing_ = true;
  std::array<ScreenCell, TextMemoryBytes / 2> text_{};
  // The graphics planes lie in storage the system hands out zeroed (calloc)
  // rather than in the machine: most sessions never show the picture, and
  // memory never written never becomes resident. A mode set clears them only
  // when they may have been written since they were last clear.
  using GraphicsPlanes = std::array<std::array<std::uint8_t, GraphicsPlaneBytes>, 4>;
  struct ReleasePlanes {
    void operator()(GraphicsPlanes* planes) const;
  };
  std::unique_ptr<GraphicsPlanes, ReleasePlanes> planes_;
  bool planesWritten_ = false;
  std::uint8_t mapMask_ = 0x0F;
  std::array<std::uint8_t, FontBytes> font_{};
  std::array<std::uint8_t, FontBytes> romFont_{};
  std::array<std::uint8_t, 1> romReplacements_{};  // empty list: a single code 0
  std::array<Rgb6, 256> dac_{};
  std::array<std::uint8_t, 17> paletteRegisters_{};
  std::uint8_t presetRowScan_ = 0;
  std::uint16_t startAddress_ = 0;
  std::uint16_t cursorLocation_ = 0;
  std::uint8_t cursorStart_ = 13;
  std::uint8_t cursorEnd_ = 14;
  std::uint8_t cursorRow_ = 0;
  std::uint8_t cursorColumn_ = 0;

  std::array<KeyPress, KeyQueueMax> keys_{};
  bool inKeyboardRead_ = false;
  std::size_t keyHead_ = 0;
  std::size_t keyCount_ = 0;
  MouseHandler* mouseHandler_ = nullptr;
  std::uint16_t mouseMask_ = 0;

  std::uint8_t speakerGate_ = 0;
  std::uint16_t timer2Divisor_ = 0;
  bool quietCriticalErrors_ = false;
  PrinterPorts* printers_;
  bool closing_ = false;
  std::uint32_t generation_ = 0;

  // A file is opened or created only when a handle is free for it, so that
  // no name is made for a handle that cannot be given.
  bool handle_free() const;
  // Gives an open descriptor a DOS handle; closes it when none is free.
  int take_handle(int fd);
  int open_printer(PrinterPort port);
  bool is_printer_handle(int handle) const;

  std::array<int, FileHandlesMax> files_{};
  std::array<bool, FileHandlesMax> textHandles_{};
  TextCharacters textCharacters_{};

  std::int32_t write_text(int fd, const std::uint8_t* in, std::uint32_t count);
};

}  // namespace folian
