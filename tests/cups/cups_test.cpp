// Copies printed through a real CUPS scheduler (started by the tests on a
// private socket, see cups_scheduler.h): the printer ports as the system's
// destinations, one job per copy with exactly the copy's bytes and a title,
// and the printer message with its retry loop when a queue cannot print.
#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "book/builtin_book.h"
#include "cups_scheduler.h"
#include "platform/hosts/common/book_character_map.h"
#include "platform/hosts/common/system_printers.h"
#include "reader/reader_script.h"
#include "support/books.h"

namespace folian {
namespace {

using testing::book_copy;
using testing::CupsScheduler;
using testing::reading;
using testing::sample_book_dir;
using testing::with;

// Three pages in, the page's first word to the word two rows down (as the
// copy tests choose them), then the printer item stepped back to PRN.
const std::vector<std::string> ProsePage(3, "PgDn");
const std::vector<std::string> ThreeLines = {"c", "Enter", "Down", "Down", "Enter"};
const std::vector<std::string> ToPrn = {"Left", "Enter"};
const std::vector<std::string> ToFile = {"Down", "Enter"};
const char* const PrinterMessage = "The printer is not working; press ENTER to retry, or ESCAPE to give up";

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Folder {
 public:
  explicit Folder(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {}
  ~Folder() { ::close(fd_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The printers a printing host would have for the book, with a hook on every
// job step, so that a test can change a queue at a given moment of a copy.
class WatchedPrinters final : public PrinterPorts {
 public:
  using Hook = std::function<void(const char* step, bool done)>;
  WatchedPrinters(const std::filesystem::path& book, Hook hook)
      : folder_(book),
        printers_(system_printers(folder_.fd(), nullptr, builtin_book_info(),
                                  CharacterMap::for_book(folder_.fd(), builtin_book_info()))),
        hook_(std::move(hook)) {}

  void system_names(SystemPrinterNames& names) override { printers_->system_names(names); }
  std::uint8_t status(PrinterPort port) override {
    const std::uint8_t status = printers_->status(port);
    (void)step("status", status == PrinterStatusReady);
    return status;
  }
  bool begin_job(PrinterPort port) override { return step("begin", printers_->begin_job(port)); }
  bool write_job(const std::uint8_t* bytes, std::size_t count) override {
    return step("write", printers_->write_job(bytes, count));
  }
  bool end_job() override { return step("end", printers_->end_job()); }

 private:
  bool step(const char* name, bool done) {
    if (hook_) hook_(name, done);
    return done;
  }
  Folder folder_;
  std::unique_ptr<PrinterPorts> printers_;
  Hook hook_;
};

ScriptRun printing(const std::filesystem::path& book, PrinterPorts& printers,
                   const std::vector<std::string>& keys, bool trace = false) {
  ScriptOptions options;
  options.printers = &printers;
  options.trace = trace;
  return reading(book, keys, options);
}

// The bytes of the same stretch copied to a file.
std::string copied_to_file(const std::string& name) {
  const auto dir = book_copy(sample_book_dir(), name);
  reading(dir, with(ProsePage, with(ThreeLines, ToFile)));
  return file_text(dir / "COPIED.001");
}

class Cups : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("FOLIAN_PRINTER");
    if (!cups().running()) GTEST_SKIP() << cups().why_not();
    ASSERT_TRUE(cups().remove_all_queues());
  }
  static CupsScheduler& cups() { return CupsScheduler::shared(); }
};

TEST_F(Cups, PortsAreTheDefaultThenTheLptNamesOrElseTheFirstFourInNameOrder) {
  const auto book = book_copy(sample_book_dir(), "cups-ports");
  WatchedPrinters printers(book, nullptr);
  const auto names = [&printers] {
    SystemPrinterNames got{};
    printers.system_names(got);
    std::vector<std::string> out;
    for (const SystemPrinterName& name : got) out.emplace_back(name.data());
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(), Names(5, ""));
  for (const char* queue : {"Office_Laser", "alpha", "Zeta", "beta", "Gamma"})
    ASSERT_TRUE(cups().add_queue(queue));
  EXPECT_EQ(names(), (Names{"", "alpha", "beta", "Gamma", "Office_Laser"}));
  ASSERT_TRUE(cups().set_default("Zeta"));
  EXPECT_EQ(names()[0], "Zeta");
  EXPECT_EQ(printers.status(PrinterPort::Lpt1), PrinterStatusReady);
  ASSERT_TRUE(cups().pause("alpha"));
  EXPECT_NE(printers.status(PrinterPort::Lpt1), PrinterStatusReady);
  EXPECT_FALSE(printers.begin_job(PrinterPort::Lpt1));
  // A queue named for a port: the names decide, and the other ports have none.
  ASSERT_TRUE(cups().add_queue("LPT3"));
  EXPECT_EQ(names(), (Names{"Zeta", "", "", "LPT3", ""}));
  EXPECT_EQ(printers.status(PrinterPort::Lpt1), PrinterStatusAbsent);
  EXPECT_EQ(printers.status(PrinterPort::Lpt3), PrinterStatusReady);
}

TEST_F(Cups, ACopyIsOneJobOfExactlyTheCopysBytesTitledWithTheBookAndItsFirstWords) {
  ASSERT_TRUE(cups().add_queue("Office_Laser"));
  ASSERT_TRUE(cups().set_default("Office_Laser"));
  const auto book = book_copy(sample_book_dir(), "cups-copy");
  const ScriptRun page = reading(book, ProsePage);
  WatchedPrinters printers(book, nullptr);
  const ScriptRun run = printing(book, printers, with(ProsePage, with(ThreeLines, ToPrn)), true);
  EXPECT_EQ(run.beeps, 0);
  EXPECT_EQ(run.text, page.text) << "back on the page of the C key";
  bool menuSeen = false;
  for (const ScriptScreen& screen : run.traced) {
    if (screen.after != "Left") continue;
    menuSeen = true;
    EXPECT_NE(screen.text[2].find("Copy text to printer: PRN (Office_Laser)"), std::string::npos)
        << screen.text[2];
  }
  EXPECT_TRUE(menuSeen);

  const std::vector<testing::PrintedJob> jobs = cups().finished_jobs("Office_Laser");
  ASSERT_EQ(jobs.size(), 1U);
  EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
  const std::string expected = copied_to_file("cups-copy-file");
  EXPECT_EQ(file_text(cups().output_of("Office_Laser")), expected);
  // The title: the book's, then the first words of the copy.
  std::istringstream firstLine(expected.substr(0, expected.find('\r')));
  std::string words;
  std::string word;
  for (int n = 0; n < 6 && firstLine >> word; ++n) words += (n > 0 ? " " : "") + word;
  const Folder folder(book);
  const std::string title = book_title(folder.fd(), builtin_book_info(), CharacterMap{});
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(jobs[0].title, title + ": " + words);
}

TEST_F(Cups, ADisabledQueueGivesTheMessageAndEnterPrintsOnceWhenItIsEnabledAgain) {
  ASSERT_TRUE(cups().add_queue("Desk"));
  ASSERT_TRUE(cups().set_default("Desk"));
  ASSERT_TRUE(cups().pause("Desk"));
  const auto book = book_copy(sample_book_dir(), "cups-disabled");
  const ScriptRun page = reading(book, ProsePage);
  const std::vector<std::string> copy = with(ProsePage, with(ThreeLines, ToPrn));
  {
    WatchedPrinters printers(book, nullptr);
    const ScriptRun shown = printing(book, printers, copy);
    EXPECT_NE(shown.text[2].find(PrinterMessage), std::string::npos) << shown.text[2];
    EXPECT_EQ(shown.beeps, 1);
    const ScriptRun given = printing(book, printers, with(copy, {"Esc"}));
    EXPECT_EQ(given.text, page.text) << "Escape: back on the page of the C key";
    EXPECT_EQ(given.attrs, page.attrs);
    EXPECT_TRUE(cups().finished_jobs("Desk").empty());
  }
  // The queue is enabled while the message waits; Enter prints, once.
  WatchedPrinters printers(book, [](const char* step, bool done) {
    if (std::string(step) == "begin" && !done) {
      EXPECT_TRUE(CupsScheduler::shared().resume("Desk"));
    }
  });
  const ScriptRun retried = printing(book, printers, with(copy, {"Enter"}));
  EXPECT_EQ(retried.beeps, 1);
  EXPECT_EQ(retried.text, page.text);
  const std::vector<testing::PrintedJob> jobs = cups().finished_jobs("Desk");
  ASSERT_EQ(jobs.size(), 1U);
  EXPECT_EQ(file_text(cups().output_of("Desk")), copied_to_file("cups-disabled-file"));
}

// The queue stops taking jobs after the copy's second line: the third line
// gets the message, and once the queue takes jobs again Enter sends it; the
// one job holds every line once. On PRN the write finds it out, on LPT1 (the
// first destination in name order) the status asked before the line.
TEST_F(Cups, AQueueThatStopsInTheMiddleOfACopyPrintsEveryLineOnce) {
  ASSERT_TRUE(cups().add_queue("Shared"));
  ASSERT_TRUE(cups().set_default("Shared"));
  const std::string expected = copied_to_file("cups-midway-file");
  const std::vector<std::vector<std::string>> ports = {ToPrn, {"Enter"}};
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const auto book = book_copy(sample_book_dir(), "cups-midway-" + std::to_string(i));
    int written = 0;
    WatchedPrinters printers(book, [&written](const char* step, bool done) {
      if (!done) {
        EXPECT_TRUE(CupsScheduler::shared().resume("Shared"));
      } else if (std::string(step) == "write" && ++written == 2) {
        EXPECT_TRUE(CupsScheduler::shared().pause("Shared"));
      }
    });
    const ScriptRun run =
        printing(book, printers, with(ProsePage, with(ThreeLines, with(ports[i], {"Enter"}))));
    EXPECT_EQ(run.beeps, 1) << i;
    EXPECT_EQ(written, 3) << i;
    const std::vector<testing::PrintedJob> jobs = cups().finished_jobs("Shared");
    ASSERT_EQ(jobs.size(), i + 1) << i;
    EXPECT_EQ(file_text(cups().output_of("Shared")), expected) << i;
  }
}

TEST_F(Cups, NoDefaultDestinationGivesTheMessageOnPrn) {
  ASSERT_TRUE(cups().add_queue("Office_Laser"));
  const auto book = book_copy(sample_book_dir(), "cups-no-default");
  const ScriptRun page = reading(book, ProsePage);
  WatchedPrinters printers(book, nullptr);
  const std::vector<std::string> copy = with(ProsePage, with(ThreeLines, ToPrn));
  const ScriptRun shown = printing(book, printers, copy, true);
  EXPECT_NE(shown.text[2].find(PrinterMessage), std::string::npos) << shown.text[2];
  for (const ScriptScreen& screen : shown.traced) {
    if (screen.after == "Left") {
      EXPECT_NE(screen.text[2].find("PRN        "), std::string::npos) << screen.text[2];
    }
  }
  const ScriptRun given = printing(book, printers, with(copy, {"Esc"}));
  EXPECT_EQ(given.text, page.text);
  EXPECT_TRUE(cups().finished_jobs("Office_Laser").empty());
}

TEST_F(Cups, FolianPrinterTakesPrecedenceOverTheSystemsPrinters) {
  ASSERT_TRUE(cups().add_queue("Office_Laser"));
  ASSERT_TRUE(cups().set_default("Office_Laser"));
  const auto book = book_copy(sample_book_dir(), "cups-env");
  ::setenv("FOLIAN_PRINTER", (book / "spool").c_str(), 1);
  WatchedPrinters printers(book, nullptr);
  ::unsetenv("FOLIAN_PRINTER");
  const ScriptRun run = printing(book, printers, with(ProsePage, with(ThreeLines, ToPrn)));
  EXPECT_EQ(run.beeps, 0);
  EXPECT_EQ(file_text(book / "spool"), copied_to_file("cups-env-file"));
  EXPECT_TRUE(cups().finished_jobs("Office_Laser").empty());
}

// A terminal of its own in tmux, on a private server; the reader in it sees
// this process's environment, the private scheduler included.
class Tmux {
 public:
  Tmux() : server_("folian-cups-" + std::to_string(::getpid())) {}
  ~Tmux() { (void)run("kill-server"); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  bool start(const std::filesystem::path& folder, const std::string& program) {
    return run("-f /dev/null new-session -d -x 80 -y 25 -c '" + folder.string() + "' '" + program + "'")
        .first;
  }
  void keys(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      (void)run("send-keys " + name);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // Waits up to 10 seconds for the screen to show `text`.
  bool shows(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  std::string screen() { return run("capture-pane -p").second; }

 private:
  std::pair<bool, std::string> run(const std::string& command) {
    FILE* pipe = ::popen(("tmux -L " + server_ + " " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return {false, ""};
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    return {::pclose(pipe) == 0, out};
  }
  std::string server_;
};

TEST_F(Cups, TheTerminalReaderPrintsACopyOnTheDefaultPrinter) {
#ifndef FOLIAN_TERMINAL_PROGRAM
  GTEST_SKIP() << "the terminal reader is not built";
#else
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
  ASSERT_TRUE(cups().add_queue("Terminal_Laser"));
  ASSERT_TRUE(cups().set_default("Terminal_Laser"));
  const auto book = book_copy(sample_book_dir(), "cups-terminal");
  Tmux tmux;
  ASSERT_TRUE(tmux.start(book, FOLIAN_TERMINAL_PROGRAM));
  ASSERT_TRUE(tmux.shows("Press")) << tmux.screen();
  tmux.keys({"Enter", "NPage", "NPage", "NPage", "c"});
  ASSERT_TRUE(tmux.shows("Select the first word")) << tmux.screen();
  tmux.keys({"Enter", "Down", "Down", "Enter", "Left"});
  ASSERT_TRUE(tmux.shows("Copy text to printer: PRN (Terminal_Laser)")) << tmux.screen();
  tmux.keys({"Enter"});
  const std::string expected = copied_to_file("cups-terminal-file");
  for (int i = 0; i < 100 && cups().finished_jobs("Terminal_Laser").empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::vector<testing::PrintedJob> jobs = cups().finished_jobs("Terminal_Laser");
  ASSERT_EQ(jobs.size(), 1U) << tmux.screen();
  EXPECT_EQ(file_text(cups().output_of("Terminal_Laser")), expected);
#endif
}

// A system without libcups (here a library of its name that has none of its
// functions) reads as before and has no printer, though the scheduler has a
// ready default: the printer item names none, a copy gets the printer's
// message, and giving up returns to the page.
TEST_F(Cups, TheTerminalReaderWithoutLibcupsHasNoPrinterAndSaysSo) {
#ifndef FOLIAN_TERMINAL_PROGRAM
  GTEST_SKIP() << "the terminal reader is not built";
#else
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
  ASSERT_TRUE(cups().add_queue("Terminal_Laser"));
  ASSERT_TRUE(cups().set_default("Terminal_Laser"));
  const auto book = book_copy(sample_book_dir(), "cups-missing");
  Tmux tmux;
  ASSERT_TRUE(tmux.start(
      book, std::string("env LD_LIBRARY_PATH=") + FOLIAN_NOT_LIBCUPS_DIR + " " + FOLIAN_TERMINAL_PROGRAM));
  ASSERT_TRUE(tmux.shows("Press")) << tmux.screen();
  tmux.keys({"Enter", "NPage", "NPage", "NPage"});
  const std::string page = tmux.screen();
  tmux.keys({"c"});
  ASSERT_TRUE(tmux.shows("Select the first word")) << tmux.screen();
  tmux.keys({"Enter", "Down", "Down", "Enter", "Left"});
  ASSERT_TRUE(tmux.shows("Copy text to printer: PRN   ")) << tmux.screen();
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.shows(PrinterMessage)) << tmux.screen();
  tmux.keys({"Escape"});
  for (int i = 0; i < 100 && tmux.screen() != page; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(tmux.screen(), page);
  EXPECT_TRUE(cups().finished_jobs("Terminal_Laser").empty());
#endif
}

}  // namespace
}  // namespace folian
