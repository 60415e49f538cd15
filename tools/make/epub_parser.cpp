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
#include "utf8.h"
#include "xml_tree.h"

namespace folian::make {

namespace {

constexpr std::size_t ChaptersWanted = 16;

struct Unit {
  std::size_t paragraph = 0;
  std::u32string title;
};

std::u32string without_dollar(std::u32string title) {
  std::erase(title, U'$');  // it ends a title in the reader's tables
  return title;
}

// Keeps points in reading order; two that lead to the same paragraph make
// one unit ("Part One, Chapter 1").
void add_unit(std::vector<Unit>& units, std::size_t paragraph, const std::u32string& title) {
  if (!units.empty() && paragraph < units.back().paragraph) return;
  if (!units.empty() && paragraph == units.back().paragraph) {
    const std::u32string joined = units.back().title + U", " + title;
    if (units.back().title.empty()) {
      units.back().title = title;
    } else if (joined.size() <= ChapterTitleCharsMax) {
      units.back().title = joined;
    }
    return;
  }
  units.push_back(Unit{paragraph, title});
}

// The shallowest depth (of the table, or of the headings) that gives 16
// units, or every depth when none does.
template <typename DepthOf>
int chosen_depth(std::size_t count, int deepest, DepthOf depth_of) {
  for (int d = 1; d < deepest; ++d) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) n += depth_of(i) <= d ? 1 : 0;
    if (n >= ChaptersWanted) return d;
  }
  return deepest;
}

std::vector<Unit> navigation_units(const EpubFlow& flow, const std::vector<NavigationPoint>& points) {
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
  std::vector<Unit> units;
  for (const auto& [paragraph, p] : placed) {
    if (p->depth <= depth) add_unit(units, paragraph, p->title);
  }
  return units;
}

std::vector<Unit> heading_units(const EpubFlow& flow) {
  std::vector<std::size_t> headings;
  for (std::size_t i = 0; i < flow.paragraphs.size(); ++i) {
    if (flow.paragraphs[i].headingLevel > 0) headings.push_back(i);
  }
  const int depth = chosen_depth(headings.size(), 6,
                                 [&](std::size_t i) { return flow.paragraphs[headings[i]].headingLevel; });
  std::vector<Unit> units;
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

std::vector<Unit> find_units(const EpubFlow& flow, const std::vector<NavigationPoint>& points) {
  std::vector<Unit> units = navigation_units(flow, points);
  if (units.size() < 2) units = heading_units(flow);
  if (units.empty() || units.front().paragraph != 0) {
    // The front matter: titled by its first heading, if it has one.
    const std::size_t end = units.empty() ? flow.paragraphs.size() : units.front().paragraph;
    std::u32string title;
    for (std::size_t i = 0; i < end && title.empty(); ++i) title = flow.paragraphs[i].headingTitle;
    units.insert(units.begin(), Unit{0, title});
  }
  return units;
}

std::u32string chapter_title(const std::vector<Unit>& units, std::size_t from, std::size_t to) {
  std::vector<const std::u32string*> titles;
  for (const Unit& u : units) {
    if (u.paragraph >= from && u.paragraph < to && !u.title.empty()) titles.push_back(&u.title);
  }
  if (titles.empty()) return {};
  if (titles.size() == 1) return without_dollar(shorten_at_word(*titles.front(), ChapterTitleCharsMax));
  return without_dollar(range_title(*titles.front(), *titles.back(), ChapterTitleCharsMax));
}

void assemble(const EpubFlow& flow, const std::vector<Unit>& units, const Grouping& grouping,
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
    const std::size_t skip = p.opensWithBlank() && (sectionStart || afterHeading) ? 1 : 0;
    blocks.insert(blocks.end(), p.blocks.begin() + static_cast<std::ptrdiff_t>(skip), p.blocks.end());
  }
  emit_sections(blocks, book);
}

void take_metadata(const EpubPackage& package, const PlainOptions& options, BookSource& book) {
  book.title = fit_line(package.title, TitleLineChars, "the title", book.warnings);
  book.author = fit_author(package.author, book.warnings);
  for (std::size_t i = 0; i + 4 <= package.date.size(); ++i) {
    const std::u32string_view four = std::u32string_view(package.date).substr(i, 4);
    if (four.find_first_not_of(U"0123456789") == std::u32string_view::npos) {
      book.years = four;
      break;
    }
  }
  book.copyright = package.rights.size() <= CopyrightLineCharsMax ? package.rights : std::u32string();
  if (!package.rights.empty() && book.copyright.empty())
    book.warnings.push_back("the rights statement is longer than the reminder's line; it is left out");
  if (options.title)
    book.title = fit_line(from_utf8_lossy(*options.title), TitleLineChars, "the title", book.warnings);
  if (options.author) book.author = fit_author(from_utf8_lossy(*options.author), book.warnings);
  if (options.years) book.years = from_utf8_lossy(*options.years);
  if (options.copyright) book.copyright = from_utf8_lossy(*options.copyright);
}

struct Documents {
  std::vector<XmlDoc> owned;
  std::vector<SpineDocument> spine;
};

bool read_documents(EpubContainer& container, const EpubPackage& package, Documents& documents,
                    StyleSheets& styles, BookSource& book, std::string& error) {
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
      book.warnings.push_back(item.path + " is not well-formed XML (" + fallback + "); read as HTML");
    // Style sheets inside the document's head.
    const xmlNode* head = child_element(xmlDocGetRootElement(doc.get()), "head");
    for (const xmlNode* n = head ? head->children : nullptr; n != nullptr; n = n->next) {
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

bool parse_epub_book(std::string_view epub, const PlainOptions& options, std::string_view helpText,
                     BookSource& book, EpubCover& cover, std::string& error) {
  EpubContainer container;
  if (!container.open(epub, error)) return false;
  EpubPackage package;
  if (!read_package(container, package, book.warnings, error)) return false;
  StyleSheets styles;
  Documents documents;
  if (!read_documents(container, package, documents, styles, book, error)) return false;
  if (!may_fit_one_book(text_estimate(documents.spine), error)) return false;
  const NoteIndex notes = find_notes(documents.spine);
  if (notes.unreferenced > 0) {
    book.warnings.push_back(std::to_string(notes.unreferenced) +
                            " notes that no link in the text refers to were left out");
  }
  bool anyLinear = false;
  for (const SpineDocument& d : documents.spine) anyLinear = anyLinear || d.linear;
  EpubFlow flow;
  for (const SpineDocument& d : documents.spine) {
    if (d.linear || !anyLinear) add_document_flow(d, notes, styles, flow);
  }
  take_metadata(package, options, book);
  std::string helpError;
  if (!parse_markup_section(helpText, book, helpError)) {
    error = "help section: " + helpError;
    return false;
  }
  const std::vector<Unit> units = find_units(flow, package.navigation);
  GroupingInput input;
  for (const FlowParagraph& p : flow.paragraphs) input.paragraphLength.push_back(p.length);
  for (const Unit& u : units) input.unitStart.push_back(u.paragraph);
  Grouping grouping;
  if (!group_chapters(input, grouping, error)) return false;
  assemble(flow, units, grouping, book);
  cover.path = package.coverPath;
  if (!cover.path.empty() && !container.read(cover.path, cover.bytes, error)) {
    book.warnings.push_back("the cover image is left out: " + error);
    cover = EpubCover{};
    error.clear();
  }
  return true;
}

}  // namespace folian::make
