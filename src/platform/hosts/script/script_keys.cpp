/*
 * Turns the words of a script into the steps the scripted host plays, one word giving one or more
 * steps. Each word is tried against the forms in a fixed order: the named keys, function keys,
 * clicks, timed steps, Ctrl letters, and last text, so an earlier form wins. For example, "S-Tab"
 * is found in the table and never reaches the function-key check. Steps are appended to the
 * caller's vector, and a word that fits no form leaves a message in `error`.
 */
#include "platform/hosts/script/script_keys.h"

#include <charconv>
#include <string_view>

#include "platform/hosts/common/character_map.h"
#include "platform/hosts/common/us_keyboard.h"

namespace folian {

namespace {

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

constexpr NamedKey NamedKeys[] = {
    {"PgUp", keys::PageUp},
    {"PgDn", keys::PageDown},
    {"Up", keys::Up},
    {"Down", keys::Down},
    {"Left", keys::Left},
    {"Right", keys::Right},
    {"Home", keys::Home},
    {"End", keys::End},
    {"Ins", keys::Insert},
    {"Del", keys::Delete},
    {"Enter", keys::Enter},
    {"Esc", keys::Escape},
    {"Tab", keys::Tab},
    {"S-Tab", keys::ShiftTab},
    {"Space", keys::Space},
    {"BS", keys::Backspace},
    {"C-Left", keys::CtrlLeft},
    {"C-Right", keys::CtrlRight},
    {"C-Home", keys::CtrlHome},
    {"C-End", keys::CtrlEnd},
    {"C-PgUp", keys::CtrlPageUp},
    {"C-PgDn", keys::CtrlPageDown},
    {"KP-Enter", keys::KeypadEnter},
};

// Accepts only digits that fill the whole text and fit in 32 bits: "12" gives 12, while "12x", ""
// and an out-of-range number fail.
bool parse_count(std::string_view text, std::uint32_t& value) {
  if (text.empty()) return false;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  return failure == std::errc{} && end == text.data() + text.size();
}

// An S-, C- or A- prefix picks the maker and is stripped, then F1 to F12 must remain: "C-F3" gives
// ctrl_function_key(3), while "F0", "F13" and "S-Tab" fail.
bool function_key_named(std::string_view word, KeyPress& key) {
  KeyPress (*maker)(int) = keys::function_key;
  if (word.starts_with("S-")) {
    maker = keys::shift_function_key;
    word.remove_prefix(2);
  } else if (word.starts_with("C-")) {
    maker = keys::ctrl_function_key;
    word.remove_prefix(2);
  } else if (word.starts_with("A-")) {
    maker = keys::alt_function_key;
    word.remove_prefix(2);
  }
  std::uint32_t n = 0;
  if (!word.starts_with("F") || !parse_count(word.substr(1), n) || n < 1 || n > 12) return false;
  key = maker(static_cast<int>(n));
  return true;
}

// Decodes UTF-8 into code page 437 codes; false on a character it cannot type.
bool decode_text(std::string_view text, std::vector<std::uint8_t>& codes) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length, e.g. 0xC3 gives 2; a stray continuation byte (0x80
    // to 0xBF) gives 0 and fails, as does a sequence cut short at the end.
    int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return false;
    // The mask keeps the lead's payload bits: for "é" (C3 A9), 0xC3 & 0x1F = 0x03, then (0x03 <<
    // 6) | 0x29 = 0xE9.
    char32_t unicode = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      unicode = unicode << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    std::uint8_t code = 0;
    // One character without a code page 437 code fails the whole word.
    if (!cp437_code(unicode, code)) return false;
    codes.push_back(code);
    i += static_cast<std::size_t>(length);
  }
  return true;
}

// Every step keeps the script word it came from, so each key of a quoted text carries the whole
// quoted word as its name.
void push_key(std::vector<ScriptStep>& steps, KeyPress key, std::string name) {
  steps.push_back(ScriptStep{ScriptStepKind::Key, key, 0, std::move(name)});
}

// "wait:10" gives a Wait of 10 ticks and "rhold:5" a RightHold of 5; a missing or bad count, or
// any other prefix, returns false so later forms are still tried.
bool parse_timed(std::string_view word, std::vector<ScriptStep>& steps) {
  const std::size_t colon = word.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view what = word.substr(0, colon);
  std::uint32_t ticks = 0;
  if (!parse_count(word.substr(colon + 1), ticks)) return false;
  if (what == "wait") {
    steps.push_back(ScriptStep{ScriptStepKind::Wait, {}, ticks, std::string(word)});
  } else if (what == "rhold") {
    steps.push_back(ScriptStep{ScriptStepKind::RightHold, {}, ticks, std::string(word)});
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool parse_script_key(const std::string& word, std::vector<ScriptStep>& steps, std::string& error) {
  for (const NamedKey& named : NamedKeys) {
    if (word == named.name) {
      push_key(steps, named.key, word);
      return true;
    }
  }
  KeyPress key;
  if (function_key_named(word, key)) {
    push_key(steps, key, word);
    return true;
  }
  if (word == "click" || word == "rclick") {
    steps.push_back(
        ScriptStep{word == "click" ? ScriptStepKind::LeftClick : ScriptStepKind::RightClick, {}, 0, word});
    return true;
  }
  if (parse_timed(word, steps)) return true;
  // Only three-character words reach here as Ctrl letters; a zero scan code from ctrl_letter_key
  // marks a character it has no key for.
  if (word.size() == 3 && word.starts_with("C-") && ctrl_letter_key(word[2]).scan != 0) {
    push_key(steps, ctrl_letter_key(word[2]), word);
    return true;
  }
  // A lone '"' is not quoted, so it stays a single character; `""` decodes to no codes and
  // succeeds with no steps.
  const bool quoted = word.size() >= 2 && word.front() == '"' && word.back() == '"';
  std::vector<std::uint8_t> codes;
  const std::string_view text =
      quoted ? std::string_view(word).substr(1, word.size() - 2) : std::string_view(word);
  // Unquoted text must be exactly one character: "ab" is an unknown key, "\"ab\"" is two keys.
  if (decode_text(text, codes) && (quoted || codes.size() == 1)) {
    for (std::uint8_t code : codes) push_key(steps, key_for_character(code), word);
    return true;
  }
  error = "unknown key: " + word;
  return false;
}

// Stops at the first bad word; steps from the words before it stay appended.
bool parse_script_keys(const std::vector<std::string>& words, std::vector<ScriptStep>& steps,
                       std::string& error) {
  for (const std::string& word : words) {
    if (!parse_script_key(word, steps, error)) return false;
  }
  return true;
}

}  // namespace folian
