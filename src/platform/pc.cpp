/*
 * Holds the machine's state and the services the program calls. The constructor fills the command
 * tail, handle table, DAC, palette registers and text memory with their defaults. Each video call
 * changes that state and then calls touch_display, so a host can tell when to redraw. Keyboard
 * reads and idle waits hand control to the Host until it pushes keys or asks the machine to close;
 * after that, every read gives Escape. A DOS handle is a slot of files_ that holds a descriptor,
 * -1 when free, or the printer mark, and each slot has a flag for text encoding.
 */
#include "platform/pc.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/cp437.h"

namespace folian {

namespace {

// These values are copied into the palette registers at construction, and again by each mode set
// while palette loading is on.
constexpr std::uint8_t DefaultPaletteRegisters[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                                      0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

// The VGA's default DAC: the 64 EGA colours (rgbRGB bits, 42 for a primary bit
// and 21 for a secondary one), then a grey ramp, then black.
Rgb6 default_dac_entry(int index) {
  // Index 1 has only bit 0 set, which is blue's primary bit, so it gives (0, 0, 42). Index 63 has
  // all six bits set and gives 63 in each channel.
  if (index < 64) {
    auto level = [index](int primary, int secondary) {
      return static_cast<std::uint8_t>(((index >> primary) & 1) * 42 + ((index >> secondary) & 1) * 21);
    };
    return Rgb6{level(2, 5), level(1, 4), level(0, 3)};
  }
  if (index < 80) {
    // Sixteen grey steps run from 0 to 63: index 64 gives 0, 72 gives 33 and 79 gives 63.
    auto grey = static_cast<std::uint8_t>((index - 64) * 63 / 15);
    return Rgb6{grey, grey, grey};
  }
  return Rgb6{};
}

constexpr std::uint16_t PageCells = 2048;

// A handle that stands for the open printer device rather than a descriptor.
constexpr int PrinterDeviceSlot = -2;

}  // namespace

Pc::Pc(Host& host, const PcConfig& config)
    : host_(host),
      display_(config.display),
      greySumming_(config.greySumming),
      mousePresent_(config.mousePresent),
      directoryFd_(config.directoryFd),
      folders_(config.folders),
      planes_(static_cast<GraphicsPlanes*>(std::calloc(1, sizeof(GraphicsPlanes)))),
      printers_(config.printers) {
  // Out of memory while the machine is built ends the program, as new would.
  if (planes_ == nullptr) std::abort();
  // The tail is cut to 126 bytes so the 0x0D terminator fits and the buffer's last byte stays 0.
  // For example, "ABC" becomes 'A', 'B', 'C', 0x0D with a length of 3.
  const char* tail = config.commandTail != nullptr ? config.commandTail : "";
  commandTailLength_ = std::min(std::strlen(tail), sizeof(commandTail_) - 2);
  std::memcpy(commandTail_, tail, commandTailLength_);
  commandTail_[commandTailLength_] = '\r';
  files_.fill(-1);
  if (config.textCharacters != nullptr) {
    textCharacters_ = *config.textCharacters;
  } else {
    std::copy(Cp437ToUnicode.begin(), Cp437ToUnicode.end(), textCharacters_.begin());
  }
  for (int i = 0; i < 256; ++i) dac_[static_cast<std::size_t>(i)] = default_dac_entry(i);
  std::copy(std::begin(DefaultPaletteRegisters), std::end(DefaultPaletteRegisters),
            paletteRegisters_.begin());
  text_.fill(ScreenCell{0x20, 0x07});
}

void Pc::ReleasePlanes::operator()(GraphicsPlanes* planes) const {
  std::free(planes);
}

Pc::~Pc() {
  // Only slots that hold a descriptor are closed. A printer slot ends its job instead, since no
  // descriptor stands behind it.
  for (int& fd : files_) {
    if (fd >= 0) ::close(fd);
    if (fd == PrinterDeviceSlot) (void)printers_->end_job();
    fd = -1;
  }
}

bool Pc::display_combination(std::uint8_t& activeCode) const {
  switch (display_) {
    case DisplayKind::ColourVga:
      activeCode = 8;
      return true;
    case DisplayKind::MonoVga:
      activeCode = 7;
      return true;
    case DisplayKind::None:
      break;
  }
  activeCode = 0;
  return false;
}

void Pc::functionality_state(std::uint8_t (&buffer)[64]) const {
  std::memset(buffer, 0, sizeof buffer);
  buffer[0x04] = mode_;
  // The start address is kept in cells but reported in bytes, two per cell. Page 1 at cell 2048
  // gives 4096, so 0x00 goes at 09h and 0x10 at 0Ah.
  const auto startBytes = static_cast<std::uint16_t>(startAddress_ * 2U);
  buffer[0x09] = static_cast<std::uint8_t>(startBytes & 0xFF);
  buffer[0x0A] = static_cast<std::uint8_t>(startBytes >> 8);
  std::uint8_t misc = 0;
  if (greySumming_) misc |= 0x02;
  if (display_ == DisplayKind::MonoVga) misc |= 0x04;
  buffer[0x2D] = misc;
}

void Pc::set_mode(std::uint8_t mode) {
  // Every mode number takes this same path, so the state is reset the same way whatever mode is
  // asked for.
  mode_ = mode;
  if (paletteLoading_) {
    std::copy(std::begin(DefaultPaletteRegisters), std::end(DefaultPaletteRegisters),
              paletteRegisters_.begin());
    for (int i = 0; i < 256; ++i) dac_[static_cast<std::size_t>(i)] = default_dac_entry(i);
  }
  // Both modes share the display memory: setting either clears all of it.
  text_.fill(ScreenCell{0x20, 0x07});
  // The planes are cleared only when something may have written them, so storage that was never
  // touched stays untouched.
  if (planesWritten_) {
    for (auto& plane : *planes_) plane.fill(0);
    planesWritten_ = false;
  }
  mapMask_ = 0x0F;
  font_ = romFont_;
  presetRowScan_ = 0;
  startAddress_ = 0;
  cursorStart_ = 13;
  cursorEnd_ = 14;
  cursorRow_ = 0;
  cursorColumn_ = 0;
  cursorLocation_ = 0;
  touch_display();
}

void Pc::select_page(std::uint8_t page) {
  // Only the low three bits count, so page 9 shows page 1, which starts at cell 2048.
  startAddress_ = static_cast<std::uint16_t>((page & 7U) * PageCells);
  touch_display();
}

void Pc::set_palette_registers(const std::uint8_t (&registers)[17]) {
  std::copy(std::begin(registers), std::end(registers), paletteRegisters_.begin());
  touch_display();
}

void Pc::set_dac(std::uint8_t slot, Rgb6 colour) {
  // Each channel keeps its low six bits, so 0xFF becomes 63.
  dac_[slot] =
      Rgb6{static_cast<std::uint8_t>(colour.red & 0x3F), static_cast<std::uint8_t>(colour.green & 0x3F),
           static_cast<std::uint8_t>(colour.blue & 0x3F)};
  touch_display();
}

void Pc::set_dac_block(std::uint8_t first, std::uint16_t count, const Rgb6* colours) {
  // Slots past 255 are skipped. With first 250 and count 10, six slots are set from colours[0] to
  // colours[5], and the generation rises once for each.
  for (std::uint16_t i = 0; i < count && first + i < 256; ++i) {
    set_dac(static_cast<std::uint8_t>(first + i), colours[i]);
  }
}

void Pc::read_dac_block(std::uint8_t first, std::uint16_t count, Rgb6* colours) const {
  for (std::uint16_t i = 0; i < count && first + i < 256; ++i) colours[i] = dac_[first + i];
}

// The caller supplies FontBytes bytes. This changes the current font only; the ROM font comes back
// at the next mode set.
void Pc::load_user_font(const std::uint8_t* glyphs256x16) {
  std::copy(glyphs256x16, glyphs256x16 + FontBytes, font_.begin());
  touch_display();
}

void Pc::set_rom_font(const std::uint8_t* glyphs256x16) {
  std::copy(glyphs256x16, glyphs256x16 + FontBytes, romFont_.begin());
  font_ = romFont_;
  touch_display();
}

void Pc::set_cursor_type(std::uint8_t start, std::uint8_t end) {
  cursorStart_ = start;
  cursorEnd_ = end;
  touch_display();
}

void Pc::set_cursor_position(std::uint8_t row, std::uint8_t column) {
  cursorRow_ = row;
  cursorColumn_ = column;
  // The location counts cells from cell 0, whatever page is shown.
  cursorLocation_ = static_cast<std::uint16_t>(row * ScreenColumns + column);
  touch_display();
}

void Pc::write_planes(std::size_t offset, std::uint8_t value) {
  if (offset >= GraphicsPlaneBytes) return;
  for (std::size_t p = 0; p < 4; ++p) {
    // Bit p of the map mask picks plane p, so mask 0x05 writes planes 0 and 2. An offset past the
    // plane was already dropped without notice.
    if ((mapMask_ >> p) & 1U) (*planes_)[p][offset] = value;
  }
  planesWritten_ = true;
  touch_display();
}

bool Pc::key_waiting() {
  // A close in progress counts as a waiting key, to match read_key, which then returns Escape.
  return closing_ || keyCount_ > 0;
}

KeyPress Pc::read_key() {
  // This flag is raised only while the host idles on behalf of this read, so the host can tell a
  // keyboard wait from other idle calls.
  inKeyboardRead_ = true;
  while (!closing_ && keyCount_ == 0) host_.idle(*this);
  inKeyboardRead_ = false;
  if (keyCount_ == 0) return KeyPress{0x01, 0x1B};  // closing: Escape, forever
  KeyPress key = keys_[keyHead_];
  // The queue is a ring buffer: keyHead_ holds the oldest key and wraps around at KeyQueueMax.
  keyHead_ = (keyHead_ + 1) % KeyQueueMax;
  --keyCount_;
  return key;
}

bool Pc::push_key(KeyPress key) {
  if (keyCount_ == KeyQueueMax) return false;
  // The new key goes after the last queued one, wrapping around. With head 62 and 3 keys queued,
  // it lands in slot 1.
  keys_[(keyHead_ + keyCount_) % KeyQueueMax] = key;
  ++keyCount_;
  return true;
}

bool Pc::mouse_reset() {
  mouseHandler_ = nullptr;
  mouseMask_ = 0;
  return mousePresent_;
}

void Pc::set_mouse_handler(MouseHandler* handler, std::uint16_t mask) {
  mouseHandler_ = handler;
  mouseMask_ = mask;
}

void Pc::mouse_event(std::uint16_t events, std::uint16_t buttons) {
  if (mouseHandler_ == nullptr || !mousePresent_) return;
  // The handler gets only the events it asked for. With mask LeftPressed, LeftPressed |
  // RightPressed arrives as LeftPressed alone, and an event that leaves nothing is not passed on.
  // The button state is passed unfiltered.
  const auto wanted = static_cast<std::uint16_t>(events & mouseMask_);
  if (wanted != 0) mouseHandler_->mouse_event(wanted, buttons);
}

void Pc::set_speaker_gate(std::uint8_t value) {
  // The value is stored before the host is told, so speaker_changed reads the new one.
  speakerGate_ = value;
  host_.speaker_changed(*this);
}

void Pc::set_timer2_divisor(std::uint16_t divisor) {
  timer2Divisor_ = divisor;
  host_.speaker_changed(*this);
}

// --- Files -------------------------------------------------------------------

namespace {
int slot_of(const std::array<int, FileHandlesMax>& files, int handle) {
  if (handle < 0 || handle >= static_cast<int>(FileHandlesMax)) return -1;
  // The printer mark is negative, so read, seek_end and commit refuse a printer handle.
  return files[static_cast<std::size_t>(handle)] >= 0 ? handle : -1;
}

constexpr std::array<const char*, PrinterPortCount> PrinterDevices = {"PRN", "LPT1", "LPT2", "LPT3", "LPT4"};

// Names are matched without regard to case. A name's place in the list is its port, so "lpt2"
// gives port 2 and "PRN" gives port 0.
bool printer_port_of(const char* name, PrinterPort& port) {
  for (std::size_t i = 0; i < PrinterDevices.size(); ++i) {
    if (::strcasecmp(name, PrinterDevices[i]) == 0) {
      port = static_cast<PrinterPort>(i);
      return true;
    }
  }
  return false;
}
}  // namespace

bool Pc::handle_free() const {
  return std::find(files_.begin(), files_.end(), -1) != files_.end();
}

int Pc::take_handle(int fd) {
  if (fd < 0) return NoHandle;
  auto free = std::find(files_.begin(), files_.end(), -1);
  if (free == files_.end()) {
    ::close(fd);
    return NoHandle;
  }
  *free = fd;
  // A reused handle starts as binary, whatever its last user set.
  textHandles_[static_cast<std::size_t>(free - files_.begin())] = false;
  return static_cast<int>(free - files_.begin());
}

int Pc::open(const char* name, FileAccess access) {
  // The free handle is checked first, so no file is opened and no printer job is begun for a
  // handle that cannot be given.
  if (!handle_free()) return NoHandle;
  // Printers are only for writing, so opening PRN for reading looks for a file of that name.
  if (PrinterPort port{}; access != FileAccess::Read && printer_port_of(name, port))
    return open_printer(port);
  if (access == FileAccess::Read) {
    // O_NONBLOCK only matters for what is refused next; a plain file reads
    // the same with it.
    const int fd = ::openat(folder_of(name, false), name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd);
      return NoHandle;
    }
    return take_handle(fd);
  }
  // Without O_CREAT, opening a name that does not exist for writing fails.
  const int flags = access == FileAccess::Write ? O_WRONLY : O_RDWR;
  return take_handle(::openat(folder_of(name, true), name, flags | O_CLOEXEC));
}

int Pc::create(const char* name) {
  if (!handle_free()) return NoHandle;
  // A FIFO under the name would hold the open until a reader comes: opened
  // without blocking, it fails at once when none is there. Writes block again
  // as they do on a file.
  const int fd =
      ::openat(folder_of(name, true), name, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return take_handle(fd);
}

int Pc::create_new(const char* name) {
  if (!handle_free()) return NoHandle;
  // O_EXCL makes the open fail when the name already exists in any form.
  return take_handle(::openat(folder_of(name, true), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
}

int Pc::create_new_like(const char* name, const char* model) {
  struct stat original {};
  // The model is checked without following a link. A missing model, a link, or anything other than
  // a plain file falls back to create_new with mode 0644.
  if (::fstatat(folder_of(model, true), model, &original, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(original.st_mode)) {
    return create_new(name);
  }
  if (!handle_free()) return NoHandle;
  // Owner-only until it has the model's bits, which the umask must not trim.
  const int fd = ::openat(folder_of(name, true), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return NoHandle;
  (void)::fchown(fd, static_cast<uid_t>(-1), original.st_gid);  // refused unless the user is in it
  // Only the model's permission bits are copied, and fchmod is not trimmed by the umask. If it
  // fails, the new file is removed.
  if (::fchmod(fd, original.st_mode & 0777) != 0) {
    ::close(fd);
    ::unlinkat(folder_of(name, true), name, 0);
    return NoHandle;
  }
  return take_handle(fd);
}

std::int32_t Pc::read(int handle, void* buffer, std::uint32_t count) {
  if (slot_of(files_, handle) < 0) return -1;
  const int fd = files_[static_cast<std::size_t>(handle)];
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t done = 0;
  // Reading goes on until count bytes arrive or the file ends. An interrupted read is retried; any
  // other failure returns -1, even after some bytes were read.
  while (done < count) {
    const ssize_t got = ::read(fd, out + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  return static_cast<std::int32_t>(done);
}

void Pc::set_text_handle(int handle) {
  // Only an open file or the printer can be marked; other handles are ignored.
  if (slot_of(files_, handle) >= 0 || is_printer_handle(handle))
    textHandles_[static_cast<std::size_t>(handle)] = true;
}

// Text goes out in pieces of one encoded buffer; the count returned is of
// the program's bytes, as DOS counts them, so a short write still shows.
std::int32_t Pc::write_text(int fd, const std::uint8_t* in, std::uint32_t count) {
  std::array<std::uint8_t, 1024> encoded{};
  std::uint32_t done = 0;
  while (done < count) {
    std::size_t produced = 0;
    // taken counts the program's bytes consumed, and produced counts the encoded bytes to send.
    // The two can differ, so the count returned is in program bytes.
    const std::size_t taken =
        encode_text(textCharacters_, in + done, count - done, encoded.data(), encoded.size(), produced);
    std::size_t sent = 0;
    while (sent < produced) {
      const ssize_t put = ::write(fd, encoded.data() + sent, produced - sent);
      if (put < 0 && errno == EINTR) continue;
      // When a write fails, the result counts only the chunks already finished; a chunk that was
      // partly sent is not counted.
      if (put <= 0) return done > 0 ? static_cast<std::int32_t>(done) : -1;
      sent += static_cast<std::size_t>(put);
    }
    done += static_cast<std::uint32_t>(taken);
  }
  return static_cast<std::int32_t>(done);
}

std::int32_t Pc::write(int handle, const void* buffer, std::uint32_t count) {
  if (is_printer_handle(handle)) {
    // The printer takes all of the bytes or none of them; text goes as the
    // same UTF-8 a copy file holds.
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (!textHandles_[static_cast<std::size_t>(handle)])
      return printers_->write_job(in, count) ? static_cast<std::int32_t>(count) : -1;
    std::array<std::uint8_t, 1024> encoded{};
    for (std::uint32_t done = 0; done < count;) {
      std::size_t produced = 0;
      const std::size_t taken =
          encode_text(textCharacters_, in + done, count - done, encoded.data(), encoded.size(), produced);
      // A chunk that takes no bytes would never finish, so it fails the same way as a refused job
      // write.
      if (taken == 0 || !printers_->write_job(encoded.data(), static_cast<std::uint32_t>(produced)))
        return -1;
      done += static_cast<std::uint32_t>(taken);
    }
    return static_cast<std::int32_t>(count);
  }
  if (slot_of(files_, handle) < 0) return -1;
  const int fd = files_[static_cast<std::size_t>(handle)];
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  if (textHandles_[static_cast<std::size_t>(handle)]) return write_text(fd, in, count);
  std::uint32_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(fd, in + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      // Interrupted writes are retried. After a failure, the bytes already written are returned,
      // or -1 when there are none.
      return done > 0 ? static_cast<std::int32_t>(done) : -1;
    }
    done += static_cast<std::uint32_t>(put);
  }
  return static_cast<std::int32_t>(done);
}

bool Pc::seek_end(int handle) {
  if (slot_of(files_, handle) < 0) return false;
  return ::lseek(files_[static_cast<std::size_t>(handle)], 0, SEEK_END) >= 0;
}

bool Pc::commit(int handle) {
  if (slot_of(files_, handle) < 0) return false;
  return ::fsync(files_[static_cast<std::size_t>(handle)]) == 0;
}

bool Pc::close(int handle) {
  if (is_printer_handle(handle)) {
    // The slot is freed before the job ends, so the handle is free even if ending the job fails.
    files_[static_cast<std::size_t>(handle)] = -1;
    textHandles_[static_cast<std::size_t>(handle)] = false;
    return printers_->end_job();
  }
  if (slot_of(files_, handle) < 0) return false;
  const int fd = files_[static_cast<std::size_t>(handle)];
  // The slot is freed before the close, so the handle can be reused even if close reports an
  // error. Its text flag is cleared when take_handle gives the handle out again.
  files_[static_cast<std::size_t>(handle)] = -1;
  return ::close(fd) == 0;
}

bool Pc::file_attributes(const char* name, std::uint16_t& attributes) {
  struct stat st {};
  // A symbolic link is examined itself rather than followed, so it is reported as system.
  if (::fstatat(folder_of(name, false), name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // Every existing name carries the archive bit, and the hidden bit is never set.
  attributes = AttrArchive;
  if (!S_ISREG(st.st_mode)) attributes |= AttrSystem;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= AttrReadOnly;
  return true;
}

bool Pc::replace_file(const char* from, const char* to) {
  assert(std::strchr(to, '/') == nullptr);
  if (::renameat(folder_of(from, true), from, folder_of(to, true), to) != 0) return false;
  // The folder holds the new name. Committing it is for lasting only: a
  // folder that cannot be committed still names one whole file.
  const int folder = ::openat(folder_of(to, true), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool Pc::remove_file(const char* name) {
  return ::unlinkat(folder_of(name, true), name, 0) == 0;
}

// --- Print text: the BIOS teletype on the shown page --------------------------

void Pc::print_text(const char* text, std::size_t length) {
  // Text goes to the page the start address shows: a start of 2100 lies on page 1, so the page
  // begins at cell 2048. The row and column come from the stored cursor.
  ScreenCell* page = text_.data() + (startAddress_ / PageCells) * PageCells;
  int row = cursorRow_;
  int column = cursorColumn_;
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    // Carriage return, line feed and backspace only move the cursor, and line feed keeps the
    // column. Bell is skipped. Any other byte replaces a cell's character and leaves its attribute
    // as it was.
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      ++row;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else if (c != 0x07) {
      page[row * ScreenColumns + column].ch = c;
      if (++column == ScreenColumns) {
        column = 0;
        ++row;
      }
    }
    // Moving past the last row scrolls the page up one row and fills the bottom row with spaces on
    // attribute 0x07.
    if (row == ScreenRows) {
      std::copy(page + ScreenColumns, page + ScreenRows * ScreenColumns, page);
      std::fill(page + (ScreenRows - 1) * ScreenColumns, page + ScreenRows * ScreenColumns,
                ScreenCell{0x20, 0x07});
      row = ScreenRows - 1;
    }
  }
  // The cursor is stored, and the display touched, once for the whole text.
  set_cursor_position(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
}

// --- Printer -------------------------------------------------------------------

int Pc::open_printer(PrinterPort port) {
  // Only one printer device can be open at a time.
  const bool printerOpen = std::find(files_.begin(), files_.end(), PrinterDeviceSlot) != files_.end();
  if (printers_ == nullptr || printerOpen || !printers_->begin_job(port)) return NoHandle;
  auto free = std::find(files_.begin(), files_.end(), -1);
  *free = PrinterDeviceSlot;  // open() made sure a handle is free
  textHandles_[static_cast<std::size_t>(free - files_.begin())] = false;
  return static_cast<int>(free - files_.begin());
}

bool Pc::is_printer_handle(int handle) const {
  return handle >= 0 && handle < static_cast<int>(FileHandlesMax) &&
         files_[static_cast<std::size_t>(handle)] == PrinterDeviceSlot;
}

std::uint8_t Pc::printer_status(int port) const {
  // Port n maps to PrinterPort n + 1, because PRN is 0, so port 0 asks for LPT1. A port out of
  // range, or having no printers, reports absent.
  if (printers_ == nullptr || port < 0 || port >= static_cast<int>(PrinterPortCount) - 1)
    return PrinterStatusAbsent;
  return printers_->status(static_cast<PrinterPort>(port + 1));
}

void Pc::printer_names(SystemPrinterNames& names) const {
  if (printers_ != nullptr) {
    printers_->system_names(names);
    return;
  }
  // With no printers attached, every name is made empty.
  for (SystemPrinterName& name : names) name[0] = '\0';
}

}  // namespace folian
