// Looking up a function of a library opened at run time (dlopen), typed as
// the library's own header declares it.
#pragma once

#include <dlfcn.h>

namespace folian {

// Sets `function` to the library's `name`; false when the library lacks it.
template <typename Function>
bool resolve_function(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

}  // namespace folian
