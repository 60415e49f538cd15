// EPUB input: each mapping from XHTML to what the layout engine shows, each
// refusal, and a corpus text made into an EPUB that reads back word for word
// with its table of contents as the chapter titles.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <memory>

#include "book/picture.h"
#include "compiler.h"
#include "engine_reading.h"
#include "epub_container.h"
#include "epub_fixtures.h"
#include "epub_parser.h"
#include "tool_fixtures.h"
#include "utf8.h"

namespace folian::testing {
namespace {

namespace fs = std::filesystem;

// Sections 1 ... 26 with the control bytes written out: "*" italics, "[^" and
// "]" a note, "{Q}" quotation, "{V}" poetry, "{C}" centre, "{R}" right, "|" a
// line end, "~" a paragraph end, "{RULE}", "{ORN}", "{p.}" a page number
// (its digits follow).
std::string describe(const make::BookSource& book) {
  std::string out;
  bool noteOpen = false;
  for (std::size_t s = 1; s < book.sections.size(); ++s) {
    for (const make::Piece& p : book.sections[s].pieces) {
      if (p.kind == make::PieceKind::PageNumber) {
        out += "{p.}";
        continue;
      }
      if (p.kind == make::PieceKind::Character) {
        make::append_utf8(out, p.scalar);
        continue;
      }
      switch (p.control) {
        case make::ctl::Italics:
          out += "*";
          break;
        case make::ctl::Note:
          out += (noteOpen = !noteOpen) ? "[^" : "]";
          break;
        case make::ctl::Quotation:
          out += "{Q}";
          break;
        case make::ctl::Poetry:
          out += "{V}";
          break;
        case make::ctl::Centre:
          out += "{C}";
          break;
        case make::ctl::RightAlign:
          out += "{R}";
          break;
        case make::ctl::LineEnd:
          out += "|";
          break;
        case make::ctl::ParagraphEnd:
          out += "~";
          break;
        case make::ctl::Rule:
          out += "{RULE}";
          break;
        case make::ctl::Ornament:
          out += "{ORN}";
          break;
        case make::ctl::PageReference:
          break;  // the page number piece follows
        default:
          out += "{?}";
          break;
      }
    }
  }
  return out;
}

bool parse(const std::string& epub, make::BookSource& book, std::string& error) {
  make::EpubCover cover;
  return make::parse_epub_book(epub, {}, make::standard_help_text(), book, cover, error);
}

struct Mapping {
  const char* name;
  std::string body, css;
  std::string expected;  // part of the described text
  std::string absent;    // never in it
};

std::vector<Mapping> mappings() {
  return {
      {"Paragraphs", "<p>One  two\n three.</p>\n<p>Four.</p>", "", "One two three.~Four.", ""},
      {"Italics",
       "<p>An <em>em</em>, an <i>i</i>, a <cite>Cite</cite> and a <span class=\"it\">class</span>.</p>",
       ".it { font-style: italic }", "An *em*, an *i*, a *Cite* and a *class*.", ""},
      {"LineBreakInsideAParagraph", "<p>Line a<br/>Line b</p>", "", "Line a|Line b", ""},
      {"Quotation",
       "<p>Before.</p><blockquote><p>Quoted one.</p><p>Quoted two.</p></blockquote><p>After.</p>", "",
       "Before.~{Q}Quoted one.~Quoted two.{Q}~After.", ""},
      {"HeadingIsACentredLineBetweenEmptyLines", "<p>Before.</p><h2>A Heading</h2><p>After.</p>", "",
       "Before.||{C}A Heading||After.", ""},
      {"VerseInStanzas",
       "<div class=\"poem\"><div class=\"stanza\"><span>Line one</span><br/><span>Line two</span></div>"
       "<div class=\"stanza\"><span>Line three</span><br/><span>Line four</span></div></div><p>Prose.</p>",
       "", "{V}Line one|Line two|{V}|{V}Line three|Line four|{V}Prose.", ""},
      {"VerseLinesByClass",
       "<div class=\"verse\"><p class=\"line\">First line</p><p class=\"line\">Second</p></div>", "",
       "{V}First line|Second|{V}", ""},
      {"VerseByEpubType",
       "<blockquote epub:type=\"z3998:poem\"><p><span>Sing a song</span><br/><span>of "
       "sixpence</span></p></blockquote>",
       "", "{V}Sing a song|of sixpence|{V}", "{Q}"},
      {"FootnoteByEpubType",
       "<p>Text<a epub:type=\"noteref\" href=\"#n1\">1</a> more.</p>"
       "<aside epub:type=\"footnote\" id=\"n1\"><p>The <em>note</em>.</p></aside>",
       "", "Text[^The *note*.] more.", "|The"},
      {"FootnoteInSuperscriptWithBackLink",
       "<p>Word<sup><a href=\"#fn1\" id=\"r1\">1</a></sup> on.</p>"
       "<div class=\"footnotes\"><h3>Notes</h3><p id=\"fn1\"><a href=\"#r1\">1</a> A sup note.</p></div>",
       "", "Word[^A sup note.] on.", "Notes"},
      {"EndnoteWithBracketMark",
       "<p>See this<a href=\"#note-2\">[2]</a>.</p><ol class=\"endnotes\"><li id=\"note-2\"><p>Endnote text. "
       "<a href=\"#x\" role=\"doc-backlink\">\xE2\x86\xA9</a></p></li></ol>",
       "", "See this[^Endnote text.].", "\xE2\x86\xA9"},
      {"RuleAndOrnament", "<p>One.</p><hr/><p>Two.</p><p>* * *</p><p>Three.</p>", "",
       "One.|{RULE}Two.|{ORN}Three.", ""},
      {"CentredAndRightAligned",
       "<p class=\"centre\">In the middle</p><p style=\"text-align: right\">Signed<br/>Me</p>",
       "p.centre { margin: 0; text-align: center }", "{C}In the middle|{R}Signed|{R}Me|", ""},
      {"ListsAsIndentedLines", "<ul><li>Apple</li><li>Pear<ol><li>Small</li><li>Big</li></ol></li></ul>", "",
       "  Apple|  Pear|    1. Small|    2. Big|", ""},
      {"TableRowsAsIndentedLines",
       "<table><tr><th>Name</th><td>Age</td></tr><tr><td>Ann</td><td>7</td></tr></table>", "",
       "  Name  Age|  Ann  7|", ""},
      {"ImagesDropped", "<p>Picture <img src=\"a.png\" alt=\"ALT\"/> here.</p>", "", "Picture here.", "ALT"},
      {"ScriptsAndHiddenPartsDropped",
       "<p>Shown<script>var x;</script><span hidden=\"\">secret</span><span style=\"display: "
       "none\">no</span>.</p>",
       "", "Shown.", "secret"},
      {"PageBreaksBecomePageReferences",
       "<p>Word <span epub:type=\"pagebreak\" id=\"p7\" title=\"7\"/>next <span class=\"pagenum\">[Pg "
       "8]</span> "
       "and on.</p>",
       "", "Word {p.}7next {p.}8and on.", "Pg"},
      {"PreformattedKeepsSpaces", "<pre>a  b\n c</pre>", "", "a  b| c|", ""},
  };
}

void PrintTo(const Mapping& m, std::ostream* out) {
  *out << m.name;
}

class EpubMapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(EpubMapping, BecomesWhatTheLayoutEngineShows) {
  const Mapping& m = GetParam();
  make::BookSource book;
  std::string error;
  ASSERT_TRUE(parse(zip_tree(epub_files(book_around_body(m.body, m.css))), book, error)) << error;
  const std::string text = describe(book);
  EXPECT_NE(text.find(m.expected), std::string::npos) << text.substr(0, 300);
  if (!m.absent.empty()) {
    EXPECT_EQ(text.find(m.absent), std::string::npos) << text.substr(0, 300);
  }
}

INSTANTIATE_TEST_SUITE_P(Epub, EpubMapping, ::testing::ValuesIn(mappings()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Epub, NotesInAnotherDocumentArePlacedAtTheirReferenceAndLeaveNothingBehind) {
  EpubBook book = book_around_body("<p>A claim<a epub:type=\"noteref\" href=\"text17.xhtml#en1\">1</a>.</p>");
  book.bodies.push_back(
      "<section epub:type=\"endnotes\"><h2>Endnotes</h2><ol><li id=\"en1\" epub:type=\"endnote\">"
      "<p>Proof of it. <a href=\"text0.xhtml\" epub:type=\"backlink\">back</a></p></li>"
      "<li id=\"en2\" epub:type=\"endnote\"><p>Never cited.</p></li></ol></section>");
  book.titles.push_back("Endnotes");
  make::BookSource source;
  std::string error;
  ASSERT_TRUE(parse(zip_tree(epub_files(book)), source, error)) << error;
  const std::string text = describe(source);
  EXPECT_NE(text.find("A claim[^Proof of it.]."), std::string::npos) << text.substr(0, 200);
  EXPECT_EQ(text.find("Endnotes"), std::string::npos);
  EXPECT_EQ(text.find("back"), std::string::npos);
  ASSERT_EQ(source.warnings.size(), 1u);
  EXPECT_NE(source.warnings[0].find("1 notes that no link"), std::string::npos);
}

TEST(Epub, MarkupThatIsNotWellFormedIsReadAsHtmlWithAWarning) {
  EpubBook book = book_around_body("<p>Fish&nbsp;and chips<p>Peas");
  make::BookSource source;
  std::string error;
  ASSERT_TRUE(parse(zip_tree(epub_files(book)), source, error)) << error;
  EXPECT_NE(describe(source).find("Fish and chips~Peas"), std::string::npos);
  ASSERT_FALSE(source.warnings.empty());
  EXPECT_NE(source.warnings[0].find("OEBPS/text0.xhtml is not well-formed XML (line"), std::string::npos)
      << source.warnings[0];
}

TEST(Epub, MetadataMakesTheTitleLinesShortenedAtAWord) {
  EpubBook book = book_around_body("<p>Text.</p>");
  book.title = "A Title Far Too Long For The Title Screen Of A Book";
  book.author = "Ann Author";
  book.date = "c. 1850, revised";
  make::BookSource source;
  std::string error;
  ASSERT_TRUE(parse(zip_tree(epub_files(book)), source, error)) << error;
  EXPECT_EQ(make::to_utf8(source.title), "A Title Far Too Long For The Title");
  EXPECT_EQ(make::to_utf8(source.author), "Ann Author");
  EXPECT_EQ(make::to_utf8(source.years), "1850");
  ASSERT_FALSE(source.warnings.empty());
  EXPECT_NE(source.warnings[0].find("shortened to"), std::string::npos) << source.warnings[0];
}

TEST(Epub, WithoutATableOfContentsTheHeadingsMakeTheChapters) {
  EpubBook book = book_around_body("<p>Front.</p>");
  book.contents = EpubBook::Contents::None;
  make::BookSource source;
  std::string error;
  ASSERT_TRUE(parse(zip_tree(epub_files(book)), source, error)) << error;
  ASSERT_EQ(source.chapters.size(), 16u);
  EXPECT_EQ(make::to_utf8(source.chapters[1].title), "Chapter 2");
  EXPECT_EQ(make::to_utf8(source.chapters[15].title), "Chapter 16");
}

TEST(Epub, AnEpub2TableOfContentsTitlesTheChapters) {
  EpubBook book = book_around_body("<p>Front.</p>");
  book.contents = EpubBook::Contents::Ncx;
  for (std::size_t i = 1; i < book.titles.size(); ++i) book.titles[i] = "Part " + std::to_string(i);
  make::BookSource source;
  std::string error;
  ASSERT_TRUE(parse(zip_tree(epub_files(book)), source, error)) << error;
  ASSERT_EQ(source.chapters.size(), 16u);
  EXPECT_EQ(make::to_utf8(source.chapters[15].title), "Part 16");
}

TEST(Epub, MoreThanSixteenEntriesAreGroupedIntoRanges) {
  EpubBook book = book_around_body("<p>Front.</p>");
  for (int c = 17; c <= 40; ++c) {
    book.bodies.push_back("<h1>Letter " + std::to_string(c) + "</h1><p>Dear friend, number " +
                          std::to_string(c) + ".</p>");
    book.titles.push_back("Letter " + std::to_string(c));
  }
  make::BookSource source;
  std::string error;
  ASSERT_TRUE(parse(zip_tree(epub_files(book)), source, error)) << error;
  ASSERT_EQ(source.chapters.size(), 16u);
  bool range = false;
  for (const make::ChapterSource& c : source.chapters) {
    range = range || make::to_utf8(c.title).find(" \xE2\x80\x93 ") != std::string::npos;
    EXPECT_LE(c.title.size(), 40u);
  }
  EXPECT_TRUE(range);
  EXPECT_EQ(make::to_utf8(source.chapters[15].title).substr(0, 6), "Letter");
}

FileTree without(FileTree files, const std::string& path) {
  std::erase_if(files, [&](const auto& f) { return f.first == path; });
  return files;
}

FileTree with(FileTree files, const std::string& path, const std::string& data) {
  files.emplace_back(path, data);
  return files;
}

// A cover of a phone photograph's size, far larger than the picture area: a
// smooth diagonal ramp with a dark frame, written as a PNG.
std::string large_cover_png() {
  const int w = 1200, h = 1800;
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool frame = x < 60 || y < 60 || x >= w - 60 || y >= h - 60;
      grey[static_cast<std::size_t>(y) * w + x] =
          static_cast<std::uint8_t>(frame ? 20 : (x + y) * 255 / (w + h));
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, grey.data(), 0, nullptr);
  std::string png(size, '\0');
  png_image_write_to_memory(&image, png.data(), &size, 0, grey.data(), 0, nullptr);
  png.resize(size);
  return png;
}

TEST(Epub, TheCoverImageIsScaledIntoTheBooksPicture) {
  EpubBook book = book_around_body("<p>Text.</p>");
  book.extraManifest = "<item id=\"cover\" href=\"cover.png\" media-type=\"image/png\"/>\n";
  book.extraMetadata = "<meta name=\"cover\" content=\"cover\"/>\n";  // the EPUB 2 way of naming it
  const make::CompileResult result =
      make::compile_epub(zip_tree(with(epub_files(book), "OEBPS/cover.png", large_cover_png())));
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_FALSE(result.book.pco.empty());
  auto picture = std::make_unique<PictureImage>();
  ASSERT_TRUE(decode_picture(result.book.pco.data(), result.book.pco.size(), *picture));
  // As large as the area allows, in the cover's proportions.
  EXPECT_GT(picture->height, 200);
  EXPECT_NEAR(static_cast<double>(picture->width) / picture->height, 1200.0 / 1800.0, 0.02);
}

struct Refusal {
  const char* name;
  std::string epub;
  const char* message;
};

std::vector<Refusal> refusals() {
  const FileTree good = epub_files(book_around_body("<p>Text.</p>"));
  const std::string encryption =
      "<?xml version=\"1.0\"?><encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
      "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod "
      "Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/><enc:CipherData><enc:CipherReference "
      "URI=\"OEBPS/text0.xhtml\"/></enc:CipherData></enc:EncryptedData></encryption>";
  EpubBook outside = book_around_body("<p>Text.</p>");
  FileTree outsideFiles = epub_files(outside);
  for (auto& [path, data] : outsideFiles) {
    if (path == "OEBPS/content.opf")
      data.replace(data.find("href=\"text3.xhtml\""), 18, "href=\"../../t3.xhtml\"");
  }
  std::string huge = xhtml_document("<p>" + std::string(40u << 20, ' ') + "Text.</p>");
  FileTree bomb = good;
  for (auto& [path, data] : bomb) {
    if (path == "OEBPS/text0.xhtml") data = huge;
  }
  std::string words;
  for (int i = 0; i < 240'000; ++i) words += "w ";
  EpubBook shortBook;
  shortBook.bodies = {"<p>One.</p><p>Two.</p>"};
  return {
      {"NotAZip", "This is plain text, not an EPUB.", "not a zip archive"},
      {"ZipWithoutContainer", zip_tree({{"readme.txt", "hello"}}), "no META-INF/container.xml"},
      {"EncryptedContent", zip_tree(with(good, "META-INF/encryption.xml", encryption)),
       "encrypted (META-INF/encryption.xml names OEBPS/text0.xhtml)"},
      {"MissingSpineItem", zip_tree(without(good, "OEBPS/text5.xhtml")), "OEBPS/text5.xhtml is missing"},
      {"EntryOutsideTheContainer", zip_tree(with(good, "../evil.xhtml", "x")),
       "outside its container: ../evil"},
      {"SpineItemOutsideTheContainer", zip_tree(outsideFiles), "../../t3.xhtml lies outside the container"},
      {"ZipBomb", zip_tree(bomb), "zip bomb: OEBPS/text0.xhtml would inflate to 41943"},
      {"TooLargeForOneBook",
       zip_tree(with(good, "OEBPS/text0.xhtml", xhtml_document("<p>" + words + "</p>"))),
       "too large for one book"},
      {"TooShortForTwentySixSections", zip_tree(epub_files(shortBook)), "it needs at least 26"},
  };
}

void PrintTo(const Refusal& r, std::ostream* out) {
  *out << r.name;
}

class EpubRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(EpubRefusal, IsRefusedWithAClearMessage) {
  make::BookSource book;
  std::string error;
  EXPECT_FALSE(parse(GetParam().epub, book, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Epub, EpubRefusal, ::testing::ValuesIn(refusals()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Epub, TheTotalInflatedIsBoundedAcrossEntries) {
  const std::string epub = zip_tree(epub_files(book_around_body("<p>Text.</p>")));
  make::EpubContainer container;
  make::ContainerLimits limits;
  limits.totalBytesMax = 2000;  // each document is about 300 bytes
  std::string error, text;
  ASSERT_TRUE(container.open(epub, error, limits)) << error;
  int read = 0;
  while (read < 17 && container.read("OEBPS/text" + std::to_string(read) + ".xhtml", text, error)) ++read;
  EXPECT_GE(read, 3);
  EXPECT_LT(read, 17);
  EXPECT_NE(error.find("zip bomb"), std::string::npos) << error;
}

TEST(Epub, FontObfuscationIsNoEncryptionOfTheText) {
  const std::string obfuscation =
      "<?xml version=\"1.0\"?><encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
      "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod "
      "Algorithm=\"http://www.idpf.org/2008/embedding\"/><enc:CipherData><enc:CipherReference "
      "URI=\"OEBPS/font.otf\"/></enc:CipherData></enc:EncryptedData></encryption>";
  make::BookSource book;
  std::string error;
  EXPECT_TRUE(parse(
      zip_tree(with(epub_files(book_around_body("<p>Text.</p>")), "META-INF/encryption.xml", obfuscation)),
      book, error))
      << error;
}

// The command line writes nothing for a refused EPUB and a whole book for a good one.
TEST(Epub, FolianMakeWritesNothingForARefusalAndTheBookForAGoodEpub) {
  if (!fs::exists(folian_make_path())) GTEST_SKIP() << "folian-make not built at " << folian_make_path();
  const fs::path work = fs::temp_directory_path() / "folian-make-epub-test";
  fs::remove_all(work);
  fs::create_directories(work / "refused");
  std::ofstream(work / "bad.epub", std::ios::binary) << "not a zip";
  std::ofstream(work / "good.epub", std::ios::binary)
      << zip_tree(epub_files(book_around_body("<p>Text.</p>")));
  const std::string make = folian_make_path().string() + " ";
  const int refused = std::system((make + (work / "bad.epub").string() + " -o " +
                                   (work / "refused").string() + " 2>" + (work / "err.txt").string())
                                      .c_str());
  ASSERT_TRUE(WIFEXITED(refused));
  EXPECT_EQ(WEXITSTATUS(refused), 1);
  EXPECT_NE(read_text(work / "err.txt").find("not a zip archive"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(work / "refused"));
  const int made = std::system((make + (work / "good.epub").string() + " -o " + (work / "book").string() +
                                " --text " + (work / "book.txt").string() + " 2>/dev/null")
                                   .c_str());
  EXPECT_EQ(made, 0);
  for (const char* name : {"FOLIAN.DCO", "FOLIAN.TCO", "FOLIAN.BKI"})
    EXPECT_TRUE(fs::exists(work / "book" / name));
  EXPECT_NE(read_text(work / "book.txt").find("Filler text of chapter 16 goes on."), std::string::npos);
  fs::remove_all(work);
}

std::string chapter_title(const BookInfo& info, int chapter) {
  const int slot = chapter_title_slot(info, chapter);
  if (slot < 0) return {};
  std::string title;
  for (std::size_t i = 0; i < chapter_title_length(info, slot); ++i) {
    const auto code = static_cast<std::uint8_t>(info.chapterTitles[static_cast<std::size_t>(slot)][i]);
    make::append_utf8(title, static_cast<char32_t>(info.unicodeMap[code]));
  }
  return title;
}

TEST(Epub, CorpusTextReadsBackWordForWordWithItsHeadingsAsChapterTitles) {
  const fs::path path = corpus_dir() / "jekyll.txt";
  if (!fs::exists(path)) GTEST_SKIP() << "no corpus at " << path;
  const std::string text = read_text(path);
  std::vector<std::string> headings;
  const EpubBook book = corpus_epub(text, headings);
  ASSERT_EQ(headings.size(), 10u);
  const make::CompileResult result = make::compile_epub(zip_tree(epub_files(book)));
  ASSERT_TRUE(result.ok) << result.error;
  const std::vector<std::string> expected = words_of(text);
  const std::vector<std::string> read = words_of(read_sections(result.book, 1, 26));
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(read[i], expected[i]) << "word " << i;
  std::vector<std::string> titles;
  for (int c = 1; c <= 16; ++c) titles.push_back(chapter_title(result.book.info, c));
  // Each heading is a title, whole or (past 40 characters) cut at a word.
  for (const std::string& heading : headings) {
    const bool found = std::any_of(titles.begin(), titles.end(), [&](const std::string& t) {
      return t == heading || (heading.size() > 40 && t.size() >= 20 && heading.rfind(t + " ", 0) == 0);
    });
    EXPECT_TRUE(found) << heading;
  }
}

TEST(Epub, AnEpubTooLargeForOneBookBecomesVolumesThatReadBackWordForWord) {
  const fs::path path = corpus_dir() / "bovary.txt";
  if (!fs::exists(path)) GTEST_SKIP() << "no corpus at " << path;
  const std::string text = read_text(path);
  EpubBook book = paragraphs_epub(text, 40);
  book.title = "Madame Bovary";
  const std::string epub = zip_tree(epub_files(book));
  const make::CompileResult one = make::compile_epub(epub);
  EXPECT_FALSE(one.ok);
  EXPECT_NE(one.error.find("--volumes"), std::string::npos) << one.error;
  const make::VolumesResult result = make::compile_epub_volumes(epub);
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_GE(result.volumes.size(), 2u);
  std::vector<std::string> read;
  for (const make::CompileResult& volume : result.volumes) {
    const std::vector<std::string> words = words_of(read_sections(volume.book, 1, 26));
    read.insert(read.end(), words.begin(), words.end());
    EXPECT_NE(
        std::string(volume.book.info.titleLine.data(), volume.book.info.titleLine.size()).find("Volume"),
        std::string::npos);
  }
  const std::vector<std::string> expected = words_of(text);
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(read[i], expected[i]) << "word " << i;
}

// A real-world generator, where Debian's pandoc is installed: EPUB 3 from
// Markdown, with its own navigation and footnotes.
TEST(Epub, PandocBookCompilesWithItsChaptersAndNotes) {
  if (std::system("command -v pandoc >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";
  const fs::path work = fs::temp_directory_path() / "folian-pandoc-test";
  fs::remove_all(work);
  fs::create_directories(work);
  std::string markdown = "---\ntitle: Pandoc Book\nauthor: Pan Doc\n---\n\n";
  for (int c = 1; c <= 20; ++c) {
    markdown += "# Part " + std::to_string(c) + "\n\nSome *text* of part " + std::to_string(c) +
                (c == 3 ? " with a note[^n]." : ".") + "\n\nAnd a second paragraph.\n\n";
  }
  markdown += "[^n]: The footnote.\n";
  std::ofstream(work / "book.md") << markdown;
  ASSERT_EQ(
      std::system(("pandoc -o " + (work / "book.epub").string() + " " + (work / "book.md").string()).c_str()),
      0);
  make::BookSource source;
  std::string error;
  ASSERT_TRUE(parse(read_text(work / "book.epub"), source, error)) << error;
  const std::string described = describe(source);
  EXPECT_NE(described.find("with a note[^The footnote.]."), std::string::npos);
  EXPECT_EQ(make::to_utf8(source.title), "Pandoc Book");
  EXPECT_EQ(source.chapters.size(), 16u);
  fs::remove_all(work);
}

}  // namespace
}  // namespace folian::testing
