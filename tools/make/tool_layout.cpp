/*
 * Builds the reader's decoding and layout objects inside a tool. open decodes the two compiled
 * files, attaches the shared reader to the stream's words, and builds the PC on the still host. It
 * then builds the screen and the layout. Each of these takes references to ones made before it, so
 * the order of construction matters. token_characters replays tokens with a reader of its own, so
 * the layout's reader position stays untouched.
 */
#include "tool_layout.h"

namespace folian::make {

std::unique_ptr<ToolLayout> ToolLayout::open(const std::vector<std::uint8_t>& dco,
                                             const std::vector<std::uint8_t>& tco, CommandPort& commands,
                                             std::string& error) {
  // The vocabulary's fields follow the font patch record and its 16-bit length.
  const std::size_t record = dco.size() < 2 ? dco.size() + 1 : 2 + (dco[0] | (dco[1] << 8));
  std::unique_ptr<ToolLayout> tool(new ToolLayout());
  tool->vocabulary_ = std::make_unique<Vocabulary>();
  tool->stream_ = std::make_unique<TokenStream>();
  // The bounds test comes first, so data() + record is only formed when record lies within dco.
  if (record > dco.size() || !tool->vocabulary_->load(dco.data() + record, dco.size() - record) ||
      !tool->stream_->load(tco.data(), tco.size())) {
    error = "the reader refuses the compiled files";
    return nullptr;
  }
  tool->reader_.attach(tool->stream_->words(), tool->stream_->word_count());
  tool->pc_ = std::make_unique<Pc>(tool->host_, PcConfig{});
  tool->screen_ = std::make_unique<Screen>(*tool->pc_);
  tool->screen_->clear_reading_area(BLANK_CELL);
  tool->layout_ =
      std::make_unique<Layout>(*tool->vocabulary_, tool->reader_, *tool->screen_, tool->settings_, commands);
  // Pushes the default margins already in the settings into the new engine.
  tool->set_margins(tool->settings_.leftMargin, tool->settings_.rightMargin);
  return tool;
}

void ToolLayout::set_margins(int left, int right) {
  settings_.leftMargin = left;
  settings_.rightMargin = right;
  layout_->apply_margins(left, right);
}

std::vector<std::uint8_t> ToolLayout::token_characters(std::uint32_t tokenNumber) const {
  const Vocabulary& v = *vocabulary_;
  if (tokenNumber == 0 || tokenNumber > v.section_start(SectionCount)) return {};
  int section = 0;
  // Picks the last section whose start is below the number. With starts 0 and 100, token 100 is in
  // section 0 and token 101 in section 1.
  while (section + 1 < static_cast<int>(SectionCount) && v.section_start(section + 1) < tokenNumber)
    ++section;
  TokenReader reader;
  reader.attach(stream_->words(), stream_->word_count());
  reader.seek_section(v.section_seek(section));
  Spelling spelling{};
  // Reads tokenNumber minus the section start tokens, so the last spelling kept is that of the
  // wanted token.
  for (std::uint32_t n = v.section_start(section); n < tokenNumber && !reader.overran(); ++n) {
    const WordToken token = reader.read_token();
    spelling = v.spelling_of(v.word_for(token.wordClass, token.value));
  }
  if (reader.overran() || spelling.bytes == nullptr) return {};
  return std::vector<std::uint8_t>(spelling.bytes, spelling.bytes + spelling.length);
}

}  // namespace folian::make
