#include "platform/hosts/common/cups_library.h"

#include <dlfcn.h>

namespace folian {

namespace {

// The run-time name of the library the Debian package libcups2 holds.
constexpr char CupsLibraryName[] = "libcups.so.2";

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

bool resolve_all(void* library, CupsFunctions& f) {
  return resolve(library, "cupsGetDests2", f.cupsGetDests2) &&
         resolve(library, "cupsFreeDests", f.cupsFreeDests) &&
         resolve(library, "cupsGetDest", f.cupsGetDest) &&
         resolve(library, "cupsGetOption", f.cupsGetOption) &&
         resolve(library, "cupsDoRequest", f.cupsDoRequest) && resolve(library, "cupsServer", f.cupsServer) &&
         resolve(library, "cupsEncryption", f.cupsEncryption) &&
         resolve(library, "cupsCreateJob", f.cupsCreateJob) &&
         resolve(library, "cupsStartDocument", f.cupsStartDocument) &&
         resolve(library, "cupsWriteRequestData", f.cupsWriteRequestData) &&
         resolve(library, "cupsFinishDocument", f.cupsFinishDocument) &&
         resolve(library, "cupsCancelJob2", f.cupsCancelJob2) &&
         resolve(library, "httpAssembleURI", f.httpAssembleURI) &&
         resolve(library, "httpConnect2", f.httpConnect2) &&
         resolve(library, "httpFlushWrite", f.httpFlushWrite) && resolve(library, "httpClose", f.httpClose) &&
         resolve(library, "ippPort", f.ippPort) && resolve(library, "ippNewRequest", f.ippNewRequest) &&
         resolve(library, "ippAddString", f.ippAddString) &&
         resolve(library, "ippAddStrings", f.ippAddStrings) &&
         resolve(library, "ippGetStatusCode", f.ippGetStatusCode) &&
         resolve(library, "ippFindAttribute", f.ippFindAttribute) &&
         resolve(library, "ippGetInteger", f.ippGetInteger) &&
         resolve(library, "ippGetBoolean", f.ippGetBoolean) && resolve(library, "ippDelete", f.ippDelete);
}

}  // namespace

const CupsFunctions* CupsLibrary::functions() {
  if (state_ == State::Unopened) {
    // Once open the library stays for the run: libcups keeps per-thread
    // state whose destructors live in it, so it is never closed.
    void* library = ::dlopen(CupsLibraryName, RTLD_NOW | RTLD_LOCAL);
    state_ = library != nullptr && resolve_all(library, functions_) ? State::Ready : State::Missing;
    if (state_ == State::Missing) {
      functions_ = CupsFunctions{};
      if (library != nullptr) (void)::dlclose(library);  // not libcups as we know it; nothing of it ran
    }
  }
  return state_ == State::Ready ? &functions_ : nullptr;
}

}  // namespace folian
