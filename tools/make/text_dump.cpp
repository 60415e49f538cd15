#include "text_dump.h"

#include "tool_layout.h"
#include "utf8.h"

namespace folian::make {

namespace {

// The dump's only command: the layout asks for one at the end of the text
// (or when the output stopped), and the answer is to leave.
class LeavePort final : public CommandPort {
 public:
  CommandOutcome await_command() override { return CommandOutcome::Leave; }
};

// Each shown line to UTF-8 through the character map.
class DumpSink final : public LineSink {
 public:
  DumpSink(const BookInfo& info, std::ostream& out, const Layout& layout, std::uint32_t textEnd)
      : info_(info), out_(out), layout_(layout), textEnd_(textEnd) {}

  bool copy_line(const ScreenCell* cells, int count) override {
    // A valid book ends with its end-of-text token; a stream that ran on
    // past it stops the output rather than looping.
    if (layout_.token_counter() > textEnd_) {
      ranOn_ = true;
      return false;
    }
    while (count > 0 && cells[count - 1].ch == 0x20) --count;
    line_.clear();
    for (int i = 0; i < count; ++i) {
      const char32_t scalar = info_.unicodeMap[cells[i].ch];
      append_utf8(line_, scalar == 0 ? U' ' : scalar);
    }
    line_ += '\n';
    out_ << line_;
    return true;
  }
  bool ran_on() const { return ranOn_; }

 private:
  const BookInfo& info_;
  std::ostream& out_;
  const Layout& layout_;
  std::uint32_t textEnd_;
  std::string line_;
  bool ranOn_ = false;
};

}  // namespace

bool write_text_dump(const std::vector<std::uint8_t>& dco, const std::vector<std::uint8_t>& tco,
                     const BookInfo& info, std::ostream& out, std::string& error) {
  LeavePort port;
  const std::unique_ptr<ToolLayout> tool = ToolLayout::open(dco, tco, port, error);
  if (!tool) return false;
  tool->settings().notesMode = TextDumpNotesMode;
  tool->set_margins(TextDumpMargin, TextDumpMargin);
  Layout& layout = tool->layout();
  DumpSink sink(info, out, layout, tool->vocabulary().section_start(SectionCount));
  layout.set_line_sink(&sink);
  layout.restart_at_section(1);
  layout.run();
  layout.set_line_sink(nullptr);
  if (sink.ran_on() || !layout.end_of_text() || tool->reader().overran()) {
    error = "the token stream ends without the end of the text";
    return false;
  }
  return true;
}

}  // namespace folian::make
