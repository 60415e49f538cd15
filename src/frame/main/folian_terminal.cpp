// folian: the reader on the terminal, for the book in the current directory.
#include "book/builtin_book.h"
#include "frame/program.h"
#include "platform/hosts/terminal/terminal_run.h"

int main(int argc, char** argv) {
  return folian::run_on_terminal(argc, argv, folian::run_program, folian::builtin_book_info());
}
