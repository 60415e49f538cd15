#include "epub_fixtures.h"

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "tool_fixtures.h"

namespace folian::testing {

std::string zip_tree(const FileTree& files, bool mimetypeFirst) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("folian-epub-" + std::to_string(::getpid()) + ".zip");
  int status = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &status);
  if (archive == nullptr) throw std::runtime_error("cannot create " + path.string());
  const auto add = [&](const std::string& name, const std::string& data, bool stored) {
    zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
    const zip_int64_t index =
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) throw std::runtime_error("cannot add " + name);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  };
  const std::string mimetype = "application/epub+zip";  // libzip reads the data when the archive is closed
  if (mimetypeFirst) add("mimetype", mimetype, true);
  for (const auto& [name, data] : files) add(name, data, false);
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path.string());
  std::string bytes = read_text(path);
  std::filesystem::remove(path);
  return bytes;
}

std::string xhtml_document(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
         "<head><title>T</title><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/></head>\n"
         "<body>\n" +
         body + "\n</body>\n</html>\n";
}

FileTree epub_files(const EpubBook& book) {
  FileTree files;
  files.emplace_back("META-INF/container.xml",
                     "<?xml version=\"1.0\"?>\n"
                     "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                     "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
                     "media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n");
  std::string manifest, spine, nav;
  for (std::size_t i = 0; i < book.bodies.size(); ++i) {
    const std::string name = "text" + std::to_string(i) + ".xhtml";
    files.emplace_back("OEBPS/" + name, xhtml_document(book.bodies[i]));
    manifest += "<item id=\"t" + std::to_string(i) + "\" href=\"" + name +
                "\" media-type=\"application/xhtml+xml\"/>\n";
    spine += "<itemref idref=\"t" + std::to_string(i) + "\"/>\n";
    if (i < book.titles.size() && !book.titles[i].empty())
      nav += "<li><a href=\"" + name + "\">" + book.titles[i] + "</a></li>\n";
  }
  if (book.navigation) {
    files.emplace_back(
        "OEBPS/nav.xhtml",
        "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
        "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title></head><body>\n"
        "<nav epub:type=\"toc\"><h1>Contents</h1><ol>\n" +
            nav + "</ol></nav></body></html>\n");
    manifest +=
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
  }
  files.emplace_back("OEBPS/style.css", book.css);
  manifest += "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n";
  files.emplace_back(
      "OEBPS/content.opf",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"id\">\n"
      "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "<dc:identifier id=\"id\">fixture</dc:identifier><dc:title>" +
          book.title + "</dc:title><dc:creator>" + book.author + "</dc:creator><dc:date>" + book.date +
          "</dc:date><dc:language>en</dc:language>\n" + book.extraMetadata + "</metadata>\n<manifest>\n" +
          manifest + book.extraManifest + "</manifest>\n<spine>\n" + spine + "</spine>\n</package>\n");
  return files;
}

EpubBook book_around_body(const std::string& body, const std::string& css) {
  EpubBook book;
  book.css = css;
  book.bodies.push_back(body);
  book.titles.push_back("");
  for (int c = 1; c <= 16; ++c) {
    const std::string n = std::to_string(c);
    book.bodies.push_back("<h1>Chapter " + n + "</h1>\n<p>Filler text of chapter " + n +
                          " goes on.</p>\n<p>More filler of chapter " + n + ".</p>");
    book.titles.push_back("Chapter " + n);
  }
  return book;
}

}  // namespace folian::testing
