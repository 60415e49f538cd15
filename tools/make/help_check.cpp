#include "help_check.h"

#include "tool_layout.h"

namespace folian::make {

namespace {

bool is_line_end_or_space(std::uint8_t c) {
  return c == 0x7C || c == 0x7E || c == 0x20;
}

// Lays the help page and, each time it is full, looks at the row starts: the
// first row that starts at or past the end of the help section tells how many
// lines the section took. A page that is full before that is paged down and
// counted on.
class HelpPagePort final : public CommandPort {
 public:
  void attach(ToolLayout& tool) {
    tool_ = &tool;
    helpEnd_ = tool.vocabulary().section_start(1);
    lastHelpToken_ = tool.token_characters(helpEnd_);
  }

  CommandOutcome await_command() override {
    Layout& layout = tool_->layout();
    for (int row = 1; row <= ScreenRows; ++row) {
      if (!is_past_help(layout.row_starts()[static_cast<std::size_t>(row)])) continue;
      fit.lines = pages_ * ScreenRows + row;
      return CommandOutcome::Leave;
    }
    ++pages_;
    if (pages_ * ScreenRows >= HelpLinesCounted || !layout.page_down()) return CommandOutcome::Leave;
    return CommandOutcome::GoOn;
  }

  HelpPageFit fit;

 private:
  // At or past the end of the help section: a later token, or only line ends
  // and spaces left of the help's last token, so nothing more of it to show.
  bool is_past_help(const TextPosition& p) const {
    if (p.tokenNumber != helpEnd_) return p.tokenNumber > helpEnd_;
    const std::size_t length = lastHelpToken_.size();
    const std::size_t from = p.remaining < length ? length - p.remaining : 0;
    for (std::size_t i = from; i < length; ++i) {
      if (!is_line_end_or_space(lastHelpToken_[i])) return false;
    }
    return true;
  }

  ToolLayout* tool_ = nullptr;
  std::uint32_t helpEnd_ = 0;
  std::vector<std::uint8_t> lastHelpToken_;
  int pages_ = 0;
};

std::string lines_text(int lines) {
  if (lines == 0) return "more than " + std::to_string(HelpLinesCounted) + " lines";
  return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

}  // namespace

HelpPageFit measure_help_page(const std::vector<std::uint8_t>& dco, const std::vector<std::uint8_t>& tco,
                              std::string& error) {
  HelpPagePort port;
  const std::unique_ptr<ToolLayout> tool = ToolLayout::open(dco, tco, port, error);
  if (!tool) return {};
  port.attach(*tool);
  tool->set_margins(0, 0);
  Layout& layout = tool->layout();
  layout.restart_at_section(0);
  layout.set_current_row(0);
  layout.run();
  port.fit.laid = true;
  return port.fit;
}

bool check_help_page(const std::vector<std::uint8_t>& dco, const std::vector<std::uint8_t>& tco,
                     std::string& error) {
  const HelpPageFit fit = measure_help_page(dco, tco, error);
  if (!fit.laid) return false;
  const std::string page =
      "it must fill exactly the " + std::to_string(ScreenRows) + " lines of the help page";
  if (fit.lines != ScreenRows) {
    error = "the help section takes " + lines_text(fit.lines) + " at width 80; " + page;
    return false;
  }
  return true;
}

}  // namespace folian::make
