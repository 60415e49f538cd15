// folian-script: runs the reader in a book directory with a script of keys in
// virtual time and prints the screen it ends on.
//
//   folian-script [--args "SWITCH"] [--display colour|mono|none] [--png FILE]
//                 [--attrs] [--trace] DIR [KEY ...]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/hosts/script/script_run.h"

namespace {

// Prints the accepted options and key names to standard error; exit code 2 marks a usage error, as
// it does a failed run with no text.
int usage() {
  std::fputs(
      "usage: folian-script [--args \"SWITCH\"] [--display colour|mono|none] [--png FILE]\n"
      "                     [--attrs] [--trace] DIR [KEY ...]\n"
      "keys: PgUp PgDn Up Down Left Right Home End Ins Del Enter Esc Tab Space BS F1 S-F1\n"
      "      C-Left C-Right KP-Enter, a single character, \"text\", click, rclick,\n"
      "      rhold:N, wait:N\n",
      stderr);
  return 2;
}

// Accepts both spellings of colour; on an unknown name it leaves `display` untouched and returns
// false.
bool parse_display(const char* name, folian::DisplayKind& display) {
  if (std::strcmp(name, "colour") == 0 || std::strcmp(name, "color") == 0) {
    display = folian::DisplayKind::ColourVga;
  } else if (std::strcmp(name, "mono") == 0) {
    display = folian::DisplayKind::MonoVga;
  } else if (std::strcmp(name, "none") == 0) {
    display = folian::DisplayKind::None;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  folian::ScriptOptions options;
  bool attrs = false;
  int i = 1;
  // Options are read only before the directory: the first argument not starting with "--" ends
  // them. An option that needs a value but comes last falls to usage.
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--attrs") {
      attrs = true;
    } else if (option == "--trace") {
      options.trace = true;
    } else if (option == "--args" && hasValue) {
      options.args = argv[++i];
    } else if (option == "--png" && hasValue) {
      options.pngPath = argv[++i];
    } else if (option == "--display" && hasValue) {
      if (!parse_display(argv[++i], options.display)) return usage();
    } else {
      return usage();
    }
  }
  if (i >= argc) return usage();
  const std::string directory = argv[i++];
  // Every argument after the directory is a key, in order; none at all is allowed.
  const std::vector<std::string> keys(argv + i, argv + argc);
  const folian::ScriptRun run = folian::run_script(directory, keys, options);
  // A failed run that still produced screen text is printed and exits 1; only a failure with no
  // text is reported as an error with exit 2.
  if (!run.ok && run.text.empty()) {
    std::fprintf(stderr, "folian-script: %s\n", run.error.c_str());
    return 2;
  }
  const std::string out = folian::format_script_run(run, attrs);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return run.ok ? 0 : 1;
}
