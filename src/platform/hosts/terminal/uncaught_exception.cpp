// What the terminal program says when an exception escapes: "folian: internal
// error: " and the exception's own text, then abort (whose signal handler
// gives the terminal back). It stands in for the C++ library's verbose
// handler, which names the exception's type through the library's demangler:
// with the C++ library linked in, that demangler alone was some 40 KB of the
// program's code, mapped into every reading session for a message nobody
// should see. Linked into the program itself (an object, not an archive
// member), so the library's own handler is never pulled in.
#include <cstdlib>
#include <cstring>
#include <exception>

#include <unistd.h>

namespace {

void say(const char* text) { (void)!::write(STDERR_FILENO, text, std::strlen(text)); }

}  // namespace

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static bool entered = false;  // a throw from what() must not loop
  say("folian: internal error: ");
  if (!entered) {
    entered = true;
    try {
      if (std::exception_ptr escaped = std::current_exception()) std::rethrow_exception(escaped);
      say("terminate called");
    } catch (const std::exception& error) {
      say(error.what());
    } catch (...) {
      say("an exception escaped");
    }
  }
  say("\n");
  std::abort();
}

}  // namespace __gnu_cxx
