// folian-window: the reader in a window, for the book in the folder named on
// the command line (the current directory, or the installed sample book).
// The same program as folian on the terminal; only the host differs.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "book/builtin_book.h"
#include "frame/program.h"
#include "platform/hosts/common/book_places.h"
#include "platform/hosts/common/character_map.h"
#include "platform/hosts/common/command_tail.h"
#include "platform/hosts/common/screen_text.h"
#include "platform/hosts/common/system_printers.h"
#include "platform/hosts/window/window_host.h"
#include "platform/raster/display_view.h"
#include "platform/rom_font.h"

namespace {

// What stays behind once the window has gone: the rows of text page 0 down to
// the cursor (the reminder, or a fatal message), on standard output.
void print_final_text(const folian::Pc& pc, const folian::CharacterMap& map) {
  std::vector<std::string> rows = folian::page_zero_text(folian::DisplayView::of(pc), map, pc.cursor_row());
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  for (const std::string& row : rows) std::printf("%s\n", row.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  SDL_SetMainReady();
  // The first argument that names a folder is the book's; the rest is the
  // PC's command tail (/m, -g).
  std::string folder = ".";
  bool folderGiven = false;
  std::vector<char*> tailArguments{argv[0]};
  for (int i = 1; i < argc; ++i) {
    struct stat st {};
    if (!folderGiven && ::stat(argv[i], &st) == 0 && S_ISDIR(st.st_mode)) {
      folder = argv[i];
      folderGiven = true;
    } else {
      tailArguments.push_back(argv[i]);
    }
  }
  const std::string tail = folian::command_tail(static_cast<int>(tailArguments.size()), tailArguments.data());
  const folian::BookPlaces places(folder, folderGiven, "/proc/self/exe", folian::builtin_book_info());
  if (!places.note().empty()) std::fprintf(stderr, "folian-window: %s", places.note().c_str());
  const folian::CharacterMap map = folian::CharacterMap::for_book(places.book_fd(), folian::builtin_book_info());
  folian::SdlEvents events;
  folian::WindowHost host(events, map);
  const bool shown = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 && host.open();
  if (!shown) std::fprintf(stderr, "folian-window: no window: %s\n", SDL_GetError());

  folian::PcConfig config;
  config.display = shown ? folian::DisplayKind::ColourVga : folian::DisplayKind::None;
  config.mousePresent = true;
  config.commandTail = tail.c_str();
  config.folders = &places;
  const std::unique_ptr<folian::PrinterPorts> printers =
      folian::system_printers(places.book_fd(), &places, folian::builtin_book_info(), map);
  config.printers = printers.get();
  config.textCharacters = &map.characters();
  folian::Pc pc(host, config);
  const folian::RomFontStatus font = folian::install_rom_font(pc);
  if (!shown) pc.request_close();  // nothing to read keys from

  const int code = folian::run_program(pc);

  host.close();
  SDL_Quit();
  print_final_text(pc, map);
  if (font != folian::RomFontStatus::Loaded) {
    std::fprintf(stderr, "folian-window: no console font at %s; the display font was blank\n",
                 folian::DefaultRomFontPath);
  }
  return code;
}
