/*
 * Maps libz at construction and fills the function table from it. A missing library or any missing
 * function leaves it closed, so functions() returns null.
 */
#include "platform/zlib_library.h"

#include <dlfcn.h>

#include "platform/library_function.h"

namespace folian {

namespace {

// The run-time name of the library the Debian package zlib1g holds.
constexpr char ZlibLibraryName[] = "libz.so.1";

}  // namespace

ZlibLibrary::ZlibLibrary() : library_(::dlopen(ZlibLibraryName, RTLD_NOW | RTLD_LOCAL)) {
  if (library_ == nullptr) return;
  ZlibFunctions& f = functions_;
  if (resolve_function(library_, "gzopen", f.gzopen) && resolve_function(library_, "gzread", f.gzread) &&
      resolve_function(library_, "gzclose", f.gzclose) &&
      resolve_function(library_, "compressBound", f.compressBound) &&
      resolve_function(library_, "compress2", f.compress2))
    return;
  (void)::dlclose(library_);
  library_ = nullptr;
  // Cleared so that no pointer into the unmapped library remains.
  functions_ = ZlibFunctions{};
}

// Closes only a library that opened and fully resolved.
ZlibLibrary::~ZlibLibrary() {
  if (library_ != nullptr) (void)::dlclose(library_);
}

}  // namespace folian
