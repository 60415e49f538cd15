#include "compiler.h"

#include "book_tokens.h"
#include "character_map.h"
#include "compile_steps.h"
#include "epub_parser.h"
#include "fitted_picture.h"
#include "folian_limits.h"
#include "help_check.h"
#include "markup_parser.h"
#include "picture_encoder.h"
#include "psf_font.h"
#include "size_estimate.h"
#include "spelling_coder.h"
#include "token_stream_writer.h"
#include "utf8.h"

namespace folian::make {

namespace {

struct Fonts {
  PsfFont display, unicode;
};

bool load_fonts(const CompileOptions& options, Fonts& fonts, std::string& error) {
  const std::string display = options.displayFontPath.empty() ? DisplayFontPath : options.displayFontPath;
  const std::string unicode = options.unicodeFontPath.empty() ? UnicodeFontPath : options.unicodeFontPath;
  if (!read_psf_font(display, fonts.display, error) || !read_psf_font(unicode, fonts.unicode, error))
    return false;
  if (fonts.display.glyphs.size() < 256) {
    error = display + ": the display font needs 256 glyphs";
    return false;
  }
  return true;
}

CompileResult compile_book(const BookSource& book, std::size_t sourceBytes, const CompileOptions& options) {
  CompileResult result;
  result.warnings = book.warnings;
  result.chapters = book.chapters;
  std::string& error = result.error;
  if (!check_book_shape(book, error)) return result;
  Fonts fonts;
  if (!load_fonts(options, fonts, error)) return result;
  // A book over the entry limit is tried again with words folded harder onto
  // one spelling, and then with the apostrophe as a sign of its own.
  CharacterMap map;
  VocabularyPlan plan;
  bool planned = false;
  for (const bool apostropheInWords : {true, false}) {
    if (!build_character_map(book, fonts.unicode, map, error, apostropheInWords)) return result;
    std::vector<SectionTokens> cut;
    if (!cut_tokens(book, map, cut, error)) return result;
    for (const double entryWeight : {1.0, 64.0, 4096.0}) {
      std::vector<SectionTokens> sections = cut;
      choose_cases(sections, entryWeight);
      if (entryWeight > 1) split_rare_punctuation(sections);
      error.clear();
      if (plan_vocabulary(sections, plan, error)) {
        planned = true;
        break;
      }
      // Folding words harder saves a few entries, never a sixth of the book.
      if (plan.entryCount > VocabularyEntriesMax + VocabularyEntriesMax / 6) break;
    }
    if (planned || plan.entryCount > VocabularyEntriesMax + VocabularyEntriesMax / 6) break;
  }
  if (!planned) return result;
  const SpellingStreams streams = encode_spellings(plan);
  const TokenStreamImage tokens = write_token_stream(plan);
  const std::vector<std::uint8_t> record = encode_font_patch(patch_glyphs(map, fonts.display, fonts.unicode));
  CompiledBook& out = result.book;
  out.stats = measure(plan, streams, tokens, record, map, sourceBytes);
  if (!check_limits(out.stats, error)) return result;
  out.dco = assemble_vocabulary_file(record, plan, streams, tokens);
  out.tco = tokens.bytes;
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
  result = compile_book(book, utf8.size(), options);
  if (result.ok && !book.picture.empty()) {
    result.ok = compile_picture(options.baseDir / to_utf8(book.picture), result.book.pco, result.error);
  } else if (result.ok && !options.picturePath.empty()) {
    result.ok = compile_picture(options.picturePath, result.book.pco, result.error);
  }
  return result;
}

CompileResult compile_plain(std::string_view utf8, const PlainOptions& plain, const CompileOptions& options) {
  BookSource book;
  CompileResult result;
  if (!may_fit_one_book(estimate_size(utf8), result.error)) return result;
  const std::string help = options.helpText ? *options.helpText : std::string(standard_help_text());
  if (!parse_plain_book(utf8, plain, help, book, result.error)) return result;
  result = compile_book(book, utf8.size(), options);
  if (result.ok && !options.picturePath.empty()) {
    result.ok = compile_picture(options.picturePath, result.book.pco, result.error);
  }
  return result;
}

CompileResult compile_epub(std::string_view epub, const PlainOptions& plain, const CompileOptions& options) {
  BookSource book;
  EpubCover cover;
  CompileResult result;
  const std::string help = options.helpText ? *options.helpText : std::string(standard_help_text());
  if (!parse_epub_book(epub, plain, help, book, cover, result.error)) return result;
  result = compile_book(book, epub.size(), options);
  if (!result.ok) return result;
  if (!options.picturePath.empty()) {
    result.ok = compile_picture(options.picturePath, result.book.pco, result.error);
  } else if (!cover.bytes.empty()) {
    std::string why;
    if (!compile_fitted_picture(cover.bytes, result.book.pco, why)) {
      result.book.pco.clear();
      result.warnings.push_back("the cover " + cover.path + " is left out: " + why);
    }
  }
  return result;
}

}  // namespace folian::make
