/*
 * Turns an EPUB into a book for the reader. `read_epub_text` opens the container and reads the
 * package, the style sheets and the spine documents, and checks their size. It then finds the
 * notes, lays out the flow of paragraphs and picks the units that chapters may start at.
 * `make_epub_book` takes a stretch of that flow, counts its units from the stretch's start and
 * groups its paragraphs into chapters and sections with `group_chapters`. `assemble` then emits
 * the blocks with chapter starts and section breaks. `parse_epub_book` runs both steps on the
 * whole flow. The NoteIndex holds node pointers into the parsed documents, so notes and flow are
 * built while `Documents` still owns them.
 */
#include "epub_parser.h"

#include "block_list.h"
#include "book/book_info.h"
#include "chapter_grouping.h"
#include "epub_container.h"
#include "epub_flow.h"
#include "epub_notes.h"
#include "epub_package.h"
#include "epub_styles.h"
#include "folian_limits.h"
#include "heading_finder.h"
#include "markup_parser.h"
#include "size_estimate.h"
#include "title_fit.h"
#include "utf8.h"
#include "xml_tree.h"

namespace folian::make {

namespace {

// Used by `chosen_depth`: the shallowest level that gives at least this many units is taken.
constexpr std::size_t ChaptersWanted = 16;

std::u32string without_dollar(std::u32string title) {
  std::erase(title, U'$');  // it ends a title in the reader's tables
  return title;
}

// Keeps points in reading order; two that lead to the same paragraph make
// one unit ("Part One, Chapter 1").
void add_unit(std::vector<EpubUnit>& units, std::size_t paragraph, const std::u32string& title) {
  // Points must move forward. A point leading before the last unit, for example to paragraph 7
  // after a unit at 10, is dropped.
  if (!units.empty() && paragraph < units.back().paragraph) return;
  if (!units.empty() && paragraph == units.back().paragraph) {
    // The joined title is only kept when it fits `ChapterTitleCharsMax`; otherwise the first title
    // stays alone.
    const std::u32string joined = units.back().title + U", " + title;
    if (units.back().title.empty()) {
      units.back().title = title;
    } else if (joined.size() <= ChapterTitleCharsMax) {
      units.back().title = joined;
    }
    return;
  }
  units.push_back(EpubUnit{paragraph, title});
}

// The shallowest depth (of the table, or of the headings) that gives 16
// units, or every depth when none does.
template <typename DepthOf>
int chosen_depth(std::size_t count, int deepest, DepthOf depth_of) {
  // Counts the entries at or above each depth. Example: 3 points at depth 1 and 20 at depth 2 or
  // less gives 2. The loop stops short of `deepest`, which is returned when no shallower level
  // reaches 16 (and when `deepest` is 1).
  for (int d = 1; d < deepest; ++d) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) n += depth_of(i) <= d ? 1 : 0;
    if (n >= ChaptersWanted) return d;
  }
  return deepest;
}

// A point is skipped when its document produced no text. The fragment's anchor is tried first,
// then the document's start. An anchor past the last paragraph is skipped. Points stay in table
// order, and `add_unit` drops any that go backwards.
std::vector<EpubUnit> navigation_units(const EpubFlow& flow, const std::vector<NavigationPoint>& points) {
  std::vector<std::pair<std::size_t, const NavigationPoint*>> placed;
  for (const NavigationPoint& p : points) {
    if (flow.documentsWithText.count(p.path) == 0) continue;
    auto at = flow.anchors.find(p.fragment.empty() ? p.path : p.path + "#" + p.fragment);
    if (at == flow.anchors.end()) at = flow.anchors.find(p.path);
    if (at == flow.anchors.end() || at->second >= flow.paragraphs.size()) continue;
    placed.emplace_back(at->second, &p);
  }
  int deepest = 1;
  for (const auto& [paragraph, p] : placed) deepest = std::max(deepest, p->depth);
  const int depth =
      chosen_depth(placed.size(), deepest, [&](std::size_t i) { return placed[i].second->depth; });
  std::vector<EpubUnit> units;
  for (const auto& [paragraph, p] : placed) {
    if (p->depth <= depth) add_unit(units, paragraph, p->title);
  }
  return units;
}

std::vector<EpubUnit> heading_units(const EpubFlow& flow) {
  std::vector<std::size_t> headings;
  for (std::size_t i = 0; i < flow.paragraphs.size(); ++i) {
    if (flow.paragraphs[i].headingLevel > 0) headings.push_back(i);
  }
  // Heading levels run from 1 to 6, so 6 is passed as the deepest level.
  const int depth = chosen_depth(headings.size(), 6,
                                 [&](std::size_t i) { return flow.paragraphs[headings[i]].headingLevel; });
  std::vector<EpubUnit> units;
  for (const std::size_t h : headings) {
    if (flow.paragraphs[h].headingLevel > depth) continue;
    // A heading right after another belongs to the same unit.
    const bool follows =
        !units.empty() && h > 0 && flow.paragraphs[h - 1].headingLevel > 0 && units.back().paragraph + 2 >= h;
    if (follows) {
      add_unit(units, units.back().paragraph, flow.paragraphs[h].headingTitle);
    } else {
      add_unit(units, h, flow.paragraphs[h].headingTitle);
    }
  }
  return units;
}

std::vector<EpubUnit> find_units(const EpubFlow& flow, const std::vector<NavigationPoint>& points) {
  std::vector<EpubUnit> units = navigation_units(flow, points);
  // The table of contents is used only when it places at least two units; otherwise the headings
  // decide.
  if (units.size() < 2) units = heading_units(flow);
  if (units.empty() || units.front().paragraph != 0) {
    // The front matter: titled by its first heading, if it has one.
    const std::size_t end = units.empty() ? flow.paragraphs.size() : units.front().paragraph;
    std::u32string title;
    // The loop stops at the first paragraph before the first unit that has a heading title; if
    // there is none, the front-matter unit stays untitled.
    for (std::size_t i = 0; i < end && title.empty(); ++i) title = flow.paragraphs[i].headingTitle;
    units.insert(units.begin(), EpubUnit{0, title});
  }
  return units;
}

// One title is shortened at a word boundary. Several titles become a range from the first to the
// last. Units with no title are ignored.
std::u32string chapter_title(const std::vector<EpubUnit>& units, std::size_t from, std::size_t to) {
  std::vector<const std::u32string*> titles;
  for (const EpubUnit& u : units) {
    if (u.paragraph >= from && u.paragraph < to && !u.title.empty()) titles.push_back(&u.title);
  }
  if (titles.empty()) return {};
  if (titles.size() == 1) return without_dollar(shorten_at_word(*titles.front(), ChapterTitleCharsMax));
  return without_dollar(range_title(*titles.front(), *titles.back(), ChapterTitleCharsMax));
}

// Chapter starts are only checked at a paragraph that also starts a section. Both index lists are
// consumed in ascending order. Each paragraph that starts a section must have at least one block,
// whose line the marker takes.
void assemble(const EpubFlow& flow, const std::vector<EpubUnit>& units, const Grouping& grouping,
              BookSource& book) {
  std::vector<Block> blocks;
  std::size_t chapter = 0, section = 0;
  const std::size_t n = flow.paragraphs.size();
  for (std::size_t i = 0; i < n; ++i) {
    const FlowParagraph& p = flow.paragraphs[i];
    const bool sectionStart = section < grouping.sectionStart.size() && grouping.sectionStart[section] == i;
    if (sectionStart) {
      Block b;
      b.line = p.blocks.front().line;
      if (chapter < grouping.chapterStart.size() && grouping.chapterStart[chapter] == i) {
        b.kind = BlockKind::ChapterStart;
        const std::size_t end =
            chapter + 1 < grouping.chapterStart.size() ? grouping.chapterStart[chapter + 1] : n;
        b.chapter.title = chapter_title(units, i, end);
        ++chapter;
      } else {
        b.kind = BlockKind::SectionBreak;
      }
      blocks.push_back(std::move(b));
      ++section;
    }
    // No empty line opens a section, nor doubles the one a heading ends with.
    const bool afterHeading = i > 0 && flow.paragraphs[i - 1].headingLevel > 0;
    // Example: a paragraph opening with a blank that follows a heading loses that blank, because
    // the heading already ends with one.
    const std::size_t skip = p.opensWithBlank() && (sectionStart || afterHeading) ? 1 : 0;
    blocks.insert(blocks.end(), p.blocks.begin() + static_cast<std::ptrdiff_t>(skip), p.blocks.end());
  }
  emit_sections(blocks, book);
}

void take_metadata(const EpubPackage& package, const PlainOptions& options, EpubText& text) {
  text.fullTitle = options.title ? from_utf8_lossy(*options.title) : package.title;
  text.title = fit_title_line(text.fullTitle, TitleLineChars, "the title", text.warnings);
  text.author = fit_author(options.author ? from_utf8_lossy(*options.author) : package.author, text.warnings);
  for (std::size_t i = 0; i + 4 <= package.date.size(); ++i) {
    const std::u32string_view four = std::u32string_view(package.date).substr(i, 4);
    if (four.find_first_not_of(U"0123456789") == std::u32string_view::npos) {
      text.years = four;
      break;
    }
  }
  if (options.years) text.years = from_utf8_lossy(*options.years);
  text.copyright = package.rights.size() <= CopyrightLineCharsMax ? package.rights : std::u32string();
  if (!package.rights.empty() && text.copyright.empty())
    text.warnings.push_back("the rights statement is longer than the reminder's line; it is left out");
  if (options.copyright) text.copyright = from_utf8_lossy(*options.copyright);
}

// `spine` holds raw `xmlDoc` pointers owned by `owned`, so those pointers are only valid while
// this object lives.
struct Documents {
  std::vector<XmlDoc> owned;
  std::vector<SpineDocument> spine;
};

// A style sheet that cannot be read is skipped, unless the error mentions a zip bomb, which ends
// the read. The error is cleared afterwards so that skipped sheets leave no message. Any spine
// document that fails to read or parse is fatal.
bool read_documents(EpubContainer& container, const EpubPackage& package, Documents& documents,
                    StyleSheets& styles, std::vector<std::string>& warnings, std::string& error) {
  for (const std::string& path : package.styleSheets) {
    std::string css;
    if (container.read(path, css, error)) {
      styles.add(css);
    } else if (error.find("zip bomb") != std::string::npos) {
      return false;
    }
  }
  error.clear();
  for (const SpineItem& item : package.spine) {
    std::string text, fallback;
    if (!container.read(item.path, text, error)) return false;
    XmlDoc doc = parse_markup(text, item.path, Markup::XmlOrHtml, fallback, error);
    if (!doc) return false;
    if (!fallback.empty())
      warnings.push_back(item.path + " is not well-formed XML (" + fallback + "); read as HTML");
    // Style sheets inside the document's head.
    const xmlNode* head = child_element(xmlDocGetRootElement(doc.get()), "head");
    for (const xmlNode* n = head ? head->children : nullptr; n != nullptr; n = n->next) {
      // Style elements from each document's head are added after the manifest's sheets, in spine
      // order.
      if (is_element(n, "style")) styles.add(folded_text(n));
    }
    documents.spine.push_back(SpineDocument{item.path, doc.get(), item.linear});
    documents.owned.push_back(std::move(doc));
  }
  return true;
}

// What the text of the documents needs at the least, measured on their text
// alone before it is laid out as pieces, so that a book far too large is
// refused in the time and memory of reading it.
SizeEstimate text_estimate(const std::vector<SpineDocument>& documents) {
  SizeEstimate total;
  for (const SpineDocument& d : documents) {
    // `xmlNodeGetContent` gives all the text under the root, head included; a null result counts
    // as empty text, and the copy is released with `xmlFree`.
    xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(d.doc));
    const SizeEstimate e = estimate_size(text ? reinterpret_cast<const char*>(text) : "");
    xmlFree(text);
    total.bytes += e.bytes;
    total.wordRuns += e.wordRuns;
    total.leastTokens += e.leastTokens;
    total.leastTokenStreamBytes += e.leastTokenStreamBytes;
  }
  return total;
}

}  // namespace

bool read_epub_text(std::string_view epub, const PlainOptions& options, EpubText& text, std::string& error) {
  EpubContainer container;
  if (!container.open(epub, error)) return false;
  EpubPackage package;
  if (!read_package(container, package, text.warnings, error)) return false;
  StyleSheets styles;
  Documents documents;
  if (!read_documents(container, package, documents, styles, text.warnings, error)) return false;
  text.estimate = text_estimate(documents.spine);
  // A book over `InputBytesMax` returns the size check's verdict before any notes or flow are
  // built.
  if (text.estimate.bytes > InputBytesMax) return may_fit_one_book(text.estimate, error);
  const NoteIndex notes = find_notes(documents.spine);
  if (notes.unreferenced > 0) {
    text.warnings.push_back(std::to_string(notes.unreferenced) +
                            " notes that no link in the text refers to were left out");
  }
  // Non-linear documents are left out, unless every document is non-linear; then all of them are
  // used.
  bool anyLinear = false;
  for (const SpineDocument& d : documents.spine) anyLinear = anyLinear || d.linear;
  for (const SpineDocument& d : documents.spine) {
    if (d.linear || !anyLinear) add_document_flow(d, notes, styles, text.flow);
  }
  take_metadata(package, options, text);
  text.units = find_units(text.flow, package.navigation);
  text.cover.path = package.coverPath;
  // A cover that cannot be read is only a warning. The cover is reset and `error` cleared, so the
  // true result carries no stale message.
  if (!text.cover.path.empty() && !container.read(text.cover.path, text.cover.bytes, error)) {
    text.warnings.push_back("the cover image is left out: " + error);
    text.cover = EpubCover{};
    error.clear();
  }
  return true;
}

// Takes the paragraphs from `from` up to, but not including, `to`. The help section is parsed into
// the book first, and its failure is reported with a "help section" prefix.
bool make_epub_book(const EpubText& text, std::size_t from, std::size_t to, std::string_view helpText,
                    BookSource& book, std::string& error) {
  book.title = text.title;
  book.author = text.author;
  book.years = text.years;
  book.copyright = text.copyright;
  book.warnings = text.warnings;
  std::string helpError;
  if (!parse_markup_section(helpText, book, helpError)) {
    error = "help section: " + helpError;
    return false;
  }
  // The stretch as a text of its own: its units counted from its start.
  EpubFlow part;
  part.paragraphs.assign(text.flow.paragraphs.begin() + static_cast<std::ptrdiff_t>(from),
                         text.flow.paragraphs.begin() + static_cast<std::ptrdiff_t>(to));
  std::vector<EpubUnit> units;
  for (const EpubUnit& u : text.units) {
    // Units outside the stretch are dropped; the rest are shifted. Example: with `from` 100, a
    // unit at paragraph 130 becomes 30.
    if (u.paragraph >= from && u.paragraph < to) units.push_back(EpubUnit{u.paragraph - from, u.title});
  }
  // As in `find_units`, a stretch that does not begin at a unit gets a leading unit titled by its
  // first heading.
  if (units.empty() || units.front().paragraph != 0) {
    std::u32string title;
    const std::size_t end = units.empty() ? part.paragraphs.size() : units.front().paragraph;
    for (std::size_t i = 0; i < end && title.empty(); ++i) title = part.paragraphs[i].headingTitle;
    units.insert(units.begin(), EpubUnit{0, title});
  }
  GroupingInput input;
  for (const FlowParagraph& p : part.paragraphs) input.paragraphLength.push_back(p.length);
  for (const EpubUnit& u : units) input.unitStart.push_back(u.paragraph);
  Grouping grouping;
  if (!group_chapters(input, grouping, error)) return false;
  assemble(part, units, grouping, book);
  return true;
}

bool parse_epub_book(std::string_view epub, const PlainOptions& options, std::string_view helpText,
                     BookSource& book, EpubCover& cover, std::string& error) {
  EpubText text;
  if (!read_epub_text(epub, options, text, error)) return false;
  // The size check is made again here, so that a text too large for one book is refused before it
  // is grouped.
  if (!may_fit_one_book(text.estimate, error)) return false;
  if (!make_epub_book(text, 0, text.flow.paragraphs.size(), helpText, book, error)) return false;
  cover = std::move(text.cover);
  return true;
}

}  // namespace folian::make
