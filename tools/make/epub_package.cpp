/*
 * Reads an EPUB's package in the order `read_package` drives it. First container.xml names the
 * package document, which is parsed as strict XML. Its metadata, manifest and spine are read, with
 * manifest paths resolved against the package path. The manifest then gives the CSS files and the
 * cover. Navigation is tried first from a manifest item with the "nav" property, then from an NCX.
 * Structural faults in the spine end the read with `error`, while a missing table of contents is
 * only a warning.
 */
#include "epub_package.h"

#include <map>

#include "utf8.h"
#include "xml_tree.h"

namespace folian::make {

namespace {

// The manifest is a map keyed by item id, so loops over it run in id order, not in the order the
// manifest lists its items.
struct ManifestItem {
  std::string href;  // as written
  std::string path;  // resolved; "" when it leaves the container or names another scheme
  std::string mediaType, properties;
};

using Manifest = std::map<std::string, ManifestItem>;

// Returns nullptr with `error` set when the file cannot be read or parsed. A non-empty `fallback`
// means the parse fell back to HTML, which is reported as a warning and not as a failure.
XmlDoc read_xml(EpubContainer& container, const std::string& path, Markup markup,
                std::vector<std::string>& warnings, std::string& error) {
  std::string text, fallback;
  if (!container.read(path, text, error)) return nullptr;
  XmlDoc doc = parse_markup(text, path, markup, fallback, error);
  if (doc && !fallback.empty()) {
    warnings.push_back(path + " is not well-formed XML (" + fallback + "); read as HTML");
  }
  return doc;
}

// Depth-first search for the first element of that local name.
xmlNode* find_element(xmlNode* node, std::string_view name) {
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (is_element(n, name)) return n;
    if (n->type == XML_ELEMENT_NODE) {
      if (xmlNode* found = find_element(n->children, name)) return found;
    }
  }
  return nullptr;
}

// `find_element` gives the first rootfile, and the loop then walks its siblings. The first one
// with no media type or the package media type, and whose full-path resolves from the container
// root, is taken.
bool package_path(EpubContainer& container, std::string& path, std::vector<std::string>& warnings,
                  std::string& error) {
  const XmlDoc doc = read_xml(container, "META-INF/container.xml", Markup::Xml, warnings, error);
  if (!doc) return false;
  for (xmlNode* n = find_element(xmlDocGetRootElement(doc.get()), "rootfile"); n != nullptr; n = n->next) {
    if (!is_element(n, "rootfile")) continue;
    const std::string type = attribute(n, "media-type");
    std::string fragment;
    if ((type.empty() || type == "application/oebps-package+xml") &&
        resolve_href("", attribute(n, "full-path"), path, fragment)) {
      return true;
    }
  }
  error = "META-INF/container.xml names no package document inside the container";
  return false;
}

std::u32string text_of(const xmlNode* node) {
  return from_utf8_lossy(folded_text(node));
}

// Keeps the first title, date and rights. The author is the first creator with role "aut", or else
// the first creator of any role. The cover id comes from a `<meta name="cover">` entry.
void read_metadata(xmlNode* metadata, EpubPackage& package, std::string& coverId) {
  std::u32string firstCreator;
  for (xmlNode* n = metadata ? metadata->children : nullptr; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const std::string_view name = local_name(n);
    if (name == "title" && package.title.empty()) {
      package.title = text_of(n);
    } else if (name == "creator") {
      const std::string role = attribute(n, "role");
      if (firstCreator.empty()) firstCreator = text_of(n);
      if (role == "aut" && package.author.empty()) package.author = text_of(n);
    } else if (name == "date" && package.date.empty()) {
      package.date = text_of(n);
    } else if (name == "rights" && package.rights.empty()) {
      package.rights = text_of(n);
    } else if (name == "meta" && attribute(n, "name") == "cover") {
      coverId = attribute(n, "content");
    } else if (name == "dc-metadata" || name == "x-metadata") {
      read_metadata(n, package, coverId);  // the OEB 1 layout nests them
    }
  }
  // `firstCreator` belongs to this call, so a nested OEB block supplies its own fallback author
  // when none has been set yet.
  if (package.author.empty()) package.author = firstCreator;
}

// Paths are resolved against the package document's path. An item whose href leaves the container
// gets an empty path. With duplicate ids, emplace keeps the first item.
Manifest read_manifest(xmlNode* manifest, const std::string& base) {
  Manifest items;
  for (xmlNode* n = manifest ? manifest->children : nullptr; n != nullptr; n = n->next) {
    if (!is_element(n, "item")) continue;
    ManifestItem item;
    item.href = attribute(n, "href");
    item.mediaType = attribute(n, "media-type");
    item.properties = attribute(n, "properties");
    std::string fragment;
    if (!resolve_href(base, item.href, item.path, fragment)) item.path.clear();
    items.emplace(attribute(n, "id"), item);
  }
  return items;
}

// An item with no media type is read as a document, not skipped.
bool is_document(const ManifestItem& item) {
  return item.mediaType == "application/xhtml+xml" || item.mediaType == "text/html" ||
         item.mediaType == "application/x-dtbook+xml" || item.mediaType.empty();
}

// An itemref missing from the manifest, lying outside the container or absent from the archive
// stops the whole read. An item that is present but is not a text document is only skipped.
bool read_spine(xmlNode* spine, const Manifest& manifest, EpubContainer& container, EpubPackage& package,
                std::string& error) {
  for (xmlNode* n = spine ? spine->children : nullptr; n != nullptr; n = n->next) {
    if (!is_element(n, "itemref")) continue;
    const std::string id = attribute(n, "idref");
    const auto found = manifest.find(id);
    if (found == manifest.end()) {
      error = "the spine names the item \"" + id + "\", which the manifest does not hold";
      return false;
    }
    const ManifestItem& item = found->second;
    if (item.path.empty()) {
      error = "the spine item " + item.href + " lies outside the container";
      return false;
    }
    if (!container.has(item.path)) {
      error = "the spine item " + item.path + " is missing from the EPUB";
      return false;
    }
    if (!is_document(item)) continue;  // an image or SVG page has no text
    package.spine.push_back(SpineItem{item.path, attribute(n, "linear") != "no"});
  }
  // An error is raised even when every itemref is valid, if all of them are non-documents such as
  // images.
  if (package.spine.empty()) {
    error = "the EPUB's spine holds no document";
    return false;
  }
  return true;
}

// The first a or span child gives the entry's title. A span has no link, so its entry is not
// added, but its nested ol is still read one level deeper. This keeps the depth of the entries
// below it.
void read_nav_list(xmlNode* list, const std::string& base, int depth, std::vector<NavigationPoint>& points) {
  for (xmlNode* li = list ? list->children : nullptr; li != nullptr; li = li->next) {
    if (!is_element(li, "li")) continue;
    NavigationPoint point;
    point.depth = depth;
    for (xmlNode* c = li->children; c != nullptr; c = c->next) {
      if (is_element(c, "a") || is_element(c, "span")) {
        point.title = text_of(c);
        if (is_element(c, "a") && !resolve_href(base, attribute(c, "href"), point.path, point.fragment))
          point.path.clear();
        break;
      }
    }
    if (!point.title.empty() && !point.path.empty()) points.push_back(point);
    read_nav_list(child_element(li, "ol"), base, depth + 1, points);
  }
}

// Searches depth first for a nav whose epub:type or role mentions "toc", and otherwise falls back
// on a plain nav met in the search.
xmlNode* toc_nav(xmlNode* node) {
  xmlNode* first = nullptr;
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (is_element(n, "nav")) {
      const std::string type = attribute(n, "type", OpsNamespace, "epub") + " " + attribute(n, "role");
      if (list_mentions(type, "toc")) return n;
      if (first == nullptr) first = n;
    }
    if (n->type == XML_ELEMENT_NODE) {
      if (xmlNode* found = toc_nav(n->children)) return found;
    }
  }
  return first;
}

// Titles come from navLabel/text and targets from content/src. A point without a title or with an
// unresolvable src is left out, but its nested navPoints are still read one level deeper.
void read_ncx_points(xmlNode* parent, const std::string& base, int depth,
                     std::vector<NavigationPoint>& points) {
  for (xmlNode* n = parent ? parent->children : nullptr; n != nullptr; n = n->next) {
    if (!is_element(n, "navPoint")) continue;
    NavigationPoint point;
    point.depth = depth;
    point.title = text_of(child_element(child_element(n, "navLabel"), "text"));
    if (resolve_href(base, attribute(child_element(n, "content"), "src"), point.path, point.fragment) &&
        !point.title.empty()) {
      points.push_back(point);
    }
    read_ncx_points(n, base, depth + 1, points);
  }
}

// Stops at the first source that yields any points. A nav document that fails to read ends the nav
// search, and its error becomes part of the warning if the NCX also yields nothing.
void read_navigation(EpubContainer& container, const Manifest& manifest, const std::string& ncxId,
                     EpubPackage& package, std::vector<std::string>& warnings) {
  std::string error;
  for (const auto& [id, item] : manifest) {
    if (!list_mentions(item.properties, "nav") || item.path.empty()) continue;
    const XmlDoc doc = read_xml(container, item.path, Markup::XmlOrHtml, warnings, error);
    if (!doc) break;
    xmlNode* nav = toc_nav(xmlDocGetRootElement(doc.get()));
    read_nav_list(child_element(nav, "ol"), item.path, 1, package.navigation);
    if (!package.navigation.empty()) return;
  }
  for (const auto& [id, item] : manifest) {
    // An NCX is found either through the spine's toc attribute or by its media type.
    if (!(id == ncxId || item.mediaType == "application/x-dtbncx+xml") || item.path.empty()) continue;
    const XmlDoc doc = read_xml(container, item.path, Markup::XmlOrHtml, warnings, error);
    if (!doc) break;
    read_ncx_points(find_element(xmlDocGetRootElement(doc.get()), "navMap"), item.path, 1,
                    package.navigation);
    if (!package.navigation.empty()) return;
  }
  warnings.push_back(error.empty() ? "the EPUB has no table of contents; chapters follow its headings"
                                   : error + "; chapters follow the book's headings");
}

}  // namespace

// The spine must be read before the manifest loop and navigation, because a spine error ends the
// read before either runs.
bool read_package(EpubContainer& container, EpubPackage& package, std::vector<std::string>& warnings,
                  std::string& error) {
  if (!package_path(container, package.packagePath, warnings, error)) return false;
  const XmlDoc doc = read_xml(container, package.packagePath, Markup::Xml, warnings, error);
  if (!doc) return false;
  xmlNode* root = xmlDocGetRootElement(doc.get());
  std::string coverId;
  read_metadata(find_element(root, "metadata"), package, coverId);
  const Manifest manifest = read_manifest(find_element(root, "manifest"), package.packagePath);
  xmlNode* spine = find_element(root, "spine");
  if (!read_spine(spine, manifest, container, package, error)) return false;
  for (const auto& [id, item] : manifest) {
    if (item.path.empty()) continue;
    if (item.mediaType == "text/css") package.styleSheets.push_back(item.path);
    // A "cover-image" property always takes the cover, even over an earlier match. The EPUB 2
    // cover id only counts when no cover has been set yet, in id order.
    if (list_mentions(item.properties, "cover-image") || (id == coverId && package.coverPath.empty()))
      package.coverPath = item.path;
  }
  read_navigation(container, manifest, attribute(spine, "toc"), package, warnings);
  return true;
}

}  // namespace folian::make
