/*
 * Runs scripts against a complete form with queued dialogs and checks the registry, the current
 * page and the JSON lines that come out. Text goes through ParseScript to become statements, and
 * the runner then drives the form and reports messages, dumps, launches and notices through a
 * callback. Further tests cover the parser and the JSON string writer alone.
 */
#include "script/script_runner.h"

#include "script/json_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "app/form_harness.h"

namespace veltrix::testing {
namespace {

using registry::Root;
constexpr const char* kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kDesktop = "Control Panel\\Desktop";

// The runner holds on to the form, the dialogs and a callback into `out`, so `h` and `out` must be
// declared before it. Members are built in that order and destroyed in reverse.
struct ScriptTest : ::testing::Test {
  FormHarness h;
  std::string out;
  app::ScriptRunner runner{h.form, h.dialogs, [this](std::string_view line) { (out += line) += '\n'; }};
  // Gives the menu delay a valid number, so that loading the page that shows it raises no error
  // message.
  void SetUp() override { h.SetSz(Root::CurrentUser, kDesktop, "MenuShowDelay", "400"); }
  // The flag makes semicolons separate statements. One runner serves the whole test, so the page,
  // the edits and the output carry over from one Run to the next.
  void Run(std::string_view script) { runner.Run(app::ParseScript(script, true)); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

TEST_F(ScriptTest, SetsShowsAppliesAndReportsAsJsonLines) {
  // 9000 is above the control's maximum of 5000, so 5000 is what gets written to the registry and
  // what the dump shows.
  Run("show misc; set CheckBox11 on; set SpinEdit1 9000; command apply; dump CheckBox11 SpinEdit1");
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kExplorer, "NoFileMenu"), 1u);
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kDesktop, "MenuShowDelay"), "5000");
  auto lines = Lines();
  // Only the apply message and the dump produce output. Showing a page and setting a control are
  // silent.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            R"({"event":"message","kind":"information","text":"Changes applied successfully.","buttons":"ok","answer":"ok"})");
  EXPECT_EQ(lines[1],
            R"({"event":"dump","controls":{"CheckBox11":{"kind":"checkbox","caption":"Hide File menu in Explorer",)"
            R"("checked":true,"enabled":true,"visible":true},"SpinEdit1":{"kind":"spinedit","caption":"&Menu show delay:",)"
            R"("value":5000,"min":0,"max":5000,"enabled":true,"visible":true}}})");
}

TEST_F(ScriptTest, DumpWithoutNamesShowsThePageShown) {
  Run("dump; show 11; dump");
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  // Before any page has been shown there is nothing to list, so the object is empty instead of the
  // dump failing.
  EXPECT_EQ(lines[0], R"({"event":"dump","controls":{}})");
  for (auto name : {"GroupBox3", "CheckBox11", "CheckBox19", "GroupBox1", "CheckBox3", "CheckBox4", "CheckBox5", "SpinEdit1"})
    EXPECT_NE(lines[1].find("\"" + std::string(name) + "\":{"), std::string::npos) << name;
  // A control outside the shown page must not slip into a dump without names.
  EXPECT_EQ(lines[1].find("BitBtn5"), std::string::npos);
}

TEST_F(ScriptTest, BadScriptsAreRefusedBeforeAnythingRuns) {
  struct Case {
    const char* script;
    const char* reason;
  } cases[] = {
      {"show misc; frobnicate", "statement 2: unknown statement \"frobnicate\""},
      {"show misc; show nowhere", "statement 2 (show): unknown page \"nowhere\""},
      {"show misc; set CheckBox99 on", "statement 2 (set): unknown control \"CheckBox99\""},
      {"show misc; set SpinEdit1 abc", "statement 2 (set): SpinEdit1 takes a number, not \"abc\""},
      {"show misc; set CheckBox11 yes", "statement 2 (set): CheckBox11 takes on or off, not \"yes\""},
      {"show misc; set GroupBox3 x", "statement 2 (set): GroupBox3 is a groupbox and cannot be set"},
      {"show misc; set pc1 two", "statement 2 (set): pc1 takes an index (-1 for none), not \"two\""},
      {"show misc; key CheckBox11 F99", "statement 2 (key): unknown key \"F99\""},
      {"show misc; command save", "statement 2 (command): unknown command \"save\""},
      {"show misc; answer maybe", "statement 2 (answer): unknown answer \"maybe\""},
      {"show misc; check CheckBox11 0 on", "statement 2 (check): CheckBox11 has no rows"},
      {"show misc; dump SpinEdit1 Nope", "statement 2 (dump): unknown control \"Nope\""},
      {"show misc; set", "statement 2 (set): missing argument"},
  };
  for (const auto& c : cases) {
    // Each script gets its own form and registry, so a statement that did slip through could not
    // hide behind the state of an earlier case.
    FormHarness fresh;
    std::string sink;
    app::ScriptRunner r(fresh.form, fresh.dialogs, [&sink](std::string_view line) { sink += line; });
    // The first statement and this added apply are both valid. If the runner checked statements
    // only as it reached them, the page would already have changed.
    std::string script = std::string(c.script) + "; command apply";
    try {
      r.Run(app::ParseScript(script, true));
      // Reached only when no error was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.script;
    } catch (const app::ScriptError& e) {
      EXPECT_STREQ(e.what(), c.reason);
    }
    // Page 0 is the state before anything is shown, so even the valid `show misc` must not have
    // run.
    EXPECT_EQ(fresh.form.CurrentPageId(), 0) << c.script;  // nothing ran
    EXPECT_TRUE(sink.empty());
    EXPECT_FALSE(fresh.KeyExists(Root::CurrentUser, kExplorer));
  }
}

TEST_F(ScriptTest, QueuedAnswersAndDisabledCommands) {
  // The page load's error takes the queued OK; a disabled command does nothing.
  h.SetSz(Root::CurrentUser, kDesktop, "MenuShowDelay", "x");
  // The bad delay text raises its error on the first page, and the answer queued before it is used
  // up there. The statements after that must add no line of their own.
  Run("answer ok; show misc; show cleanup; command apply; key BitBtn5 F4; show 15; key BitBtn5 F2");
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            R"({"event":"message","kind":"error","text":"'x' is not a valid integer value","buttons":"ok","answer":"ok"})");
}

TEST_F(ScriptTest, NumbersPickDiskCleanupSubPagesAndIndexesAreChecked) {
  Run("show 21");
  EXPECT_EQ(h.form.CurrentPageId(), 21);
  Run("show misc; show diskclean");
  EXPECT_EQ(h.form.CurrentPageId(), 21);
  // Setting the page control changes the page just as `show` does: index 3 leads to page 23, and
  // index 4 is refused.
  Run("set DPageControl1 3");
  EXPECT_EQ(h.form.CurrentPageId(), 23);
  EXPECT_THROW(Run("set DPageControl1 4"), app::ScriptError);
}

TEST_F(ScriptTest, LaunchesAreReportedAndOnlyReportedWhenDry) {
  // With `true` the shell reports a launch and starts nothing, so no real shell is needed behind
  // it.
  app::ReportingShell shell(nullptr, true, [&](const platform::LaunchRequest& r) { runner.ReportLaunch(r); });
  // Swapped in after the form was built. This works because the form reaches the shell through the
  // platform record when it needs it.
  h.platform.shell = &shell;
  Run("show misc; key SpinEdit1 F1");
  EXPECT_EQ(Lines().back(),
            R"({"event":"launch","verb":"open","target":"C:\\Program Files\\Veltrix\\Help\\misc.html","parameters":""})");
  app::ReportingShell live(nullptr, false, [&](const platform::LaunchRequest& r) { runner.ReportLaunch(r); });
  h.platform.shell = &live;
  Run("command help");
  // The live shell has no shell behind it to pass the request to, and the failure must reach the
  // user as an error message.
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);  // nothing can start it here
}

// A registry whose changes go to another program: it says so once, and an
// Apply hands the page's changes over in one step at its end.
struct HandingOverBackend : registry::MemoryBackend {
  std::string notice = "Wine is running on this prefix.";
  std::vector<std::string> calls;
  // Hands the text out once and leaves an empty one, so later calls have nothing to report.
  std::string TakeNotice() override { return std::exchange(notice, std::string()); }
  void DeferFlushes(bool on) override { calls.push_back(on ? "defer" : "undefer"); }
  void Flush() override { calls.push_back("flush"); }
};

TEST(ScriptNotice, TheRegistrysNoticeIsOneEventAndApplyHandsOverOnce) {
  HandingOverBackend backend;
  // The key and its value must exist before the page is shown, or loading the delay could add an
  // error to the output.
  backend.Create(Root::CurrentUser, kDesktop)
      ->SetValue("MenuShowDelay", {registry::ValueType::Sz, registry::EncodeRegString("400")});
  registry::RegistrySession reg{backend};
  ui::QueuedDialogs dialogs;
  platform::Platform platform{&backend, nullptr, nullptr, nullptr, nullptr, "C:\\Program Files\\Veltrix"};
  app::FormModel form{reg, dialogs, platform};
  std::string out;
  app::ScriptRunner runner{form, dialogs, [&out](std::string_view line) { (out += line) += '\n'; }};
  // Three pages are shown but the notice appears once, and it is the only output.
  runner.Run(app::ParseScript("show misc; show 1; show misc", true));
  EXPECT_EQ(out, "{\"event\":\"notice\",\"text\":\"Wine is running on this prefix.\"}\n");
  // Forgets the calls made while pages were loading, so that only those of the apply are judged.
  backend.calls.clear();
  runner.Run(app::ParseScript("command apply", true));
  // Must be an assertion that stops the test, since the last two calls are addressed from the end
  // just below.
  ASSERT_GE(backend.calls.size(), 3u);
  EXPECT_EQ(backend.calls.front(), "defer");
  // Deferring has to end before the flush. In the other order the flush would come while changes
  // are still being held back.
  EXPECT_EQ(std::vector<std::string>(backend.calls.end() - 2, backend.calls.end()),
            (std::vector<std::string>{"undefer", "flush"}));
}

TEST(ParseScript, SplitsStatementsAndKeepsTextToTheEndOfTheLine) {
  // Comments and blank lines give no statement. `text` keeps the blanks between words and loses
  // those at the ends, while `words` splits them and strips quotes. The leading verb is in
  // neither, so "answer ok  some text" has three words.
  auto s = app::ParseScript("# comment\n  set Edit1   two  words \n\nanswer ok  some text\ndrop \"C:\\a b\" D:\\c", false);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].text, "Edit1   two  words");
  EXPECT_EQ(s[1].words.size(), 3u);
  EXPECT_EQ(s[2].words, (std::vector<std::string>{"C:\\a b", "D:\\c"}));
  // Without the flag a semicolon is ordinary text, so values may contain one.
  EXPECT_EQ(app::ParseScript("set Edit1 a;b", false).size(), 1u);
  // Empty statements between or after semicolons are dropped.
  EXPECT_EQ(app::ParseScript("show misc;dump;;", true).size(), 2u);
}

TEST(JsonLines, EscapesControlAndInvalidBytes) {
  // The byte 0xFF can never occur in UTF-8 and becomes U+FFFD, while the valid two-byte character
  // at the end passes unescaped.
  EXPECT_EQ(app::JsonString("a\"b\\c\nd\x01\xff\xc3\xa9"), "\"a\\\"b\\\\c\\nd\\u0001\xef\xbf\xbd\xc3\xa9\"");
}

// Registry text may hold what strict JSON readers refuse; each such piece
// leaves as U+FFFD and the rest as it is.
TEST(JsonLines, TextThatIsNotStrictUtf8LeavesAsValidUtf8) {
  const std::string r = "\xef\xbf\xbd";
  // A surrogate written as three bytes counts as one piece and gives one U+FFFD. Overlong and
  // cut-off sequences give one for each byte, so C0 AF becomes two and E0 80 AF becomes three.
  const std::pair<std::string, std::string> cases[] = {
      {"a\xed\xa0\x80z", "a" + r + "z"},                             // lone high surrogate
      {"\xed\xb3\xbf", r},                                          // lone low surrogate
      {"\xed\xa0\xbd\xed\xb8\x80", r + r},                          // a pair as two 3-byte forms
      {"\xc0\xaf..\xe0\x80\xaf", r + r + ".." + r + r + r},            // overlong "/" twice
      {"end\xe2\x82", "end" + r + r},                                // cut short
      {"caf\xe9 cr\xe8me", "caf" + r + " cr" + r + "me"},              // Latin-1 hive bytes
      {"\xf0\x9f\x98\x80\xe2\x82\xac", "\xf0\x9f\x98\x80\xe2\x82\xac"},  // valid text passes
  };
  for (const auto& [text, body] : cases) EXPECT_EQ(app::JsonString(text), "\"" + body + "\"") << text;
}

}  // namespace
}  // namespace veltrix::testing
