// One scripted run of the reader, from a book directory and a list of keys to
// the screen it ends on: what folian-script prints and what tests read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/builtin_book.h"
#include "platform/hosts/script/script_host.h"
#include "platform/pc.h"
#include "platform/rom_font.h"

namespace folian {

struct ScriptOptions {
  DisplayKind display = DisplayKind::ColourVga;
  std::string args{};   // the command tail
  bool trace = false;   // keep the screen after every key
  std::string pngPath{};  // when set, the final display as a PNG picture
  const char* romFontPath = DefaultRomFontPath;
  // The reader's built-in FOLIAN.BKI, for the character map when the directory
  // has none (run_script fills it in).
  BuiltinBytes builtinBookInfo{nullptr, 0};
  // The printers behind the ports; none: the device or spool file that
  // FOLIAN_PRINTER names (relative to the book's directory), else no printer.
  PrinterPorts* printers = nullptr;
};

struct ScriptRun {
  bool ok = true;  // false: bad key name, directory or picture file (see error)
  std::string error;
  std::vector<std::string> text;   // 25 lines of UTF-8
  std::vector<std::string> attrs;  // 25 rows of 80 two-digit hex attributes
  int beeps = 0;
  bool waiting = false;  // the keys ran out while the program waited
  int exitCode = 0;      // when not waiting
  std::uint8_t mode = 3;
  std::vector<ScriptScreen> traced;
};

using ProgramFunction = int (*)(Pc&);

// Runs `program` (the reader, or a test's stand-in) in the directory with the keys.
ScriptRun run_script_with(ProgramFunction program, const std::string& directory,
                          const std::vector<std::string>& keys, const ScriptOptions& options = {});
// The same with the reader itself.
ScriptRun run_script(const std::string& directory, const std::vector<std::string>& keys,
                     const ScriptOptions& options = {});

// The text folian-script prints for a run.
std::string format_script_run(const ScriptRun& run, bool withAttrs);

}  // namespace folian
