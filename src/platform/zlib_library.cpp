#include "platform/zlib_library.h"

#include <dlfcn.h>

namespace folian {

namespace {

// The run-time name of the library the Debian package zlib1g holds.
constexpr char ZlibLibraryName[] = "libz.so.1";

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

}  // namespace

ZlibLibrary::ZlibLibrary() : library_(::dlopen(ZlibLibraryName, RTLD_NOW | RTLD_LOCAL)) {
  if (library_ == nullptr) return;
  ZlibFunctions& f = functions_;
  if (resolve(library_, "gzopen", f.gzopen) && resolve(library_, "gzread", f.gzread) &&
      resolve(library_, "gzclose", f.gzclose) && resolve(library_, "compressBound", f.compressBound) &&
      resolve(library_, "compress2", f.compress2))
    return;
  (void)::dlclose(library_);
  library_ = nullptr;
  functions_ = ZlibFunctions{};
}

ZlibLibrary::~ZlibLibrary() {
  if (library_ != nullptr) (void)::dlclose(library_);
}

}  // namespace folian
