/*
 * Finds chapter headings in a text's paragraphs by their form: a keyword with a number, a numeral
 * alone or with a title, a line in capitals after two blank lines, a two-line heading, a run of
 * short capital paragraphs, or a line that matches an entry of the text's own contents.
 * find_headings either takes each paragraph whose first line matches a given regex, or it locates
 * the contents with find_contents, skips them, asks heading_at about each other paragraph and then
 * lets choose_chapter_level decide which headings start chapters. The letter and case tests cover
 * only the ASCII, Latin-1, Greek and Cyrillic ranges written here. range_title and shorten_at_word
 * build short titles from heading texts.
 */
#include "heading_finder.h"

#include <algorithm>
#include <array>

#include "text_spaces.h"
#include "utf8.h"

namespace folian::make {

namespace {

using Words = std::vector<std::u32string_view>;

bool is_upper(char32_t c) {
  // Capitals: ASCII, Latin-1 without the multiplication sign, Greek 0x391–0x3A9 and Cyrillic
  // 0x400–0x42F.
  return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9) ||
         (c >= 0x400 && c <= 0x42F);
}
bool is_lower(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9) ||
         (c >= 0x430 && c <= 0x45F);
}
bool is_letter(char32_t c) {
  // Latin Extended letters 0x100–0x24F count as letters but are neither upper nor lower, so they
  // never pass a case test.
  return is_upper(c) || is_lower(c) || (c >= 0x100 && c <= 0x24F);
}
// Folds ASCII, Latin-1 and Cyrillic 0x410–0x42F only, so "ГЛАВА" becomes "глава" and matches
// Keywords, while Greek capitals keep their case.
char32_t fold(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

// The text without the marks of plain-text emphasis (_word_, *word*) and
// with runs of spaces made one.
std::u32string plain_of(std::u32string_view line) {
  // Example: "  _CHAPTER_   IV. " gives "CHAPTER IV.".
  std::u32string out;
  for (char32_t c : trim(line)) {
    if (c == U'_' || c == U'*') continue;
    if (is_space(c)) c = U' ';
    if (c == U' ' && (out.empty() || out.back() == U' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == U' ') out.pop_back();
  return out;
}

// The words are views into `s`, which must outlive them.
Words words_of(std::u32string_view s) {
  Words words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The word folded to small letters without the punctuation that follows a
// label ("IV." "One:").
std::u32string key_of(std::u32string_view word) {
  // Trailing marks go first, then opening brackets: "(IV.)" loses ")" and "." and then "(", giving
  // "iv".
  while (!word.empty() && std::u32string_view(U".:,;)").find(word.back()) != std::u32string_view::npos)
    word.remove_suffix(1);
  while (!word.empty() && word.front() == U'(') word.remove_prefix(1);
  std::u32string out;
  for (const char32_t c : word) out.push_back(fold(c));
  return out;
}

template <std::size_t N>
bool listed(const std::array<std::u32string_view, N>& list, std::u32string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// Words that name a division of a book, in the major European languages.
constexpr std::array<std::u32string_view, 52> Keywords = {
    U"chapter", U"book",     U"part",     U"canto",  U"letter", U"song",      U"psalm",     U"stave",
    U"volume",  U"act",      U"scene",    U"story",  U"sonnet", U"adventure", U"lecture",   U"section",
    U"kapitel", U"buch",     U"teil",     U"brief",  U"gesang", U"lied",      U"abschnitt", U"akt",
    U"szene",   U"chapitre", U"livre",    U"partie", U"lettre", U"chant",     U"acte",      U"scène",
    U"tome",    U"capítulo", U"capitulo", U"libro",  U"parte",  U"carta",     U"acto",      U"escena",
    U"tomo",    U"capitolo", U"lettera",  U"atto",   U"scena",  U"livro",     U"hoofdstuk", U"boek",
    U"deel",    U"глава",    U"книга",    U"часть"};

// Keywords whose plural adds an "s" in a range title.
constexpr std::array<std::u32string_view, 14> EnglishKeywords = {
    U"chapter", U"book",   U"part", U"canto", U"letter", U"song",    U"psalm",
    U"stave",   U"volume", U"act",  U"scene", U"sonnet", U"lecture", U"section"};

constexpr std::array<std::u32string_view, 88> NumberWords = {
    U"one",       U"two",      U"three",     U"four",      U"five",      U"six",      U"seven",   U"eight",
    U"nine",      U"ten",      U"eleven",    U"twelve",    U"thirteen",  U"fourteen", U"fifteen", U"sixteen",
    U"seventeen", U"eighteen", U"nineteen",  U"twenty",    U"thirty",    U"forty",    U"fifty",   U"first",
    U"second",    U"third",    U"fourth",    U"fifth",     U"sixth",     U"seventh",  U"eighth",  U"ninth",
    U"tenth",     U"eleventh", U"twelfth",   U"last",      U"final",     U"erste",    U"erstes",  U"erster",
    U"zweite",    U"zweites",  U"zweiter",   U"dritte",    U"drittes",   U"dritter",  U"vierte",  U"viertes",
    U"fünfte",    U"fünftes",  U"sechste",   U"sechstes",  U"letzte",    U"letztes",  U"premier", U"première",
    U"deuxième",  U"seconde",  U"troisième", U"quatrième", U"cinquième", U"sixième",  U"dernier", U"dernière",
    U"primero",   U"primera",  U"segundo",   U"segunda",   U"tercero",   U"tercera",  U"cuarto",  U"cuarta",
    U"quinto",    U"quinta",   U"último",    U"primo",     U"prima",     U"secondo",  U"terzo",   U"terza",
    U"quarto",    U"ultimo",   U"eins",      U"zwei",      U"drei",      U"un",       U"deux",    U"uno"};

// Headings that stand alone as one word.
constexpr std::array<std::u32string_view, 22> SingleWordHeadings = {
    U"preface",    U"introduction", U"prologue",   U"epilogue", U"conclusion", U"appendix",
    U"foreword",   U"afterword",    U"postscript", U"vorwort",  U"einleitung", U"nachwort",
    U"préface",    U"avant-propos", U"épilogue",   U"prólogo",  U"epílogo",    U"introducción",
    U"prefazione", U"introduzione", U"prologo",    U"epilogo"};

constexpr std::array<std::u32string_view, 10> ContentsWords = {
    U"contents",           U"table of contents",  U"inhalt", U"inhaltsverzeichnis",
    U"table des matières", U"table des matieres", U"índice", U"indice",
    U"sommaire",           U"содержание"};

constexpr std::array<std::u32string_view, 8> Articles = {U"the", U"der", U"die", U"das",
                                                         U"le",  U"la",  U"el",  U"il"};

int roman_value(std::u32string_view s) {
  if (s.empty() || s.size() > 9) return 0;
  int total = 0, previous = 0;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    int v = 0;
    switch (*it) {
      case U'I':
      case U'i':
        v = 1;
        break;
      case U'V':
      case U'v':
        v = 5;
        break;
      case U'X':
      case U'x':
        v = 10;
        break;
      case U'L':
      case U'l':
        v = 50;
        break;
      case U'C':
      case U'c':
        v = 100;
        break;
      case U'D':
      case U'd':
        v = 500;
        break;
      case U'M':
      case U'm':
        v = 1000;
        break;
      default:
        return 0;
    }
    total += v < previous ? -v : v;
    previous = std::max(previous, v);
  }
  return total > 0 ? total : 0;
}

// The value of a numeral label ("XII.", "12", "iv:"), 0 when the word is none.
// Small Roman numerals count only in a label after a keyword.
int numeral_value(std::u32string_view word, bool smallRoman) {
  while (!word.empty() && (word.back() == U'.' || word.back() == U':' || word.back() == U')'))
    word.remove_suffix(1);
  if (word.empty()) return 0;
  // At most three digits, so stoi cannot overflow and a year such as "1859" is no label; "0" gives
  // 0 and is no label either.
  if (std::all_of(word.begin(), word.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; }))
    return word.size() <= 3 ? std::stoi(to_utf8(word)) : 0;
  const bool upper = std::all_of(word.begin(), word.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; });
  // Words of lowercase Roman letters such as "mix" or "did" would have a value, so they count only
  // when `smallRoman` is set, as after a keyword ("Chapter iv").
  return upper || smallRoman ? roman_value(word) : 0;
}

bool is_number_word(std::u32string_view word) {
  return numeral_value(word, true) > 0 || listed(NumberWords, key_of(word));
}

// Precondition: `t` is not empty. A line ending in a comma, semicolon, hyphen or em dash runs on
// into a sentence.
bool ends_a_fragment(std::u32string_view t) {
  const char32_t last = t.back();
  return last == U',' || last == U';' || last == U'-' || last == U'\u2014';
}

bool has_lower(const Words& words, std::size_t from) {
  for (std::size_t i = from; i < words.size(); ++i) {
    for (const char32_t c : words[i]) {
      if (is_lower(c)) return true;
    }
  }
  return false;
}

// A title after a numeral: in capitals, or in title case with no clause
// punctuation inside ("12. The Red Room", not "1 Save me, O God; for the").
bool reads_as_title(const Words& words, std::size_t from) {
  // All capitals always reads as a title; otherwise at most eight words, no comma or semicolon
  // before the last word, and no word of four or more characters starting with a small letter, so
  // "of" and "the" may stay small.
  if (!has_lower(words, from)) return true;
  if (words.size() - from > 8) return false;
  for (std::size_t i = from; i < words.size(); ++i) {
    const std::u32string_view w = words[i];
    if (i + 1 < words.size() && (w.back() == U',' || w.back() == U';')) return false;
    if (w.size() >= 4 && is_letter(w[0]) && !is_upper(w[0])) return false;
  }
  return true;
}

bool keyword_heading(const Words& words) {
  std::size_t i = 0;
  // An article is skipped only before two more words, so "The" alone with a keyword is no heading.
  // The capital test applies to the first word, article or not.
  if (words.size() >= 3 && listed(Articles, key_of(words[0]))) i = 1;
  if (words.size() < i + 2 || !is_upper(words[0][0])) return false;
  // "Chapter IV", "Livre premier", "Book the First"
  if (listed(Keywords, key_of(words[i]))) {
    if (is_number_word(words[i + 1])) return true;
    // "Book the First": the keyword, then "the", then a number word.
    return words.size() >= i + 3 && key_of(words[i + 1]) == U"the" && is_number_word(words[i + 2]);
  }
  // "THE SECOND BOOK", "Erstes Kapitel"
  return listed(NumberWords, key_of(words[i])) && listed(Keywords, key_of(words[i + 1]));
}

bool capitals_heading(std::u32string_view t, int blankLinesBefore) {
  // Example: "THE END" after two blank lines passes; "I." fails with fewer than three capitals.
  // Digits and punctuation are allowed between the letters.
  if (blankLinesBefore < 2 || t.size() > 50 || !is_upper(t[0])) return false;
  int letters = 0;
  for (const char32_t c : t) {
    if (is_lower(c)) return false;
    letters += is_upper(c) ? 1 : 0;
  }
  return letters >= 3;
}

// The order decides the level: "CHAPTER IV" meets the keyword test first, so it is Named and never
// Titled as a line in capitals.
std::optional<HeadingLevel> classify(std::u32string_view line, int blankLinesBefore) {
  const std::u32string plain = plain_of(line);
  const std::u32string_view t = plain;
  if (t.empty() || t.size() > 60 || ends_a_fragment(t)) return std::nullopt;
  const Words words = words_of(t);
  if (keyword_heading(words)) return HeadingLevel::Named;
  if (words.size() == 1 && is_upper(t[0]) && listed(SingleWordHeadings, key_of(words[0])))
    return HeadingLevel::Named;
  // Only digits or capital Roman numerals open a numeral heading here; "iv" does not.
  if (numeral_value(words[0], false) > 0) {
    if (words.size() == 1) return HeadingLevel::Numeral;
    const char32_t after = words[0].back();
    // A numeral with text needs "." or ":" after it, or the rest in capitals, and a title form:
    // "XII. THE COPPER BEECHES" is Titled, "12 The Red Room" is not.
    if ((after == U'.' || after == U':' || !has_lower(words, 1)) && reads_as_title(words, 1))
      return HeadingLevel::Titled;
    // A line that starts with a numeral but fails these tests is not tried as a line in capitals.
    return std::nullopt;
  }
  if (capitals_heading(t, blankLinesBefore)) return HeadingLevel::Titled;
  return std::nullopt;
}

// The letters of a contents entry or a heading, folded, without a leading
// numeral label and without a trailing page number.
std::u32string contents_key(std::u32string_view line) {
  const std::u32string plain = plain_of(line);
  Words words = words_of(plain);
  // Example: "XII. The Copper Beeches 231" drops "XII." and "231" and gives "thecopperbeeches",
  // the same key as the heading "XII. THE COPPER BEECHES". Trailing small Roman page numbers
  // ("vii") go too.
  if (!words.empty() && numeral_value(words[0], false) > 0) words.erase(words.begin());
  while (!words.empty() && numeral_value(words.back(), true) > 0) words.pop_back();
  std::u32string key;
  for (const std::u32string_view w : words) {
    for (const char32_t c : w) {
      if (is_letter(c)) key.push_back(fold(c));
    }
  }
  return key;
}

// [begin, end) are paragraph indices; left at 0 and 0 when no contents is found, so nothing is
// skipped and every paragraph counts as after the contents.
struct Contents {
  std::size_t
      begin = 0,
      end = 0;  // the contents' paragraphs, its title included  // the first paragraph after the contents
  std::vector<std::u32string> entries;
};

Contents find_contents(const std::vector<TextParagraph>& paragraphs) {
  Contents contents;
  // Only the first 200 paragraphs are searched for a one-line title such as "CONTENTS." or "Table
  // of Contents".
  for (std::size_t p = 0; p < paragraphs.size() && p < 200; ++p) {
    if (paragraphs[p].lines.size() != 1 || !listed(ContentsWords, key_of(plain_of(paragraphs[p].lines[0]))))
      continue;
    std::size_t q = p + 1;
    // The 200-entry limit is checked before each paragraph, so one paragraph may push the count
    // past it.
    for (; q < paragraphs.size() && contents.entries.size() < 200; ++q) {
      const TextParagraph& para = paragraphs[q];
      // Running text ends the contents: a long line, or a line wrapped in
      // the middle of a sentence.
      bool entryLines = true;
      for (const std::u32string_view line : para.lines) {
        const std::u32string_view t = trim(line);
        // A line over 50 characters ending in a small letter, comma or semicolon is prose wrapped
        // mid-sentence.
        const bool wrapped = t.size() > 50 && (is_lower(t.back()) || t.back() == U',' || t.back() == U';');
        entryLines = entryLines && t.size() <= 70 && !wrapped;
      }
      if (!entryLines || para.lines.size() > 60) break;
      const std::u32string first = contents_key(para.lines[0]);
      // When a paragraph starts with the first entry's key again, its first heading has been
      // reached.
      if (!contents.entries.empty() && first == contents.entries.front()) break;  // the text begins
      for (const std::u32string_view line : para.lines) {
        std::u32string key = contents_key(line);
        // Keys under three letters, such as bare numerals, are not kept as entries.
        if (key.size() >= 3) contents.entries.push_back(std::move(key));
      }
    }
    // `end` is the first paragraph not taken as part of the contents.
    contents.begin = p;
    contents.end = q;
    return contents;
  }
  return contents;
}

std::u32string join_lines(const std::vector<std::u32string_view>& lines) {
  std::u32string title = plain_of(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::u32string next = plain_of(lines[i]);
    const char32_t last = title.empty() ? U' ' : title.back();
    const Words words = words_of(title);
    const bool label =
        !words.empty() && last != U'.' && last != U':' && numeral_value(words.back(), true) > 0;
    title += label ? U". " : U" ";
    title += next;
  }
  return title;
}

// A heading spread over two short lines of one paragraph: "CHAPTER I." over
// "The Beginning", or "THE" over "SECOND BOOK".
std::optional<Heading> two_line_heading(const TextParagraph& p) {
  if (p.lines.size() != 2) return std::nullopt;
  for (const std::u32string_view line : p.lines) {
    const std::u32string_view t = trim(line);
    if (t.empty() || t.size() > 50 || ends_a_fragment(t)) return std::nullopt;
  }
  const std::u32string joined = join_lines(p.lines);
  // The first line is tested as if after two blank lines, so a capital line such as "CHAPTER I."
  // qualifies.
  const auto first = classify(p.lines[0], 2);
  const auto whole = classify(joined, p.blankBefore);
  // Either the joined text is a heading ("THE" over "SECOND BOOK"), or the first line is one and
  // the second reads as a title. The result keeps the default level Named.
  if (!whole && !(first && reads_as_title(words_of(plain_of(p.lines[1])), 0))) return std::nullopt;
  Heading h;
  h.title = joined;
  h.line = p.firstLine;
  return h;
}

// A run of short capital lines, each a paragraph of its own, that read as one
// heading when joined: "THE / SECOND BOOK / OF / OPTICKS".
std::optional<Heading> spread_heading(const std::vector<TextParagraph>& paragraphs, std::size_t p) {
  const auto short_capitals = [&](std::size_t i) {
    if (paragraphs[i].lines.size() != 1) return false;
    const std::u32string t = plain_of(paragraphs[i].lines[0]);
    // A short capital line: one line of at most 25 characters and three words, with no small
    // letter.
    return !t.empty() && t.size() <= 25 && words_of(t).size() <= 3 &&
           std::none_of(t.begin(), t.end(), is_lower);
  };
  if (paragraphs[p].blankBefore < 2 || !short_capitals(p)) return std::nullopt;
  std::size_t end = p + 1;
  // The run opens after two or more blank lines, each further line follows after exactly one blank
  // line, and the run spans at most six paragraphs.
  while (end < paragraphs.size() && end - p < 6 && paragraphs[end].blankBefore == 1 && short_capitals(end))
    ++end;
  if (end - p < 2) return std::nullopt;
  std::u32string title = plain_of(paragraphs[p].lines[0]);
  for (std::size_t i = p + 1; i < end; ++i) title += U" " + plain_of(paragraphs[i].lines[0]);
  // The joined title must be a keyword heading: "THE SECOND BOOK OF OPTICKS" skips "THE", then
  // finds "SECOND" and "BOOK".
  if (title.size() > 60 || !keyword_heading(words_of(title))) return std::nullopt;
  Heading h;
  h.paragraph = p;
  h.paragraphs = end - p;
  h.title = title;
  h.line = paragraphs[p].firstLine;
  return h;
}

std::optional<Heading> heading_at(const std::vector<TextParagraph>& paragraphs, std::size_t p,
                                  const Contents& contents) {
  const TextParagraph& para = paragraphs[p];
  if (auto spread = spread_heading(paragraphs, p)) return spread;
  // A two-line paragraph is answered here alone and never tested as a single line.
  if (para.lines.size() == 2) {
    auto two = two_line_heading(para);
    if (two) two->paragraph = p;
    return two;
  }
  if (para.lines.size() != 1) return std::nullopt;
  Heading h;
  h.paragraph = p;
  h.line = para.firstLine;
  h.title = plain_of(para.lines[0]);
  const auto level = classify(para.lines[0], para.blankBefore);
  // A line matching a contents entry counts only after the contents and is returned as Named even
  // when its form alone would not pass.
  if (p >= contents.end && !h.title.empty() && h.title.size() <= 60 && !ends_a_fragment(h.title)) {
    const std::u32string key = contents_key(para.lines[0]);
    if (key.size() >= 3 &&
        std::find(contents.entries.begin(), contents.entries.end(), key) != contents.entries.end())
      return h;  // named by the contents
  }
  if (!level) return std::nullopt;
  h.level = *level;
  return h;
}

// The chapters are the headings of the largest level used at least twice;
// bare numerals that start again from one inside titled headings ("I.", "II."
// inside a story) number the parts of a chapter, not the chapters.
void choose_chapter_level(std::vector<Heading>& headings) {
  // Example: Titled, "I", "II", Titled, "I" gives named 0, titled 2 and restarts true, so only the
  // two Titled headings start chapters. With two or more Named, only Named start chapters; with
  // fewer than two Named and Titled together, every heading keeps chapter true.
  std::size_t named = 0, titled = 0;
  std::vector<int> seen;
  bool restarts = false;
  for (const Heading& h : headings) {
    named += h.level == HeadingLevel::Named ? 1 : 0;
    titled += h.level == HeadingLevel::Titled ? 1 : 0;
    if (h.level != HeadingLevel::Numeral) continue;
    // A Numeral heading is always a single word, so words[0] exists.
    const int value = numeral_value(words_of(h.title)[0], false);
    restarts = restarts || std::find(seen.begin(), seen.end(), value) != seen.end();
    seen.push_back(value);
  }
  for (Heading& h : headings) {
    if (named >= 2) {
      h.chapter = h.level == HeadingLevel::Named;
    } else if (named + titled >= 2) {
      h.chapter = h.level != HeadingLevel::Numeral || !restarts;
    }
  }
}

}  // namespace

bool is_keyword_heading(std::u32string_view line) {
  const std::u32string plain = plain_of(line);
  // The same checks as the start of classify, without the numeral and capitals tests.
  return !plain.empty() && plain.size() <= 60 && !ends_a_fragment(plain) && keyword_heading(words_of(plain));
}

bool is_chapter_heading(std::u32string_view line, int blankLinesBefore) {
  return classify(line, blankLinesBefore).has_value();
}

std::vector<Heading> find_headings(const std::vector<TextParagraph>& paragraphs,
                                   const HeadingOptions& options) {
  std::vector<Heading> headings;
  if (options.pattern) {
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
      // Every paragraph is assumed to have a first line; the trimmed line is matched in UTF-8.
      // Headings found this way keep level Named and chapter true.
      const std::string line = to_utf8(trim(paragraphs[p].lines[0]));
      if (!std::regex_search(line, *options.pattern)) continue;
      Heading h;
      h.paragraph = p;
      h.title = plain_of(paragraphs[p].lines[0]);
      h.line = paragraphs[p].firstLine;
      headings.push_back(std::move(h));
    }
    return headings;
  }
  const Contents contents = find_contents(paragraphs);
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    if (p >= contents.begin && p < contents.end) continue;  // the contents and its entries
    if (auto h = heading_at(paragraphs, p, contents)) {
      // Skips the further paragraphs of a spread heading; `paragraphs` is 1 for all others.
      p += h->paragraphs - 1;
      headings.push_back(std::move(*h));
    }
  }
  choose_chapter_level(headings);
  return headings;
}

std::u32string shorten_at_word(std::u32string_view text, std::size_t limit) {
  text = trim(text);
  if (text.size() <= limit) return std::u32string(text);
  std::size_t cut = text.rfind(U' ', limit);
  // Cuts at the last space at or before `limit`, unless there is none or it lies in the first
  // half; then the text is cut hard at `limit`.
  if (cut == std::u32string_view::npos || cut < limit / 2) return std::u32string(text.substr(0, limit));
  Words words = words_of(text.substr(0, cut));
  static constexpr std::array<std::u32string_view, 20> dangling = {
      U"a",  U"an", U"the", U"of", U"and", U"or", U"in",  U"on",  U"to",  U"with",
      U"by", U"at", U"for", U"de", U"la",  U"le", U"der", U"die", U"und", U"et"};
  while (words.size() > 1 && listed(dangling, key_of(words.back()))) words.pop_back();
  std::u32string out;
  for (const std::u32string_view w : words) out += (out.empty() ? U"" : U" ") + std::u32string(w);
  while (!out.empty() &&
         std::u32string_view(U",;:-\u2013\u2014").find(out.back()) != std::u32string_view::npos)
    out.pop_back();
  return out;
}

std::u32string range_title(std::u32string_view first, std::u32string_view last, std::size_t limit) {
  const Words a = words_of(first), b = words_of(last);
  const auto strip = [](std::u32string_view w) {
    while (!w.empty() && (w.back() == U'.' || w.back() == U':')) w.remove_suffix(1);
    return std::u32string(w);
  };
  std::u32string title;
  // Both titles must start with the same keyword followed by a number word: "Letter 1" and "Letter
  // 9" give "Letters 1 – 9".
  if (a.size() >= 2 && b.size() >= 2 && key_of(a[0]) == key_of(b[0]) && listed(Keywords, key_of(a[0])) &&
      is_number_word(a[1]) && is_number_word(b[1])) {
    title = strip(a[0]);
    // Only English keywords get a plural, and in capitals when the first title has no small
    // letter: "CHAPTERS I – IX". "Kapitel" stays as it is.
    if (listed(EnglishKeywords, key_of(a[0]))) title += has_lower(a, 0) ? U"s" : U"S";
    title += U" " + strip(a[1]) + U" \u2013 " + strip(b[1]);
  } else if (!a.empty() && !b.empty() && numeral_value(a[0], false) > 0 && numeral_value(b[0], false) > 0) {
    title = strip(a[0]) + U" \u2013 " + strip(b[0]);
  }
  if (!title.empty() && title.size() <= limit) return title;
  title = std::u32string(first) + U" \u2013 " + std::u32string(last);
  if (title.size() <= limit) return title;
  // Three characters are kept for " – ": at limit 40, the first title gets 18 characters and the
  // last 19.
  const std::size_t half = (limit - 3) / 2;
  return shorten_at_word(first, half) + U" \u2013 " + shorten_at_word(last, limit - 3 - half);
}

}  // namespace folian::make
