/*
 * Takes each finished layout line during a copy, rebuilds it as plain bytes in line_ and sends it
 * to the printer device or the file. start_copy_output makes this object the layout's line sink
 * and copy_line handles every line after that. After the last line, or on any failure, copy_line
 * calls finish, which closes the handles and sets the reader mode to CopyFinished. The file and
 * the printer are both opened by the first line written, not when the copy starts.
 */
#include "export/copy_output.h"

#include "export/copy_dialogs.h"
#include "ui/scan_codes.h"

namespace folian {

namespace {

constexpr BoxedText PrinterNotWorking{
    74, 70, "The printer is not working; press ENTER to retry, or ESCAPE to give up"};
constexpr BoxedText CannotOpenFile{39, 35, "Cannot open the file; press any key"};
// A short rule of three line pieces and CR LF between appended copies.
constexpr std::array<std::uint8_t, 5> AppendSeparator = {0xC4, 0xC4, 0xC4, 0x0D, 0x0A};
// plain_character keeps this piece even though it lies in the range that otherwise becomes 0x2A.
constexpr std::uint8_t RulePiece = 0xC4;

}  // namespace

CopyOutput::CopyOutput(Pc& pc, Screen& screen, Input& input, Layout& layout, LayoutSettings& settings,
                       CopyDestinations& destinations)
    : pc_(pc),
      screen_(screen),
      input_(input),
      layout_(layout),
      settings_(settings),
      destinations_(destinations) {}

void CopyOutput::start_copy_output(const CopyWordRecord& first, const CopyWordRecord& final) {
  first_ = first;
  final_ = final;
  running_ = true;
  firstLine_ = true;
  // firstLine_ makes the next line built the one blanked before the first word.
  layout_.set_line_sink(this);
}

void CopyOutput::stop_copy_output() {
  running_ = false;
  layout_.set_line_sink(nullptr);
}

void CopyOutput::finish() {
  if (printer_ != NoHandle) {
    (void)pc_.close(printer_);
    printer_ = NoHandle;
  }
  // Only printer_ready turns quiet critical errors on, so only the printer path turns them back
  // off here.
  if (destinations_.target == CopyTarget::Printer) pc_.set_quiet_critical_errors(false);
  if (file_ != NoHandle) {
    (void)pc_.close(file_);
    file_ = NoHandle;
  }
  // copy_line refuses every later line once this is set, even while running_ is still true.
  settings_.readerMode = ReaderMode::CopyFinished;
}

std::uint8_t CopyOutput::plain_character(std::uint8_t c) {
  ScreenCell cell{c, 0};
  Layout::substitute_plain_characters(&cell, 1);
  // After the layout's own substitution, a character below 0x20 or from 0x9D up is written as
  // 0x2A, unless it is the rule piece.
  if (cell.ch != RulePiece && (cell.ch < 0x20 || cell.ch >= 0x9D)) return 0x2A;
  return cell.ch;
}

// The output line: the left margin as spaces, the cells (blanked before the
// first word on the first line and from the final word on the last), CR LF.
int CopyOutput::build_line(const ScreenCell* cells, int count, bool last) {
  const int left = layout_.left_margin();
  // The margin plus the cells must fit in 80 so that line_ (82 bytes) still has room for CR LF.
  // With margin 5 and 78 cells, 75 cells are kept and n ends at 82.
  if (left + count > ScreenColumns) count = ScreenColumns - left;
  // The first and last line can be the same line, and then both blankings apply: with first column
  // 3 and final column 10, cells 0-2 and cells 10 onward become spaces.
  const int blankBefore = firstLine_ ? first_.column : 0;
  const int blankFrom = last ? final_.column : count;
  int n = 0;
  for (int i = 0; i < left; ++i) line_[static_cast<std::size_t>(n++)] = 0x20;
  for (int i = 0; i < count; ++i) {
    const bool blank = i < blankBefore || i >= blankFrom;
    line_[static_cast<std::size_t>(n++)] = blank ? 0x20 : plain_character(cells[i].ch);
  }
  line_[static_cast<std::size_t>(n++)] = 0x0D;
  line_[static_cast<std::size_t>(n++)] = 0x0A;
  firstLine_ = false;
  return n;
}

bool CopyOutput::copy_line(const ScreenCell* cells, int count) {
  if (!running_ || settings_.readerMode == ReaderMode::CopyFinished) return false;
  const bool last = is_before(final_.rowStart, layout_.next_line_start());
  const int length = build_line(cells, count, last);
  const bool done =
      destinations_.target == CopyTarget::Printer ? write_to_printer(length) : write_to_file(length);
  // A failed write ends the copy just as the last line does, so the handles are closed as soon as
  // either happens.
  if (done && !last) return true;
  finish();
  return false;
}

// LPT1 to LPT4 must report ready; PRN has no status.
bool CopyOutput::printer_ready() {
  if (printer_ == NoHandle) {
    pc_.set_quiet_critical_errors(true);
    const std::string_view name = PrinterNames[static_cast<std::size_t>(destinations_.printer)];
    std::array<char, 5> device{};
    // Copies the name up to its padding space, so "PRN " opens as PRN; the array's fifth element,
    // still zero, ends the string.
    for (std::size_t i = 0; i < 4 && name[i] != ' '; ++i) device[i] = name[i];
    printer_ = pc_.open(device.data(), FileAccess::Write);
    if (printer_ == NoHandle) return false;
    pc_.set_text_handle(printer_);
  }
  // PRN (index 0) counts as ready; LPTn asks for the status of port n - 1.
  return destinations_.printer == 0 || pc_.printer_status(destinations_.printer - 1) == PrinterStatusReady;
}

bool CopyOutput::write_to_printer(int length) {
  for (;;) {
    // A failed open, a status that is not ready and a short write all lead to the message. After
    // Enter the whole line is opened, checked and written again from its start.
    if (printer_ready() && pc_.write(printer_, line_.data(), static_cast<std::uint32_t>(length)) ==
                               static_cast<std::int32_t>(length))
      return true;
    // Enter tries the same line again; Escape gives up; any other key asks again.
    for (;;) {
      const MessageResult answer = screen_.show_message(PrinterNotWorking, 1, 1, true, false);
      if (answer.key.scan == scan::Enter) break;
      if (answer.key.scan == scan::Esc || pc_.closing()) return false;
    }
  }
}

bool CopyOutput::open_file() {
  FileNameField& name = destinations_.fileName;
  std::array<char, FileSystemNameMax> text{};
  for (;;) {
    if (!name.file_system_name(text)) {
      file_failed();
      return false;
    }
    file_ = pc_.create_new(text.data());
    if (file_ != NoHandle) return text_file();
    // create_new failed. If the attributes cannot be read either, the name does not exist and the
    // failure is reported; otherwise the file exists and the user is asked.
    std::uint16_t attributes = 0;
    if (!pc_.file_attributes(text.data(), attributes)) {
      file_failed();
      return false;
    }
    switch (file_exists_menu(screen_, input_, pc_, name)) {
      case FileExistsChoice::Cancelled:
        return false;
      case FileExistsChoice::UseNewName:
        // The field now holds the proposed or edited name, and the loop tries it from the
        // beginning.
        continue;
      case FileExistsChoice::Overwrite:
        // Overwrite and Append have put the existing name back in the field, so the path is
        // rebuilt from it.
        name.file_system_name(text);
        file_ = pc_.create(text.data());
        if (file_ != NoHandle) return text_file();
        file_failed();
        return false;
      case FileExistsChoice::Append:
        name.file_system_name(text);
        file_ = pc_.open(text.data(), FileAccess::ReadWrite);
        if (file_ != NoHandle && text_file() && pc_.seek_end(file_) &&
            pc_.write(file_, AppendSeparator.data(), AppendSeparator.size()) ==
                static_cast<std::int32_t>(AppendSeparator.size()))
          return true;
        file_failed();
        return false;
    }
  }
}

// The copy is the machine's text: the platform writes it as the host keeps
// text files (on Linux, UTF-8 with LF line ends).
bool CopyOutput::text_file() {
  pc_.set_text_handle(file_);
  return true;
}

void CopyOutput::file_failed() {
  (void)screen_.show_message(CannotOpenFile, 1, 1, true, false);
}

bool CopyOutput::write_to_file(int length) {
  // Because the file is opened lazily here, the file-exists question only comes once output
  // begins.
  if (file_ == NoHandle && !open_file()) return false;
  if (pc_.write(file_, line_.data(), static_cast<std::uint32_t>(length)) == static_cast<std::int32_t>(length))
    return true;
  file_failed();
  return false;
}

}  // namespace folian
