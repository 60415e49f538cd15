// zlib, opened for as long as a reader or writer of compressed bytes needs it.
//
// The terminal reader needs zlib at two moments: reading the gzip-compressed
// console font at start-up and packing the picture for the kitty protocol,
// if the picture is ever shown. Linked, the library would stay mapped for the
// whole run, its pages resident beside the reader's; opened around those
// moments and closed after, it costs memory only while it works. zlib keeps
// no state of its own between calls, so closing it is safe.
//
// The library's header gives the types and signatures; nothing is linked
// against it.
#pragma once

#include <zlib.h>

namespace folian {

// The functions the readers use, under the library's own names.
struct ZlibFunctions {
  decltype(&::gzopen) gzopen = nullptr;
  decltype(&::gzread) gzread = nullptr;
  decltype(&::gzclose) gzclose = nullptr;
  decltype(&::compressBound) compressBound = nullptr;
  decltype(&::compress2) compress2 = nullptr;
};

// Opens zlib when built and closes it when destroyed.
class ZlibLibrary {
 public:
  ZlibLibrary();
  ~ZlibLibrary();
  ZlibLibrary(const ZlibLibrary&) = delete;
  ZlibLibrary& operator=(const ZlibLibrary&) = delete;

  // Null when the system has no usable zlib.
  const ZlibFunctions* functions() const { return library_ != nullptr ? &functions_ : nullptr; }

 private:
  void* library_ = nullptr;
  ZlibFunctions functions_;
};

}  // namespace folian
