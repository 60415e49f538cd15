/*
 * Turns a parsed book into the reader's files and splits a text that is too large into volumes.
 * compile_book is the shared core: it checks the book's shape, loads fonts, replaces characters
 * that cannot be shown, and plans the vocabulary under more and more folding. It then encodes the
 * streams and the font patch and checks the size limits. compile_source, compile_plain and
 * compile_epub parse their input into a BookSource and hand it to compile_book. The volume
 * functions pick cut points with volume_cuts, compile each part, and raise the volume count
 * whenever a part comes back too large.
 */
#include "compiler.h"

#include <algorithm>

#include "book_tokens.h"
#include "character_map.h"
#include "compile_steps.h"
#include "epub_parser.h"
#include "fitted_picture.h"
#include "folian_limits.h"
#include "heading_finder.h"
#include "help_check.h"
#include "markup_parser.h"
#include "picture_encoder.h"
#include "psf_font.h"
#include "size_estimate.h"
#include "spelling_coder.h"
#include "title_fit.h"
#include "token_stream_writer.h"
#include "transliteration.h"
#include "utf8.h"

namespace folian::make {

namespace {

struct Fonts {
  PsfFont display, unicode;
};

// Empty option paths fall back to the built-in defaults. Each fallback font that can be read only
// fills glyphs the Unicode font lacks; one that cannot be read is skipped, and its message is
// thrown away.
bool load_fonts(const CompileOptions& options, Fonts& fonts, std::string& error) {
  const std::string display = options.displayFontPath.empty() ? DisplayFontPath : options.displayFontPath;
  const std::string unicode = options.unicodeFontPath.empty() ? UnicodeFontPath : options.unicodeFontPath;
  if (!read_psf_font(display, fonts.display, error) || !read_psf_font(unicode, fonts.unicode, error))
    return false;
  for (const char* path : FallbackFontPaths) {
    PsfFont fallback;
    std::string missing;
    if (read_psf_font(path, fallback, missing)) merge_missing_glyphs(fonts.unicode, fallback);
  }
  // patch_glyphs indexes the display font by any code up to 0xFF, 0xC4 included, so a shorter font
  // is refused here.
  if (fonts.display.glyphs.size() < 256) {
    error = display + ": the display font needs 256 glyphs";
    return false;
  }
  return true;
}

// Whatever the limits of the book, its text is held once: the book is the
// compile's own, its characters are replaced in place, and its pieces are let
// go as soon as the tokens are planned.
CompileResult compile_book(BookSource book, std::size_t sourceBytes, const CompileOptions& options) {
  CompileResult result;
  result.warnings = book.warnings;
  result.chapters = book.chapters;
  std::string& error = result.error;
  if (!check_book_shape(book, error)) return result;
  Fonts fonts;
  if (!load_fonts(options, fonts, error)) return result;
  // Characters the font cannot show are written in other letters.
  {
    // This map is only a probe. With the unplaced list it never fails for lack of slots, and what
    // it lists is rewritten in the book before the real maps are built.
    CharacterMap probe;
    std::vector<CharacterUse> unplaced;
    if (!build_character_map(book, fonts.unicode, probe, error, true, &unplaced)) return result;
    if (!unplaced.empty()) result.warnings.push_back(replace_characters(book, unplaced));
  }
  // A book over the entry limit is tried again with words folded harder onto
  // one spelling, and then with the apostrophe as a sign of its own.
  CharacterMap map;
  VocabularyPlan plan;
  bool planned = false;
  // Each try rebuilds the map, because the apostrophe's slot kind changes which words are cut. The
  // inner loop keeps the cut tokens and copies them for each weight.
  for (const bool apostropheInWords : {true, false}) {
    if (!build_character_map(book, fonts.unicode, map, error, apostropheInWords)) return result;
    SpellingStore spellings;
    std::vector<SectionTokens> cut;
    if (!cut_tokens(book, map, spellings, cut, error)) return result;
    for (const double entryWeight : {1.0, 64.0, 4096.0}) {
      std::vector<SectionTokens> sections = cut;
      choose_cases(spellings, sections, entryWeight);
      if (entryWeight > 1) split_rare_punctuation(spellings, sections);
      // Only the message of the last failed plan remains, and tooLarge stays set unless a plan
      // succeeds.
      error.clear();
      result.tooLarge = true;
      if (plan_vocabulary(spellings, sections, plan, error)) {
        result.tooLarge = false;
        planned = true;
        break;
      }
      // Folding words harder saves a few entries, never a sixth of the book.
      if (plan.entryCount > VocabularyEntriesMax + VocabularyEntriesMax / 6) break;
    }
    if (planned || plan.entryCount > VocabularyEntriesMax + VocabularyEntriesMax / 6) break;
  }
  if (!planned) return result;
  // Swapping with an empty vector frees the pieces' memory, which clear alone would keep.
  for (SectionSource& section : book.sections) std::vector<Piece>().swap(section.pieces);
  const SpellingStreams streams = encode_spellings(plan);
  const TokenStreamImage tokens = write_token_stream(plan);
  const std::vector<std::uint8_t> record = encode_font_patch(patch_glyphs(map, fonts.display, fonts.unicode));
  CompiledBook& out = result.book;
  out.stats = measure(plan, streams, tokens, record, map, sourceBytes);
  if (!check_limits(out.stats, error)) {
    result.tooLarge = true;
    return result;
  }
  out.dco = assemble_vocabulary_file(record, plan, streams, tokens);
  out.tco = tokens.bytes;
  // measure ran before the file was assembled, so the file's size is filled in afterwards.
  out.stats.vocabularyFileBytes = out.dco.size();
  if (!check_help_page(out.dco, out.tco, error)) return result;
  if (!make_book_info(book, map, out.info, out.bki, error)) return result;
  result.ok = true;
  return result;
}

}  // namespace

CompileResult compile_source(std::string_view utf8, const CompileOptions& options) {
  BookSource book;
  CompileResult result;
  const std::string help = options.helpText ? *options.helpText : std::string(standard_help_text());
  if (!parse_markup_book(utf8, options.baseDir, help, book, result.error)) return result;
  // The picture name is copied before the book is moved into compile_book.
  const std::u32string picture = book.picture;
  result = compile_book(std::move(book), utf8.size(), options);
  // A "Picture:" line in the source is used ahead of --picture.
  if (result.ok && !picture.empty()) {
    result.ok = compile_picture(options.baseDir / to_utf8(picture), result.book.pco, result.error);
  } else if (result.ok && !options.picturePath.empty()) {
    result.ok = compile_picture(options.picturePath, result.book.pco, result.error);
  }
  return result;
}

CompileResult compile_plain(std::string_view utf8, const PlainOptions& plain, const CompileOptions& options) {
  BookSource book;
  CompileResult result;
  // A quick size estimate refuses a text that is plainly too large before it is parsed.
  if (!may_fit_one_book(estimate_size(utf8), result.error)) {
    result.tooLarge = true;
    return result;
  }
  const std::string help = options.helpText ? *options.helpText : std::string(standard_help_text());
  if (!parse_plain_book(utf8, plain, help, book, result.error)) return result;
  result = compile_book(std::move(book), utf8.size(), options);
  // The hint about --volumes is added only once, even when the error already came from a nested
  // step.
  if (result.tooLarge && result.error.find("--volumes") == std::string::npos)
    result.error += "; --volumes splits the text into books that fit";
  if (result.ok && !options.picturePath.empty()) {
    result.ok = compile_picture(options.picturePath, result.book.pco, result.error);
  }
  return result;
}

namespace {

// Cuts at the candidates nearest the even shares of the text; empty when
// there are too few candidates for `volumes` parts.
std::vector<std::size_t> volume_cuts(const std::vector<std::size_t>& candidates, std::size_t volumes,
                                     std::size_t length) {
  // Each target is the k-th even share of the length. The search starts past the previous cut and
  // stops at candidates.size() - (volumes - k), so every later cut still has a candidate. For
  // example, candidates {0, 40, 90, 120}, two volumes and a length of 200 give a target of 100; 90
  // is nearest, so the result is {0, 90, 200}.
  std::vector<std::size_t> cuts{0};
  std::size_t next = 0;
  for (std::size_t k = 1; k < volumes; ++k) {
    const std::size_t target = length * k / volumes;
    while (next < candidates.size() && candidates[next] <= cuts.back()) ++next;
    if (next + (volumes - k) > candidates.size()) return {};
    std::size_t best = next;
    const std::size_t last = candidates.size() - (volumes - k);
    for (std::size_t i = next; i <= last; ++i) {
      const auto distance = [&](std::size_t j) {
        return candidates[j] > target ? candidates[j] - target : target - candidates[j];
      };
      if (distance(i) < distance(best)) best = i;
      // The candidates ascend, so the first one past the target is the last that can be nearer.
      if (candidates[i] > target) break;
    }
    cuts.push_back(candidates[best]);
    next = best + 1;
  }
  cuts.push_back(length);
  return cuts;
}

std::u32string volume_title(std::u32string_view title, std::size_t k, std::size_t n) {
  const std::u32string suffix = from_utf8_lossy(", Volume " + std::to_string(k) + " of " + std::to_string(n));
  // The title is shortened at a word so that the title plus a suffix such as ", Volume 2 of 5"
  // fits TitleLineChars.
  return shorten_at_word(title, TitleLineChars - suffix.size()) + suffix;
}

}  // namespace

VolumesResult compile_volumes(std::string_view utf8, const PlainOptions& plain,
                              const CompileOptions& options) {
  VolumesResult out;
  PlainOutline outline;
  if (!outline_plain(utf8, plain, outline, out.error)) return out;
  const std::size_t length = outline.body.size();
  // The volume count starts at the estimate's least count, never below 1, and grows by one each
  // time a part is too large.
  const std::size_t least = std::max<std::size_t>(1, least_volumes(estimate_size(outline.body)));
  for (std::size_t n = least; n <= VolumesMax; ++n) {
    const bool byChapter = outline.chapterOffsets.size() >= n;
    std::vector<std::size_t> cuts =
        volume_cuts(byChapter ? outline.chapterOffsets : outline.paragraphOffsets, n, length);
    if (cuts.empty()) break;
    out.volumes.clear();
    out.warnings.clear();
    bool tooLarge = false;
    for (std::size_t k = 1; k <= n; ++k) {
      PlainOptions part = plain;
      part.title = to_utf8(n == 1 ? outline.title : volume_title(outline.title, k, n));
      part.author = to_utf8(outline.author);
      part.years = to_utf8(outline.years);
      part.copyright = to_utf8(outline.copyright);
      const std::string_view before = outline.body.substr(0, cuts[k - 1]);
      // Counting the newlines before the cut makes each volume's error positions refer to lines of
      // the whole text.
      part.firstLine =
          outline.bodyFirstLine + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
      CompileResult volume =
          compile_plain(outline.body.substr(cuts[k - 1], cuts[k] - cuts[k - 1]), part, options);
      // Warnings are gathered once each across all volumes of this try, in the order they first
      // appear.
      for (const std::string& w : volume.warnings) {
        if (std::find(out.warnings.begin(), out.warnings.end(), w) == out.warnings.end())
          out.warnings.push_back(w);
      }
      // A part over a limit means more, smaller volumes are tried. Any other failure ends the
      // whole run.
      if (!volume.ok && volume.tooLarge) {
        tooLarge = true;
        break;
      }
      if (!volume.ok) {
        out.error = "volume " + std::to_string(k) + " of " + std::to_string(n) + ": " + volume.error;
        return out;
      }
      out.volumes.push_back(std::move(volume));
    }
    if (!tooLarge) {
      out.ok = true;
      return out;
    }
  }
  out.volumes.clear();
  out.error =
      "the text cannot be cut into at most " + std::to_string(VolumesMax) + " volumes that each fit a book";
  return out;
}

namespace {

// A compiled book gets the picture: --picture, or else the EPUB's cover.
void add_picture(const EpubCover& cover, const CompileOptions& options, CompileResult& result) {
  // A --picture that fails makes the result fail. A cover that fails only drops the picture, with
  // a warning.
  if (!options.picturePath.empty()) {
    result.ok = compile_picture(options.picturePath, result.book.pco, result.error);
  } else if (!cover.bytes.empty()) {
    std::string why;
    if (!compile_fitted_picture(cover.bytes, result.book.pco, why)) {
      result.book.pco.clear();
      result.warnings.push_back("the cover " + cover.path + " is left out: " + why);
    }
  }
}

// Where each paragraph of the EPUB's text begins, in characters.
std::vector<std::size_t> paragraph_offsets(const EpubFlow& flow) {
  // Each paragraph takes its length plus one for the break that follows it. The final entry is the
  // total length, so lengths 3 and 5 give {0, 4, 10}.
  std::vector<std::size_t> at;
  std::size_t offset = 0;
  for (const FlowParagraph& p : flow.paragraphs) {
    at.push_back(offset);
    offset += p.length + 1;
  }
  at.push_back(offset);
  return at;
}

}  // namespace

CompileResult compile_epub(std::string_view epub, const PlainOptions& plain, const CompileOptions& options) {
  CompileResult result;
  EpubText text;
  if (!read_epub_text(epub, plain, text, result.error)) return result;
  if (!may_fit_one_book(text.estimate, result.error)) {
    result.warnings = text.warnings;
    result.tooLarge = true;
    return result;
  }
  BookSource book;
  const std::string help = options.helpText ? *options.helpText : std::string(standard_help_text());
  if (!make_epub_book(text, 0, text.flow.paragraphs.size(), help, book, result.error)) return result;
  // Clearing the flow frees the text, which the book now holds, while the cover stays for
  // add_picture.
  text.flow = EpubFlow{};  // the book has the text now; only the cover is still wanted
  result = compile_book(std::move(book), epub.size(), options);
  if (result.tooLarge && result.error.find("--volumes") == std::string::npos)
    result.error += "; --volumes splits the book into books that fit";
  if (result.ok) add_picture(text.cover, options, result);
  return result;
}

VolumesResult compile_epub_volumes(std::string_view epub, const PlainOptions& plain,
                                   const CompileOptions& options) {
  VolumesResult out;
  EpubText text;
  if (!read_epub_text(epub, plain, text, out.error)) return out;
  const std::string help = options.helpText ? *options.helpText : std::string(standard_help_text());
  const std::vector<std::size_t> at = paragraph_offsets(text.flow);
  const std::size_t paragraphs = text.flow.paragraphs.size(), length = at.back();
  std::vector<std::size_t> unitOffsets;
  for (const EpubUnit& u : text.units) unitOffsets.push_back(at[u.paragraph]);
  // Every offset but the last, which is the total length and never a cut to choose.
  const std::vector<std::size_t> paragraphOffsets(at.begin(), at.end() - 1);
  // Turns a cut's character offset back into a paragraph index. A cut at the total length lands on
  // index `paragraphs`.
  const auto paragraph_at = [&](std::size_t offset) {
    return static_cast<std::size_t>(std::lower_bound(at.begin(), at.end(), offset) - at.begin());
  };
  const std::size_t least = std::max<std::size_t>(1, least_volumes(text.estimate));
  for (std::size_t n = least; n <= VolumesMax; ++n) {
    const bool byChapter = unitOffsets.size() >= n;
    const std::vector<std::size_t> cuts = volume_cuts(byChapter ? unitOffsets : paragraphOffsets, n, length);
    if (cuts.empty()) break;
    out.volumes.clear();
    // Each try starts again from the EPUB's own warnings, so none are left over from a failed
    // count.
    out.warnings = text.warnings;
    bool tooLarge = false;
    for (std::size_t k = 1; k <= n; ++k) {
      BookSource book;
      const std::size_t from = paragraph_at(cuts[k - 1]), to = std::min(paragraphs, paragraph_at(cuts[k]));
      CompileResult volume;
      if (make_epub_book(text, from, to, help, book, volume.error)) {
        if (n > 1) {
          // For a split book, the warnings from making the book are dropped, and only those from
          // fitting the volume title remain.
          book.warnings.clear();
          book.title =
              fit_title_line(volume_title(text.fullTitle, k, n), TitleLineChars, "the title", book.warnings);
        }
        // Each volume is credited with an equal share of the EPUB's size for the source-size
        // statistic.
        volume = compile_book(std::move(book), epub.size() / n, options);
        if (volume.ok) add_picture(text.cover, options, volume);
      }
      for (const std::string& w : volume.warnings) {
        if (std::find(out.warnings.begin(), out.warnings.end(), w) == out.warnings.end())
          out.warnings.push_back(w);
      }
      if (!volume.ok && volume.tooLarge) {
        tooLarge = true;
        break;
      }
      if (!volume.ok) {
        out.error = "volume " + std::to_string(k) + " of " + std::to_string(n) + ": " + volume.error;
        return out;
      }
      out.volumes.push_back(std::move(volume));
    }
    if (!tooLarge) {
      out.ok = true;
      return out;
    }
  }
  out.volumes.clear();
  out.error =
      "the EPUB cannot be cut into at most " + std::to_string(VolumesMax) + " volumes that each fit a book";
  return out;
}

}  // namespace folian::make
