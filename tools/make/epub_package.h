// An EPUB's package: META-INF/container.xml names the package document (the
// OPF), which gives the Dublin Core metadata, the manifest, the spine (the
// reading order) and the cover image; the navigation document (EPUB 3) or the
// NCX (EPUB 2) gives the table of contents with its titles.
#pragma once

#include <string>
#include <vector>

#include "epub_container.h"

namespace folian::make {

struct SpineItem {
  std::string path;    // inside the container
  bool linear = true;  // linear="no": auxiliary, outside the reading order
};

struct NavigationPoint {
  std::string path, fragment;  // where it leads
  std::u32string title;
  int depth = 1;  // 1 for the table's top level
};

struct EpubPackage {
  std::string packagePath;
  std::u32string title, author, date, rights;
  std::vector<SpineItem> spine;
  std::vector<std::string> styleSheets;  // CSS files of the manifest
  std::string coverPath;                 // the cover image, "" when the package names none
  std::vector<NavigationPoint> navigation;
};

// Reads the container file, the package document and its navigation. Refuses
// (false, `error`) a package that cannot be read, a spine item missing from
// the manifest or the container, and a path that leaves the container; what
// is only odd (no navigation, a table entry that leads nowhere) goes to
// `warnings`.
bool read_package(EpubContainer& container, EpubPackage& package, std::vector<std::string>& warnings,
                  std::string& error);

}  // namespace folian::make
