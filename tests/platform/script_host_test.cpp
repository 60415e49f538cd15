/*
 * Tests the script host at two levels. The first is parsing key names, quoted text and timed steps
 * into ScriptSteps with their BIOS scan and character codes. The second is whole runs of the stub
 * program through run_script_with. Those runs show that a run stops when the keys run out while
 * the program waits, keeping the screen it waited on. They also show that waits are counted in
 * virtual ticks, that mouse steps become driver events, and that tracing records a screen per key.
 */
#include "platform/hosts/script/script_host.h"

#include <gtest/gtest.h>

#include "platform/hosts/script/script_run.h"
#include "stub_program.h"

namespace folian {
namespace {

// Runs the stub program with "." as its directory.
ScriptRun run_stub(const std::vector<std::string>& keys, ScriptOptions options = {}) {
  return run_script_with(test::run_stub_program, ".", keys, options);
}

TEST(ScriptKeys, EveryNameGivesTheKeyOfAUsKeyboard) {
  struct Case {
    const char* name;
    KeyPress key;
  };
  const Case cases[] = {
      {"PgUp", {0x49, 0xE0}}, {"PgDn", {0x51, 0xE0}},   {"Up", {0x48, 0xE0}},      {"Down", {0x50, 0xE0}},
      {"Left", {0x4B, 0xE0}}, {"Right", {0x4D, 0xE0}},  {"Home", {0x47, 0xE0}},    {"End", {0x4F, 0xE0}},
      {"Ins", {0x52, 0xE0}},  {"Del", {0x53, 0xE0}},    {"Enter", {0x1C, 0x0D}},   {"Esc", {0x01, 0x1B}},
      {"Tab", {0x0F, 0x09}},  {"Space", {0x39, 0x20}},  {"BS", {0x0E, 0x08}},      {"F1", {0x3B, 0x00}},
      {"S-F1", {0x54, 0x00}}, {"C-Left", {0x73, 0xE0}}, {"C-Right", {0x74, 0xE0}}, {"KP-Enter", {0xE0, 0x0D}},
      {"a", {0x1E, 'a'}},     {"A", {0x1E, 'A'}},       {"N", {0x31, 'N'}},        {"0", {0x0B, '0'}},
      {"1", {0x02, '1'}},     {"'", {0x28, '\''}},      {"\\", {0x2B, '\\'}},      {"+", {0x0D, '+'}},
      {"=", {0x0D, '='}},     {"-", {0x0C, '-'}},       {"C-v", {0x2F, 0x16}},     {"C-d", {0x20, 0x04}},
      {"F10", {0x44, 0x00}},  {"é", {0x00, 0x82}},
  };
  for (const Case& c : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    // parse_script_key appends to `steps`, so a fresh vector per name lets the count check that
    // each name gives exactly one step.
    ASSERT_TRUE(parse_script_key(c.name, steps, error)) << c.name << ": " << error;
    ASSERT_EQ(steps.size(), 1U) << c.name;
    EXPECT_EQ(steps[0].kind, ScriptStepKind::Key) << c.name;
    EXPECT_EQ(steps[0].key, c.key) << c.name;
  }
}

TEST(ScriptKeys, QuotedTextTypesEachCharacterAndTimedStepsCarryTheirTicks) {
  std::vector<ScriptStep> steps;
  std::string error;
  // The quoted "Hi ü" gives four key steps: H, i, space and ü. ü has scan 0 and code 0x81. Those
  // four plus wait, rhold, click and rclick make 8 steps.
  ASSERT_TRUE(parse_script_keys({"\"Hi ü\"", "wait:7", "rhold:12", "click", "rclick"}, steps, error))
      << error;
  ASSERT_EQ(steps.size(), 8U);
  EXPECT_EQ(steps[0].key, (KeyPress{0x23, 'H'}));
  EXPECT_EQ(steps[2].key, (KeyPress{0x39, ' '}));
  EXPECT_EQ(steps[3].key, (KeyPress{0x00, 0x81}));
  EXPECT_EQ(steps[4].kind, ScriptStepKind::Wait);
  EXPECT_EQ(steps[4].ticks, 7U);
  EXPECT_EQ(steps[5].kind, ScriptStepKind::RightHold);
  EXPECT_EQ(steps[5].ticks, 12U);
  EXPECT_EQ(steps[6].kind, ScriptStepKind::LeftClick);
  EXPECT_EQ(steps[7].kind, ScriptStepKind::RightClick);
}

TEST(ScriptKeys, UnknownNamesAreRefused) {
  // Each malformed name must fail, and its error text must contain the name itself.
  for (const char* name : {"PageUp", "wait:", "wait:x", "rhold:-1", "ab", "F13", "C-1", "\"€\""}) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(parse_script_key(name, steps, error)) << name;
    EXPECT_NE(error.find(name), std::string::npos);
  }
}

// The stub appends each character to row 1 and each scan code, as two hex digits, to row 2. Up's
// character 0xE0 shows as α, and the scans read 1E 30 2E 48. The keys run out while the stub waits
// in read_key, so it never reaches "Bye".
TEST(ScriptRun, KeysRunOutWhileTheProgramWaitsAndTheScreenIsKeptFromThen) {
  const ScriptRun run = run_stub({"a", "\"bc\"", "Up"});
  ASSERT_TRUE(run.ok) << run.error;
  ASSERT_EQ(run.text.size(), 25U);
  EXPECT_TRUE(run.waiting);
  EXPECT_EQ(run.text[0], "Ready");  // not "Bye": the screen is the one the program waited on
  EXPECT_EQ(run.text[1], "abcα");   // 0xE0 shows as code page 437
  EXPECT_EQ(run.text[2], "1E302E48");
  EXPECT_EQ(run.beeps, 1);  // 'b'
  // Each attribute row has two hex digits per cell, so 80 columns give 160 characters. "0707" is
  // attribute 07 for the first two cells.
  EXPECT_EQ(run.attrs[0].substr(0, 4), "0707");
  EXPECT_EQ(run.attrs[0].size(), 160U);
}

TEST(ScriptRun, AProgramThatEndsReportsItsExitCodeAndFinalScreen) {
  // Escape makes the stub write "Bye", delay 42 ticks and return 0. So the run ends rather than
  // waiting, and it reports the final screen.
  const ScriptRun run = run_stub({"x", "Esc"});
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_FALSE(run.waiting);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.text[0], "Bye");
  EXPECT_EQ(format_script_run(run, false).substr(0, 4), "Bye\n");
  EXPECT_NE(format_script_run(run, false).find("-- beeps 0\n-- exit 0\n"), std::string::npos);
}

TEST(ScriptRun, WaitsPassInVirtualTicksOnly) {
  // The first 't' writes the tick count "0" on row 3. wait:100 then advances only virtual time, so
  // the second 't' writes "100" over it.
  const ScriptRun run = run_stub({"t", "wait:100", "t"});
  ASSERT_TRUE(run.ok) << run.error;
  // The second 't' overwrites the first: 100 ticks after it (the first key came at tick 0).
  EXPECT_EQ(run.text[3], "100");
}

TEST(ScriptRun, MouseStepsArriveAsDriverEvents) {
  // click gives press 02/01 then release 04/00. rclick gives 08/02 then 10/00. rhold:6 presses the
  // right button and releases it 6 ticks later, and wait:1 lets that release be delivered before
  // the run ends.
  const ScriptRun run = run_stub({"click", "rclick", "rhold:6", "wait:1"});
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(run.text[4], "02/01 04/00 08/02 10/00 08/02 10/00");
}

TEST(ScriptRun, TracingKeepsTheScreenAfterEveryKey) {
  ScriptOptions options;
  options.trace = true;
  const ScriptRun run = run_stub({"a", "b", "Esc"}, options);
  // Four traced screens: the one before any key, with empty `after`, then one after each of a, b
  // and Esc.
  ASSERT_EQ(run.traced.size(), 4U);
  EXPECT_EQ(run.traced[0].after, "");
  EXPECT_EQ(run.traced[1].after, "a");
  EXPECT_EQ(run.traced[1].text[1], "a");
  EXPECT_EQ(run.traced[2].text[1], "ab");
  EXPECT_EQ(run.traced[3].after, "Esc");
}

// 700 retraces at 70 frames a second are 10 s. 10 × 18.2065 = 182.065, which floors to 182 ticks.
// One idle call then advances the clock by exactly one tick.
TEST(ScriptHostClock, TicksFollowFramesAtEighteenPointTwoASecond) {
  ScriptHost host(std::vector<ScriptStep>{});
  Pc pc(host, PcConfig{});
  for (int frame = 0; frame < 70 * 10; ++frame) pc.wait_vertical_retrace();
  EXPECT_EQ(host.ticks(), 182U);  // floor(10 s x 18.2065)
  const std::uint32_t before = host.ticks();
  pc.idle();
  EXPECT_EQ(host.ticks(), before + 1);
}

TEST(ScriptRun, ABadKeyNameOrDirectoryIsAnError) {
  // An unknown key name fails the run, and so does a directory that cannot be opened.
  EXPECT_FALSE(run_stub({"Nope"}).ok);
  EXPECT_FALSE(run_script_with(test::run_stub_program, "/nonexistent-dir", {}).ok);
}

}  // namespace
}  // namespace folian
