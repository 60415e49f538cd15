#include "epub_container.h"

#include <zip.h>

#include "xml_tree.h"

namespace folian::make {

namespace {

constexpr std::size_t RatioCheckedFromBytes = 1u << 20;

// Fonts obfuscated so that they cannot be lifted from the book; the text is
// not encrypted by them, and the compiler reads no fonts.
bool is_font_obfuscation(std::string_view algorithm) {
  return algorithm == "http://www.idpf.org/2008/embedding" || algorithm == "http://ns.adobe.com/pdf/enc#RC";
}

bool leaves_container(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
  if (name.size() > 1 && name[1] == ':') return true;  // "C:..."
  std::size_t i = 0;
  while (i <= name.size()) {
    std::size_t end = name.find_first_of("/\\", i);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(i, end - i) == "..") return true;
    i = end + 1;
  }
  return false;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

EpubContainer::~EpubContainer() {
  if (archive_ != nullptr) zip_discard(archive_);
}

bool EpubContainer::open(std::string_view bytes, std::string& error, const ContainerLimits& limits) {
  limits_ = limits;
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
  if (source != nullptr) archive_ = zip_open_from_source(source, ZIP_RDONLY, &zipError);
  if (archive_ == nullptr) {
    const int code = zip_error_code_zip(&zipError);
    error = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS || code == ZIP_ER_READ
                ? std::string("not an EPUB: the file is not a zip archive")
                : std::string("not an EPUB: ") + zip_error_strerror(&zipError);
    if (source != nullptr) zip_source_free(source);
    zip_error_fini(&zipError);
    return false;
  }
  zip_error_fini(&zipError);
  if (!check_paths(error)) return false;
  if (!has("META-INF/container.xml")) {
    error = "not an EPUB: the zip archive has no META-INF/container.xml";
    return false;
  }
  return check_encryption(error);
}

bool EpubContainer::check_paths(std::string& error) {
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  if (count < 0 || static_cast<std::size_t>(count) > limits_.entriesMax) {
    error = "the EPUB has " + std::to_string(count) + " entries; at most " +
            std::to_string(limits_.entriesMax) + " are read";
    return false;
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
    if (name != nullptr && leaves_container(name)) {
      error = std::string("the EPUB holds a path outside its container: ") + name;
      return false;
    }
  }
  return true;
}

bool EpubContainer::check_encryption(std::string& error) {
  if (!has("META-INF/encryption.xml")) return true;
  std::string text, fallback;
  if (!read("META-INF/encryption.xml", text, error)) return false;
  const XmlDoc doc = parse_markup(text, "META-INF/encryption.xml", Markup::Xml, fallback, error);
  if (!doc) return false;
  // EncryptedData: EncryptionMethod@Algorithm and CipherData/CipherReference@URI.
  for (xmlNode* data = xmlDocGetRootElement(doc.get())->children; data != nullptr; data = data->next) {
    if (!is_element(data, "EncryptedData")) continue;
    const std::string algorithm = attribute(child_element(data, "EncryptionMethod"), "Algorithm");
    const std::string uri =
        attribute(child_element(child_element(data, "CipherData"), "CipherReference"), "URI");
    if (is_font_obfuscation(algorithm)) continue;
    error = "the EPUB is encrypted (META-INF/encryption.xml names " + (uri.empty() ? "its content" : uri) +
            "); only EPUBs without DRM can be made into books";
    return false;
  }
  return true;
}

bool EpubContainer::has(std::string_view path) const {
  return zip_name_locate(archive_, std::string(path).c_str(), 0) >= 0;
}

bool EpubContainer::read(std::string_view path, std::string& out, std::string& error) {
  const std::string name(path);
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
  zip_stat_t st;
  zip_stat_init(&st);
  if (index < 0 || zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
    error = "the EPUB has no " + name;
    return false;
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    error = "the EPUB is encrypted (" + name +
            " is stored encrypted); only EPUBs without DRM can be made into books";
    return false;
  }
  const std::size_t size = (st.valid & ZIP_STAT_SIZE) ? static_cast<std::size_t>(st.size) : SIZE_MAX;
  const std::size_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<std::size_t>(st.comp_size) : 0;
  const bool bomb = size > limits_.entryBytesMax || size > limits_.totalBytesMax - inflatedBytes_ ||
                    (size > RatioCheckedFromBytes && size / (packed + 1) > limits_.ratioMax);
  if (bomb) {
    error = "refused as a zip bomb: " + name + " would inflate to " + std::to_string(size) + " bytes (from " +
            std::to_string(packed) + "); at most " + std::to_string(limits_.entryBytesMax) +
            " bytes an entry and " + std::to_string(limits_.totalBytesMax) + " in all are read";
    return false;
  }
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) {
    error = name + " cannot be read: " + zip_strerror(archive_);
    return false;
  }
  // One byte more than stated: an entry that inflates beyond its stated size is damaged.
  out.assign(size + 1, '\0');
  std::size_t got = 0;
  while (got < out.size()) {
    const zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
    if (n <= 0) {
      if (n < 0) got = SIZE_MAX;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  zip_fclose(file);
  if (got != size) {
    error =
        name + " is damaged: it does not inflate to its stated size of " + std::to_string(size) + " bytes";
    out.clear();
    return false;
  }
  out.resize(size);
  inflatedBytes_ += size;
  return true;
}

bool resolve_href(std::string_view base, std::string_view href, std::string& path, std::string& fragment) {
  const std::size_t hash = href.find('#');
  fragment = hash == std::string_view::npos ? std::string() : percent_decoded(href.substr(hash + 1));
  std::string_view target = href.substr(0, hash == std::string_view::npos ? href.size() : hash);
  const std::size_t query = target.find('?');
  if (query != std::string_view::npos) target = target.substr(0, query);
  const std::size_t colon = target.find(':');
  if (colon != std::string_view::npos && target.find('/') > colon) return false;  // "http:", "mailto:"
  base = base.substr(0, base.find('#'));
  if (target.empty()) {
    path = std::string(base);
    return true;
  }
  std::string joined;
  if (target.front() == '/') {
    joined = percent_decoded(target.substr(1));
  } else {
    const std::size_t slash = base.rfind('/');
    joined = (slash == std::string_view::npos ? std::string() : std::string(base.substr(0, slash + 1))) +
             percent_decoded(target);
  }
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= joined.size()) {
    std::size_t end = joined.find('/', i);
    if (end == std::string::npos) end = joined.size();
    const std::string part = joined.substr(i, end - i);
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  path.clear();
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return !path.empty();
}

}  // namespace folian::make
