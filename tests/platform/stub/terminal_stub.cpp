// The terminal host running the tests' stand-in program: the terminal test
// checks raw mode, the alternate screen and their restoring with it, whether or
// not the reader itself is built.
#include "platform/hosts/terminal/terminal_run.h"
#include "stub_program.h"

int main(int argc, char** argv) {
  return folian::run_on_terminal(argc, argv, folian::test::run_stub_program,
                                 folian::BuiltinBytes{nullptr, 0});
}
