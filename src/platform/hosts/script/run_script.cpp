// Kept apart from script_run.cpp so that tests running a stand-in program do
// not need the reader linked in.
#include "book/builtin_book.h"
#include "frame/program.h"
#include "platform/hosts/script/script_run.h"

namespace folian {

ScriptRun run_script(const std::string& directory, const std::vector<std::string>& keys,
                     const ScriptOptions& options) {
  ScriptOptions withBook = options;
  if (withBook.builtinBookInfo.size == 0) withBook.builtinBookInfo = builtin_book_info();
  return run_script_with(run_program, directory, keys, withBook);
}

}  // namespace folian
