/*
 * Runs a program once under the scripted host and gathers what it ends on. The keys are parsed
 * first, then the book directory is opened, and its character map, the host and the machine are
 * built around that one descriptor. After the program returns or is abandoned as stuck, collect
 * copies the screen, beeps and trace into a ScriptRun, and format_script_run renders that as text.
 */
#include "platform/hosts/script/script_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/raster/png_writer.h"
#include "platform/raster/vga_raster.h"
#include "platform/spool_file_printer.h"

namespace folian {

namespace {

// Owns a directory descriptor (-1 when it cannot be opened) and closes it once; copying is deleted
// so no second owner closes it.
class DirectoryFd {
 public:
  explicit DirectoryFd(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~DirectoryFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirectoryFd(const DirectoryFd&) = delete;
  DirectoryFd& operator=(const DirectoryFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

void collect(ScriptRun& run, ScriptHost& host, const Pc& pc, const ScriptOptions& options) {
  const DisplayView view = host.display(pc);
  run.text = host.screen_text(pc);
  run.attrs = host.screen_attrs(pc);
  run.beeps = host.beeps();
  run.waiting = host.waiting();
  run.mode = view.mode;
  // The trace is finished before it is copied, so the screen after the last step is included.
  host.finish_trace(pc);
  run.traced = host.traced();
  if (!options.pngPath.empty()) {
    Image image;
    rasterise(view, image);
    // A picture that cannot be written marks the run failed but keeps the screen already gathered.
    if (!write_png(options.pngPath.c_str(), image)) {
      run.ok = false;
      run.error = "cannot write " + options.pngPath;
    }
  }
}

}  // namespace

ScriptRun run_script_with(ProgramFunction program, const std::string& directory,
                          const std::vector<std::string>& keys, const ScriptOptions& options) {
  ScriptRun run;
  std::vector<ScriptStep> steps;
  // Key names are checked before the directory is opened, so a bad script fails without touching
  // the file system.
  if (!parse_script_keys(keys, steps, run.error)) {
    run.ok = false;
    return run;
  }
  // Declared before the map, host, spool and machine, so the descriptor they use is closed only
  // after all of them are destroyed.
  DirectoryFd dir(directory);
  if (dir.get() < 0) {
    run.ok = false;
    run.error = "cannot open directory " + directory;
    return run;
  }
  const CharacterMap map = CharacterMap::for_book(dir.get(), options.builtinBookInfo);
  ScriptHost host(std::move(steps), map, options.trace);
  PcConfig config;
  config.textCharacters = &map.characters();
  config.display = options.display;
  config.mousePresent = true;
  config.directoryFd = dir.get();
  config.commandTail = options.args.c_str();
  SpoolFilePrinter spool(dir.get(), std::getenv("FOLIAN_PRINTER"));
  // The spool printer is built either way but used only when no printers are given.
  config.printers = options.printers != nullptr ? options.printers : &spool;
  auto pc = std::make_unique<Pc>(host, config);
  install_rom_font(*pc, options.romFontPath);
  // Only ScriptStuck is caught; the screen at the point of abandonment is still collected below.
  try {
    run.exitCode = program(*pc);
  } catch (const ScriptStuck& stuck) {
    run.ok = false;
    run.error = stuck.what();
  }
  collect(run, host, *pc, options);
  return run;
}

// Prints each traced screen under its header, then "-- end" and the final screen, then beeps, any
// error and either the waiting line or the exit code.
std::string format_script_run(const ScriptRun& run, bool withAttrs) {
  std::string out;
  auto screen = [&](const std::vector<std::string>& text, const std::vector<std::string>& attrs) {
    for (const std::string& line : text) out += line + "\n";
    if (withAttrs) {
      for (const std::string& row : attrs) out += row + "\n";
    }
  };
  for (const ScriptScreen& traced : run.traced) {
    out += traced.after.empty() ? std::string("-- start\n") : "-- after " + traced.after + "\n";
    screen(traced.text, traced.attrs);
  }
  if (!run.traced.empty()) out += "-- end\n";
  screen(run.text, run.attrs);
  if (run.mode == 0x12) out += "-- picture (mode 12h)\n";
  out += "-- beeps " + std::to_string(run.beeps) + "\n";
  if (!run.ok) out += "-- error " + run.error + "\n";
  out +=
      run.waiting ? std::string("-- waiting for a key\n") : "-- exit " + std::to_string(run.exitCode) + "\n";
  return out;
}

}  // namespace folian
