// FOLIAN.CNF: the reader's settings and bookmarks between runs. It is read once
// at start-up and written only on request (S) and by the exits that save.
//
// The file is a sequence of records, each opened by a type byte: a settings
// record (2, then the 29 bytes of the settings block) and one bookmark record
// (1, then the 12-byte header and the description) per bookmark. It is read
// through a block, and only its first ConfigurationReadBytesMax bytes: far
// more than the reader ever writes, so that a huge file cannot delay start-up.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "settings/block_reader.h"
#include "settings/bookmark_store.h"
#include "settings/colour_tables.h"
#include "settings/settings_block.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

inline constexpr char ConfigurationFileName[] = "FOLIAN.CNF";
// A save writes this file first and then puts it in the place of the old one,
// so a failed or interrupted save never leaves a half-written configuration.
// Where the folder takes no new file (the user may write the configuration
// but not the folder), the configuration is written in place instead.
inline constexpr char ConfigurationTemporaryName[] = "FOLIAN.CN$";
// The remembered attributes when there was no file at start-up.
inline constexpr std::uint16_t NoConfigurationFile = 0xFFFF;

inline constexpr std::uint8_t SettingsRecordType = 2;
inline constexpr std::uint8_t BookmarkRecordType = 1;
inline constexpr std::size_t SettingsRecordBytes = 1 + SettingsBlockBytes;  // 30

class Configuration {
 public:
  Configuration(Pc& pc, Screen& screen, Input& input, const ColourTables& tables, SettingsBlock& settings,
                BookmarkStore& bookmarks);

  // Start-up: remembers the file's attributes (archive bit cleared), reads it
  // when it exists, and from then on counts the configuration as read.
  void load_at_startup();

  // Reads the file over the settings and into the (emptied) bookmark store.
  // Does nothing once the configuration has been read. False when the file
  // could not be opened or read; the message has been shown and what was
  // read before the failure stays.
  bool read_configuration();

  // Writes the settings and every bookmark. False when the file is protected
  // or could not be written; the message has been shown, and the file on disk
  // is the one that was there before (unless it was being written in place,
  // where the folder took no new file: then it may be cut short).
  bool write_configuration();

  std::uint16_t file_attributes() const { return attributes_; }
  bool loaded() const { return loaded_; }

 private:
  enum class RecordOutcome : std::uint8_t { Taken, EndOfFile, Damaged, ReadError };
  // Saved; or the folder took no new file or no rename (write in place);
  // or the new file could not be written (the old one stays as it was).
  enum class SaveOutcome : std::uint8_t { Saved, FolderRefused, Failed };

  RecordOutcome read_record(BlockReader& file);
  RecordOutcome read_settings_record(BlockReader& file);
  RecordOutcome read_bookmark_record(BlockReader& file);
  bool bookmark_header_sound(const BookmarkHeader& header) const;
  bool protected_now();
  SaveOutcome save_through_temporary();
  bool save_in_place();
  bool write_records(int handle);
  void show_access_message();

  Pc& pc_;
  Screen& screen_;
  Input& input_;
  const ColourTables& tables_;
  SettingsBlock& settings_;
  BookmarkStore& bookmarks_;
  std::uint16_t attributes_ = NoConfigurationFile;
  bool loaded_ = false;
};

}  // namespace folian
