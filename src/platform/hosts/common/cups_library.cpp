/*
 * Opens libcups at run time, the first time functions() is called, and fills a table of its
 * function pointers by looking each one up by name. The result is kept in state_, so each
 * CupsLibrary probes the library once; every later call returns the same table, or null. A library
 * that loads but lacks even one function counts as missing: its table is reset and its handle
 * closed.
 */
#include "platform/hosts/common/cups_library.h"

#include <dlfcn.h>

#include "platform/library_function.h"

namespace folian {

namespace {

// The run-time name of the library the Debian package libcups2 holds.
constexpr char CupsLibraryName[] = "libcups.so.2";

// Fills each field in turn. The && chain stops at the first name that is not found and returns
// false.
bool resolve_all(void* library, CupsFunctions& f) {
  return resolve_function(library, "cupsGetDests2", f.cupsGetDests2) &&
         resolve_function(library, "cupsFreeDests", f.cupsFreeDests) &&
         resolve_function(library, "cupsGetDest", f.cupsGetDest) &&
         resolve_function(library, "cupsGetOption", f.cupsGetOption) &&
         resolve_function(library, "cupsDoRequest", f.cupsDoRequest) &&
         resolve_function(library, "cupsServer", f.cupsServer) &&
         resolve_function(library, "cupsEncryption", f.cupsEncryption) &&
         resolve_function(library, "cupsCreateJob", f.cupsCreateJob) &&
         resolve_function(library, "cupsStartDocument", f.cupsStartDocument) &&
         resolve_function(library, "cupsWriteRequestData", f.cupsWriteRequestData) &&
         resolve_function(library, "cupsFinishDocument", f.cupsFinishDocument) &&
         resolve_function(library, "cupsCancelJob2", f.cupsCancelJob2) &&
         resolve_function(library, "httpAssembleURI", f.httpAssembleURI) &&
         resolve_function(library, "httpConnect2", f.httpConnect2) &&
         resolve_function(library, "httpFlushWrite", f.httpFlushWrite) &&
         resolve_function(library, "httpClose", f.httpClose) &&
         resolve_function(library, "ippPort", f.ippPort) &&
         resolve_function(library, "ippNewRequest", f.ippNewRequest) &&
         resolve_function(library, "ippAddString", f.ippAddString) &&
         resolve_function(library, "ippAddStrings", f.ippAddStrings) &&
         resolve_function(library, "ippGetStatusCode", f.ippGetStatusCode) &&
         resolve_function(library, "ippFindAttribute", f.ippFindAttribute) &&
         resolve_function(library, "ippGetInteger", f.ippGetInteger) &&
         resolve_function(library, "ippGetBoolean", f.ippGetBoolean) &&
         resolve_function(library, "ippDelete", f.ippDelete);
}

}  // namespace

const CupsFunctions* CupsLibrary::functions() {
  if (state_ == State::Unopened) {
    // Once open the library stays for the run: libcups keeps per-thread
    // state whose destructors live in it, so it is never closed.
    void* library = ::dlopen(CupsLibraryName, RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW binds the library's own symbols when it is opened, so a broken library fails here
    // and not at a later call. RTLD_LOCAL keeps its symbols out of the global namespace.
    state_ = library != nullptr && resolve_all(library, functions_) ? State::Ready : State::Missing;
    if (state_ == State::Missing) {
      // Clears any pointers filled before the lookup stopped, so no field points into a library
      // about to be closed.
      functions_ = CupsFunctions{};
      if (library != nullptr) (void)::dlclose(library);  // not libcups as we know it; nothing of it ran
    }
  }
  return state_ == State::Ready ? &functions_ : nullptr;
}

}  // namespace folian
