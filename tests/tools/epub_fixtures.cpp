/*
 * Builds small EPUB archives for tests. epub_files turns an EpubBook into a file list: the
 * container file, one XHTML document per body in spine order, an optional navigation or NCX
 * contents file, the stylesheet and the package document. zip_tree packs such a list into zip
 * bytes. book_around_body, corpus_epub and paragraphs_epub make EpubBook values from a test body,
 * from the Jekyll corpus text, or from plain paragraphs. paragraphs_of and escaped split text at
 * blank lines and escape it for element text.
 */
#include "epub_fixtures.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "tool_fixtures.h"

namespace folian::testing {

// Goes through a temporary file named after the process id, which is read back and then deleted. A
// later call in the same process truncates and reuses the same path, and any libzip failure throws
// std::runtime_error.
std::string zip_tree(const FileTree& files, bool mimetypeFirst) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("folian-epub-" + std::to_string(::getpid()) + ".zip");
  int status = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &status);
  if (archive == nullptr) throw std::runtime_error("cannot create " + path.string());
  // zip_source_buffer is given 0 for freeing, so it keeps pointers to `data` rather than owning
  // the bytes. Both `mimetype` and the FileTree strings stay alive until zip_close, which meets
  // that need. ZIP_FL_OVERWRITE lets a repeated name replace the earlier entry.
  const auto add = [&](const std::string& name, const std::string& data, bool stored) {
    zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
    const zip_int64_t index =
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) throw std::runtime_error("cannot add " + name);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  };
  const std::string mimetype = "application/epub+zip";  // libzip reads the data when the archive is closed
  // The mimetype entry is stored uncompressed and placed first. When `mimetypeFirst` is false it
  // is left out entirely.
  if (mimetypeFirst) add("mimetype", mimetype, true);
  for (const auto& [name, data] : files) add(name, data, false);
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path.string());
  std::string bytes = read_text(path);
  std::filesystem::remove(path);
  return bytes;
}

// Every document links style.css, which epub_files always adds to the archive.
std::string xhtml_document(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
         "<head><title>T</title><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/></head>\n"
         "<body>\n" +
         body + "\n</body>\n</html>\n";
}

// The container points to OEBPS/content.opf. Bodies become text0.xhtml, text1.xhtml and so on,
// with ids t0, t1 and so on, and a body gets a contents entry only if it has a non-empty title.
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
    // Titles, like extraMetadata and extraManifest, go into the XML unescaped, so callers escape
    // them; corpus_epub does.
    if (i < book.titles.size() && !book.titles[i].empty())
      nav += "<li><a href=\"" + name + "\">" + book.titles[i] + "</a></li>\n";
  }
  // Navigation adds a nav document and Ncx adds toc.ncx. Any other Contents value adds no contents
  // file at all.
  if (book.contents == EpubBook::Contents::Navigation) {
    files.emplace_back(
        "OEBPS/nav.xhtml",
        "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
        "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title></head><body>\n"
        "<nav epub:type=\"toc\"><h1>Contents</h1><ol>\n" +
            nav + "</ol></nav></body></html>\n");
    manifest +=
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
  } else if (book.contents == EpubBook::Contents::Ncx) {
    std::string points;
    for (std::size_t i = 0; i < book.bodies.size(); ++i) {
      if (i >= book.titles.size() || book.titles[i].empty()) continue;
      points += "<navPoint id=\"p" + std::to_string(i) + "\"><navLabel><text>" + book.titles[i] +
                "</text></navLabel><content src=\"text" + std::to_string(i) + ".xhtml\"/></navPoint>\n";
    }
    files.emplace_back("OEBPS/toc.ncx",
                       "<?xml version=\"1.0\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
                       "version=\"2005-1\"><head/><docTitle><text>T</text></docTitle><navMap>\n" +
                           points + "</navMap></ncx>\n");
    manifest += "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n";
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

// The test body is the first document and has an empty title, so it gets no contents entry.
// Sixteen filler chapters follow, each with an h1 and a title, which makes 17 documents in all.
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

namespace {

// Only &, < and > are replaced; quote characters are left as they are.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out.push_back(c);
  }
  return out;
}

// Splits at each "\n\n", trims newlines and spaces from the front and newlines, spaces and CR from
// the back, and drops empty pieces. For example, "a\n\n\nb" gives "a", then the remaining "\nb" is
// trimmed to "b".
std::vector<std::string> paragraphs_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find("\n\n", i);
    if (end == std::string::npos) end = text.size();
    std::string p = text.substr(i, end - i);
    while (!p.empty() && (p.front() == '\n' || p.front() == ' ')) p.erase(0, 1);
    while (!p.empty() && (p.back() == '\n' || p.back() == ' ' || p.back() == '\r')) p.pop_back();
    if (!p.empty()) out.push_back(p);
    // Jumping two characters past the last piece moves `i` beyond the size, which ends the loop.
    i = end + 2;
  }
  return out;
}

}  // namespace

// Jekyll names its ten chapters in a list of contents; each later paragraph
// that repeats an entry is a heading, and starts a document of its own.
EpubBook corpus_epub(const std::string& text, std::vector<std::string>& headings) {
  // Expects a paragraph that is exactly "Contents" and is followed by its ten entries.
  const std::vector<std::string> paragraphs = paragraphs_of(text);
  const auto contents = std::find(paragraphs.begin(), paragraphs.end(), "Contents");
  const std::vector<std::string> entries(contents + 1, contents + 11);
  EpubBook book;
  book.title = "Jekyll and Hyde";
  book.author = "R. L. Stevenson";
  // The first document is untitled and collects every paragraph before the first heading,
  // including the contents list itself.
  book.bodies.emplace_back();
  book.titles.emplace_back();
  for (auto p = paragraphs.begin(); p != paragraphs.end(); ++p) {
    // Only paragraphs after the list can be headings, so the ten entries stay as plain paragraphs.
    // Each heading starts a new document with an h2 and a title, and it is appended to `headings`,
    // which is not cleared first.
    if (p > contents + 10 && std::find(entries.begin(), entries.end(), *p) != entries.end()) {
      headings.push_back(*p);
      book.bodies.push_back("<h2>" + escaped(*p) + "</h2>\n");
      book.titles.push_back(escaped(*p));
      continue;
    }
    std::string lines = escaped(*p);
    // A line break inside a paragraph becomes "<br/>" plus a newline. Adding 6 skips the inserted
    // text, so its own newline is not replaced again.
    for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at)) {
      lines.replace(at, 1, "<br/>\n");
      at += 6;
    }
    book.bodies.back() += "<p>" + lines + "</p>\n";
  }
  return book;
}

// Starts a new document every `perDocument` paragraphs, titled "Part 1", "Part 2" and so on. For
// example, 7 paragraphs with 3 per document give Parts 1 to 3, the last holding one paragraph. The
// title, author and css keep their defaults.
EpubBook paragraphs_epub(const std::string& text, std::size_t perDocument) {
  EpubBook book;
  const std::vector<std::string> paragraphs = paragraphs_of(text);
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i % perDocument == 0) {
      book.bodies.emplace_back();
      book.titles.push_back("Part " + std::to_string(book.bodies.size()));
    }
    book.bodies.back() += "<p>" + escaped(paragraphs[i]) + "</p>\n";
  }
  return book;
}

}  // namespace folian::testing
