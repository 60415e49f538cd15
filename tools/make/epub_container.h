// An EPUB's container: the zip archive, read from memory with libzip. It
// refuses what a book cannot be made from before anything is inflated: a
// file that is not a zip, an entry whose path leaves the container ("../",
// "/etc"), content that META-INF/encryption.xml names as encrypted (fonts
// obfuscated by the two usual schemes are allowed: the compiler never reads
// fonts), and sizes that would make a zip bomb. Every entry is inflated only
// after its stated size has been checked against the limits below, never
// beyond that size, and the total inflated is bounded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace folian::make {

// An EPUB file larger than this is not read into memory.
inline constexpr std::size_t EpubFileBytesMax = 256u << 20;

struct ContainerLimits {
  std::size_t entriesMax = 20'000;
  std::size_t entryBytesMax = 32u << 20;  // one inflated entry
  std::size_t totalBytesMax = 64u << 20;  // all entries read, inflated
  std::size_t ratioMax = 1'000;           // inflated : deflated, for entries over 1 MiB
};

class EpubContainer {
 public:
  EpubContainer() = default;
  EpubContainer(const EpubContainer&) = delete;
  EpubContainer& operator=(const EpubContainer&) = delete;
  ~EpubContainer();

  // Opens the archive held in `bytes` (which must outlive the container) and
  // checks every entry's path and META-INF/encryption.xml.
  bool open(std::string_view bytes, std::string& error, const ContainerLimits& limits = {});

  bool has(std::string_view path) const;
  // The inflated entry; false (with `error`) when it is missing, encrypted,
  // over the limits, or damaged.
  bool read(std::string_view path, std::string& out, std::string& error);

 private:
  bool check_paths(std::string& error);
  bool check_encryption(std::string& error);

  zip* archive_ = nullptr;
  ContainerLimits limits_;
  std::size_t inflatedBytes_ = 0;
};

// Resolves `href` (percent-encoded, relative to the entry `base`, which may
// carry a fragment of its own) to a path inside the container, splitting off
// its fragment. False when it climbs above the container's root or names
// another scheme ("http:").
bool resolve_href(std::string_view base, std::string_view href, std::string& path, std::string& fragment);

}  // namespace folian::make
