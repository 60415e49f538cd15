// EPUBs made by the tests themselves: a tree of files zipped as an EPUB is
// (the "mimetype" entry first and stored, the rest deflated), and a small
// book around a fixture body, with a package, a navigation document and 16
// short chapters after it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace folian::testing {

using FileTree = std::vector<std::pair<std::string, std::string>>;  // path in the container, contents

// The zip archive's bytes. With `mimetypeFirst` false the mimetype entry is
// left out.
std::string zip_tree(const FileTree& files, bool mimetypeFirst = true);

struct EpubBook {
  std::string title = "A Fixture", author = "Some Body", date = "1901-02-03";
  std::vector<std::string> bodies;           // the spine's documents (the XHTML inside <body>)
  std::vector<std::string> titles;           // a table-of-contents entry for document i, "" for none
  std::string css;                           // OEBPS/style.css, linked from every document
  std::string extraManifest, extraMetadata;  // raw XML added to the package
  enum class Contents { Navigation, Ncx, None };
  Contents contents = Contents::Navigation;  // EPUB 3, EPUB 2, none
};

// The files of the book: META-INF/container.xml, OEBPS/content.opf,
// OEBPS/nav.xhtml, OEBPS/textN.xhtml and OEBPS/style.css.
FileTree epub_files(const EpubBook& book);

// `body` as the first document, then 16 chapters "Chapter N" of two
// paragraphs, each in the table of contents.
EpubBook book_around_body(const std::string& body, const std::string& css = "");

// An XHTML document with that body, linking style.css.
std::string xhtml_document(const std::string& body);

// A corpus text with a list of contents (jekyll.txt) as an EPUB: each later
// paragraph that repeats an entry is a heading, starts a document of its own
// and is its table-of-contents entry; the other paragraphs keep their lines.
// `headings` receives the headings in order.
EpubBook corpus_epub(const std::string& text, std::vector<std::string>& headings);

// A text's paragraphs (split at blank lines) as an EPUB, `perDocument` to a
// document, each document a table-of-contents entry "Part N".
EpubBook paragraphs_epub(const std::string& text, std::size_t perDocument);

}  // namespace folian::testing
