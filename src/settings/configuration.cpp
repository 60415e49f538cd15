#include "settings/configuration.h"

#include <cstring>

namespace folian {

namespace {

constexpr char AccessMessageText[] = "Cannot access configuration file FOLIAN.CNF; press any key";
constexpr std::uint8_t AccessMessageLength = sizeof AccessMessageText - 1;
constexpr BoxedText AccessMessage{AccessMessageLength + 4, AccessMessageLength, AccessMessageText};
static_assert(AccessMessage.width == 62);

// Attributes that mark a file the user has protected: it is read but never
// rewritten. The system bit also stands for a name that is not a plain file.
constexpr std::uint16_t ProtectionBits = AttrReadOnly | AttrHidden | AttrSystem;

// While a save runs, a disk or device error fails the call instead of asking
// the user; the previous state comes back on every way out.
class QuietCriticalErrors {
 public:
  explicit QuietCriticalErrors(Pc& pc) : pc_(pc) { pc_.set_quiet_critical_errors(true); }
  ~QuietCriticalErrors() { pc_.set_quiet_critical_errors(false); }
  QuietCriticalErrors(const QuietCriticalErrors&) = delete;
  QuietCriticalErrors& operator=(const QuietCriticalErrors&) = delete;

 private:
  Pc& pc_;
};

}  // namespace

Configuration::Configuration(Pc& pc, Screen& screen, Input& input, const ColourTables& tables,
                             SettingsBlock& settings, BookmarkStore& bookmarks)
    : pc_(pc), screen_(screen), input_(input), tables_(tables), settings_(settings), bookmarks_(bookmarks) {}

void Configuration::show_access_message() {
  screen_.show_message(AccessMessage, 1, 1, true, false);
}

void Configuration::load_at_startup() {
  std::uint16_t attributes = 0;
  if (pc_.file_attributes(ConfigurationFileName, attributes)) {
    attributes_ = static_cast<std::uint16_t>(attributes & ~AttrArchive);
    read_configuration();
  }
  loaded_ = true;
}

bool Configuration::read_configuration() {
  if (loaded_) return true;
  bookmarks_.clear();
  if (attributes_ == NoConfigurationFile) {
    loaded_ = true;
    return true;
  }
  // A link to a plain file is read like the file; a FIFO, device or directory
  // is refused by the open (without waiting on a FIFO).
  const int handle = pc_.open(ConfigurationFileName, FileAccess::Read);
  if (handle == NoHandle) {
    show_access_message();
    return false;
  }
  BlockReader file(pc_, handle, ConfigurationReadBytesMax);
  RecordOutcome outcome = RecordOutcome::Taken;
  while (outcome == RecordOutcome::Taken) outcome = read_record(file);
  pc_.close(handle);
  if (outcome == RecordOutcome::ReadError) {
    show_access_message();
    return false;
  }
  // End of file, or a damaged bookmark record: what came before it is kept
  // and the rest of the file is not trusted.
  loaded_ = true;
  return true;
}

Configuration::RecordOutcome Configuration::read_record(BlockReader& file) {
  std::uint8_t type = 0;
  const std::int32_t got = file.read_byte(type);
  if (got < 0) return RecordOutcome::ReadError;
  if (got == 0) return RecordOutcome::EndOfFile;
  if (type == SettingsRecordType) return read_settings_record(file);
  if (type == BookmarkRecordType) return read_bookmark_record(file);
  // Any other byte is skipped on its own, so reading picks up again at the
  // next record type.
  return RecordOutcome::Taken;
}

// The bytes that came replace the settings, the rest keep their values; the
// last settings record of a file wins.
Configuration::RecordOutcome Configuration::read_settings_record(BlockReader& file) {
  std::uint8_t bytes[SettingsBlockBytes];
  encode_settings(settings_, bytes);
  const std::int32_t got = file.read(bytes, SettingsBlockBytes);
  if (got < 0) return RecordOutcome::ReadError;
  decode_settings(bytes, settings_);
  repair_settings(settings_, built_in_settings(tables_));
  input_.speedMarker = settings_.scrollSpeed;
  return got == static_cast<std::int32_t>(SettingsBlockBytes) ? RecordOutcome::Taken
                                                              : RecordOutcome::EndOfFile;
}

// A bookmark whose position the reader could never have made (notes mode,
// margins or word column out of range) would send the layout outside its line;
// it is skipped and reading goes on, since its length still frames the record.
bool Configuration::bookmark_header_sound(const BookmarkHeader& header) const {
  if (header.notes_mode() > NotesModeMax) return false;
  if (header.left_margin() > MarginMax || header.right_margin() > MarginMax) return false;
  const int textWidth = ScreenColumns - header.left_margin() - header.right_margin();
  return header.column() < textWidth;
}

// A record with a description longer than 77, one that would overflow the
// store, and one cut short by the end of the file are dropped, and reading
// stops there: past a bad length the record boundaries cannot be trusted.
Configuration::RecordOutcome Configuration::read_bookmark_record(BlockReader& file) {
  BookmarkHeader header;
  std::int32_t got = file.read(header.bytes.data(), BookmarkHeaderBytes);
  if (got < 0) return RecordOutcome::ReadError;
  if (got != static_cast<std::int32_t>(BookmarkHeaderBytes)) return RecordOutcome::Damaged;
  const std::uint8_t length = header.description_length();
  if (!bookmarks_.fits(length)) return RecordOutcome::Damaged;
  std::uint8_t description[BookmarkDescriptionMax];
  got = file.read(description, length);
  if (got < 0) return RecordOutcome::ReadError;
  if (got != length) return RecordOutcome::Damaged;
  if (bookmark_header_sound(header)) bookmarks_.append(header, description, length);
  return RecordOutcome::Taken;
}

// The file is protected when it was protected at start-up or has become so
// since (a rename would replace a read-only file or a link without asking).
bool Configuration::protected_now() {
  if (attributes_ != 0 && attributes_ != NoConfigurationFile) return true;
  std::uint16_t attributes = 0;
  return pc_.file_attributes(ConfigurationFileName, attributes) && (attributes & ProtectionBits) != 0;
}

bool Configuration::write_configuration() {
  if (protected_now()) {
    show_access_message();
    return false;
  }
  bool saved = false;
  {
    QuietCriticalErrors quiet(pc_);
    const SaveOutcome outcome = save_through_temporary();
    saved = outcome == SaveOutcome::Saved || (outcome == SaveOutcome::FolderRefused && save_in_place());
  }
  if (!saved) {
    show_access_message();
    return false;
  }
  attributes_ = 0;
  loaded_ = true;
  return true;
}

// The new file is written whole beside the old one, with its permissions,
// committed, and then put in its place in one step; until then the old file
// is untouched, and a failure removes the new one. A power cut leaves the
// old file or the new one.
Configuration::SaveOutcome Configuration::save_through_temporary() {
  pc_.remove_file(ConfigurationTemporaryName);  // left by a save that was killed
  const int handle = pc_.create_new_like(ConfigurationTemporaryName, ConfigurationFileName);
  if (handle == NoHandle) return SaveOutcome::FolderRefused;
  const bool written = write_records(handle) && pc_.commit(handle);
  const bool closed = pc_.close(handle);
  if (written && closed && pc_.replace_file(ConfigurationTemporaryName, ConfigurationFileName)) {
    return SaveOutcome::Saved;
  }
  pc_.remove_file(ConfigurationTemporaryName);
  // A new file that was written whole but could not be renamed (a folder
  // that lets the user add names but not replace another's file) leaves the
  // way in place open: the disk has just taken the same bytes.
  return written && closed ? SaveOutcome::FolderRefused : SaveOutcome::Failed;
}

// The configuration truncated and written over, as DOS saves it; it keeps
// its permissions. Only when no new file can be put beside it: a write that
// fails half-way here leaves a half-written file.
bool Configuration::save_in_place() {
  const int handle = pc_.create(ConfigurationFileName);
  if (handle == NoHandle) return false;
  const bool written = write_records(handle) && pc_.commit(handle);
  const bool closed = pc_.close(handle);
  return written && closed;
}

bool Configuration::write_records(int handle) {
  std::uint8_t block[SettingsBlockBytes];
  encode_settings(settings_, block);
  std::uint8_t settingsRecord[SettingsRecordBytes];
  settingsRecord[0] = SettingsRecordType;
  std::memcpy(settingsRecord + 1, block, SettingsBlockBytes);
  if (pc_.write(handle, settingsRecord, SettingsRecordBytes) !=
      static_cast<std::int32_t>(SettingsRecordBytes)) {
    return false;
  }
  return bookmarks_.for_each([&](const BookmarkView& view) {
    std::uint8_t record[1 + BookmarkRecordBytesMax];
    record[0] = BookmarkRecordType;
    std::memcpy(record + 1, view.header, view.size());
    const auto size = static_cast<std::uint32_t>(1 + view.size());
    return pc_.write(handle, record, size) == static_cast<std::int32_t>(size);
  });
}

}  // namespace folian
