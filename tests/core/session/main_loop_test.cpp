// The main loop: dispatch, leaving for companion programs, the output loops, the normal end, and
// the break handler, with the menu processor and the screens played by a double.
#include "core/session/main_loop.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/session/break_handler.h"
#include "core/session/exit_status.h"
#include "core/macros/key_input.h"
#include "core/session/startup.h"
#include "platform/terminal/headless_display.h"
#include "platform/terminal/keyboard.h"
#include "tests/core/macros/macro_test_keys.h"
#include "tests/core/session/session_fixture.h"

namespace {

namespace fs = std::filesystem;
using core::Definitions;

// The menu processor and the screens, scripted. Each menu step gives a selection code (and, for a
// program item, the pending request); 999 with 0 ends. Task screens start a task when told to.
class ScriptedFunctions : public core::SessionFunctions {
 public:
  struct MenuStep {
    std::int16_t code;
    std::string request;  // set as the pending request when not empty
    int highlighted = 0;  // the highlighted item the menu answers
  };
  std::deque<MenuStep> menus;
  std::deque<bool> definitions;  // answers of the definition screens; false when empty
  std::deque<std::string> tasks;  // a task name starts a task, "" leaves the task screen
  std::vector<std::string> log;
  std::vector<std::string> seen_requests;  // the pending request at each menu call
  std::vector<int> seen_codes;
  bool read_key_at_menu = false;
  std::vector<terminal::Key> keys_read;

  int run_menus(core::SessionState& s, bool first_entry, int& highlighted) override {
    log.push_back(first_entry ? "menu first" : "menu");
    seen_requests.push_back(s.pending_request);
    seen_codes.push_back(s.selection_code);
    if (read_key_at_menu) {
      keys_read.push_back(screen::ui().keys->read_key());
      if (keys_read.back() == terminal::kEsc) menus.clear();
    }
    if (menus.empty()) {
      s.selection_code = 999;
      return 0;
    }
    const MenuStep step = menus.front();
    menus.pop_front();
    s.selection_code = step.code;
    highlighted = step.highlighted;
    if (!step.request.empty()) s.pending_request = step.request;
    return 1;
  }
  bool definition_screen(core::SessionState&, Definitions d) {
    log.push_back("definitions " + std::to_string(static_cast<int>(d)));
    if (definitions.empty()) return false;
    const bool answer = definitions.front();
    definitions.pop_front();
    return answer;
  }
  bool task_screen(core::SessionState& s, bool company) {
    log.push_back(company ? "company tasks" : "tasks");
    if (tasks.empty()) return false;
    const std::string task = tasks.front();
    tasks.pop_front();
    if (task.empty()) return false;
    s.pending_request = task;
    return true;
  }
  void print_forms(core::SessionState&) { log.push_back("print forms"); }

  // The screens as a subsystem registers them; the other functions stay unregistered.
  void register_in(core::FunctionRegistry& registry) {
    for (int d = 0; d < core::kDefinitionKinds; ++d)
      registry.add_definition_screen(static_cast<Definitions>(d),
                                     [this](core::SessionState& s, Definitions which) { return definition_screen(s, which); });
    registry.add_task_screen(core::Database::kContacts, [this](core::SessionState& s) { return task_screen(s, false); });
    registry.add_task_screen(core::Database::kCompanies, [this](core::SessionState& s) { return task_screen(s, true); });
    registry.add_function(core::selection::kPrintForms, [this](const core::FunctionCall& c) { print_forms(c.session); });
  }
};

class MainLoopTest : public core_test::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    system_record('Y', "NNNNNNNNNN");
    message(core::kMsgNotAvailable, "This function is not available in this installation");
    message(core::kMsgEndProgram, "End the program now? (Y/N)");
    functions.register_in(registry);
  }
  // Starts the session from the hand-off file and runs the loop; answers the exit status.
  int run() {
    EXPECT_TRUE(core::start_session("KW000001", state, file, player, started));
    core::Session session{state, file, functions, &player, &registry};
    return core::run_main_loop(session);
  }
  bool startup_written() { return !get("PARM.SYS", core::parm_rec::kStartupKey).empty(); }

  terminal::FixedClock clock;
  core_test::ScriptedKeySource keyboard{clock};
  core::SessionState state;
  core::HandoffFile file;
  core::MacroPlayer player{keyboard, clock, state};
  core::StartedSession started;
  ScriptedFunctions functions;
  core::FunctionRegistry registry;
};

struct Departure {
  const char* name;
  std::int16_t code;
  std::string request;  // a program item's request
  int status;
  std::string request_text;    // hand-off offset 20, 11 characters
  std::string selection_text;  // hand-off offset 41, 4 characters
};

// Cases are shown by their names in test listings and failures.
void PrintTo(const Departure& d, std::ostream* out) { *out << d.name; }

class LeavingTest : public MainLoopTest, public ::testing::WithParamInterface<Departure> {};

TEST_P(LeavingTest, WritesTheRequestAndAnswersTheStatus) {
  const Departure& d = GetParam();
  handoff();
  functions.menus = {{d.code, d.request}};
  EXPECT_EQ(run(), d.status);
  ASSERT_TRUE(fs::exists("KW000001")) << "the hand-off file stays for the companion";
  const core::HandoffImage image = handoff_image();
  EXPECT_EQ(field(image, 20, 11), d.request_text);
  EXPECT_EQ(field(image, 41, 4), d.selection_text);
  EXPECT_FALSE(startup_written());
  EXPECT_EQ(functions.log, std::vector<std::string>{"menu first"});
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LeavingTest,
    ::testing::Values(
        Departure{"Code17", 17, "", 3, "SYSTEM     ", std::string(" 67\0", 4)},
        Departure{"Code30", 30, "", 3, "SYSTEM     ", std::string("130\0", 4)},
        Departure{"Code3", 3, "", 3, "SYSTEM     ", std::string(" 00\0", 4)},
        Departure{"Code47", 47, "", 3, "SYSTEM     ", std::string(" 97\0", 4)},
        Departure{"Code35", 35, "", 3, "SYSTEM     ", std::string("135\0", 4)},
        Departure{"ProgramItemLowerCasePswd", 24, "pswd         1", 1, "pswd       ", std::string("  1\0", 4)},
        Departure{"ProgramItemUtil", 24, "UTILS        2", 2, "UTILS      ", std::string("  2\0", 4)},
        Departure{"ProgramItemTmkw", 24, "tmkwSCRIPT  12", 6, "tmkwSCRIPT ", std::string(" 12\0", 4)}),
    [](const auto& info) { return std::string(info.param.name); });

// A program that no exit status names ends the session with status 0, on which transfer ends too:
// nobody would read the file, so it goes, and the "STARTUP" record is not written.
TEST_F(MainLoopTest, AProgramNamedByNoStatusEndsTheSessionWithItsFile) {
  handoff();
  functions.menus = {{24, "NOTEPAD      3"}};
  EXPECT_EQ(run(), core::kExitNormal);
  EXPECT_FALSE(fs::exists("KW000001")) << "the hand-off file is left behind";
  EXPECT_FALSE(startup_written());
  EXPECT_EQ(functions.log, std::vector<std::string>{"menu first"});
}

TEST_F(MainLoopTest, NetworkCodesAndEmptyCodesDoNothingThenTheNormalEnd) {
  handoff();
  functions.menus = {{21, ""}, {22, ""}, {23, ""}, {25, ""}, {28, ""}, {0, ""}, {49, ""}, {-3, ""}};
  EXPECT_EQ(run(), core::kExitNormal);
  EXPECT_EQ(functions.log.size(), 9u) << "nine menu calls and nothing else";
  EXPECT_EQ(functions.log.front(), "menu first");
  EXPECT_FALSE(fs::exists("KW000001")) << "a normal end deletes the hand-off file";
  const core_test::Record startup = get("PARM.SYS", core::parm_rec::kStartupKey);
  ASSERT_FALSE(startup.empty());
  EXPECT_EQ(bytes::get_u16(startup, 0), core::parm_rec::kStartupLength);
  EXPECT_EQ(bytes::get_u16(startup, core::parm_rec::kColours), 7) << "the launcher's normal colour";
  EXPECT_EQ(bytes::raw_text(startup, core::parm_rec::database_name), "** NONE **");
  EXPECT_EQ(bytes::get_u16(startup, core::parm_rec::kListKey), '2');
}

// The disk refuses the hand-off file (here: a file size limit below its length): leaving would hand
// the companion, and the next start, a stale file, so the session stays with a message.
TEST_F(MainLoopTest, AHandoffFileThatCannotBeWrittenKeepsTheSessionHere) {
  handoff();
  message(core::kMsgHandoffNotWritten, "The session file could not be written (error %d)");
  functions.read_key_at_menu = true;
  functions.menus = {{17, ""}};
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  kit_->keys.push_action([&] {
    struct rlimit small = before;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
  });
  kit_->keys.push(terminal::kEnter);  // read at the first menu, which answers code 17
  bool shown = false;
  kit_->keys.push_action([&] {
    shown = kit_->row(22).find("could not be written") != std::string::npos;
    setrlimit(RLIMIT_FSIZE, &before);
  });
  kit_->keys.push(terminal::kEnter);  // acknowledges the message
  kit_->keys.push(terminal::kEsc);    // read at the menu again: the end
  const int status = run();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(status, core::kExitNormal);
  EXPECT_TRUE(shown);
  EXPECT_EQ(functions.log, (std::vector<std::string>{"menu first", "menu"}));
  EXPECT_FALSE(fs::exists("KW000001")) << "the normal end still deletes the file";
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST_F(MainLoopTest, FunctionNotBuiltShowsItsMessageAndReturnsToTheMenu) {
  handoff();
  functions.menus = {{13, ""}};
  bool shown = false;
  kit_->keys.push_action([&] { shown = kit_->row(22).find("not available in this installation") != std::string::npos; });
  kit_->keys.push(terminal::kEnter);
  EXPECT_EQ(run(), core::kExitNormal);
  EXPECT_TRUE(shown);
  EXPECT_EQ(functions.log, (std::vector<std::string>{"menu first", "menu"}));
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

// What a subsystem registers runs for its codes with the menu's highlighted item; the record screen
// follows the kind of database; a free code a subsystem claims runs too, and a resume code reaches
// the same function.
TEST_F(MainLoopTest, RegisteredFunctionsRunForTheirCodes) {
  handoff([](core::HandoffImage& image) { std::memcpy(image.data() + 41, "61", 3); });
  std::vector<std::string> ran;
  auto record = [&](const char* name) {
    return [&ran, name](const core::FunctionCall& c) {
      ran.push_back(std::string(name) + " " + std::to_string(c.code) + " " + std::to_string(c.highlighted_item));
    };
  };
  registry.add_function(core::selection::kCodeTablesFirst, record("codes"));
  registry.add_function(core::selection::kCodeTablesSecond, record("codes"));
  registry.add_function(31, record("claimed"));
  registry.add_record_screen(core::Database::kContacts, record("contacts"));
  registry.add_record_screen(core::Database::kCompanies, record("companies"));
  // Print forms stands in for a database choice: the next record screen is the company screen.
  registry.add_function(core::selection::kPrintForms, [](const core::FunctionCall& c) { c.session.company_database = 'Y'; });
  functions.menus = {{12, "", 4}, {13, ""}, {31, "", 2}, {9, ""}, {13, ""}};
  EXPECT_EQ(run(), core::kExitNormal);
  EXPECT_EQ(ran, (std::vector<std::string>{"codes 11 0", "codes 12 4", "contacts 13 0", "claimed 31 2", "companies 13 0"}));
}

// Selection text 64: no menu first; the task screen, then the report definitions, then the menu
// with "OUTPUT    " and code 1.
TEST_F(MainLoopTest, ResumeAtSixtyFourStartsWithTheTaskScreen) {
  handoff([](core::HandoffImage& image) {
    std::memcpy(image.data() + 41, "64", 3);
    std::memcpy(image.data() + 438, "OUTPUT    ", 11);
  });
  EXPECT_EQ(run(), core::kExitNormal);
  EXPECT_EQ(functions.log, (std::vector<std::string>{"tasks", "definitions 0", "menu"}));
  EXPECT_EQ(functions.seen_requests.back(), "OUTPUT    ");
  EXPECT_EQ(functions.seen_codes.back(), 1);
}

struct OutputRun {
  const char* name;
  std::int16_t code;
  std::string log_first;
  int status;
  std::string selection_text;
};

void PrintTo(const OutputRun& r, std::ostream* out) { *out << r.name; }

class OutputRunTest : public MainLoopTest, public ::testing::WithParamInterface<OutputRun> {};

// A task started on the task screen leaves for the output program under the resume tag.
TEST_P(OutputRunTest, StartedTaskLeavesForTheOutputProgram) {
  const OutputRun& r = GetParam();
  handoff();
  functions.menus = {{r.code, ""}};
  functions.definitions = {true};
  functions.tasks = {"MONTHLY RPT"};
  EXPECT_EQ(run(), r.status);
  const core::HandoffImage image = handoff_image();
  EXPECT_EQ(field(image, 20, 11), std::string("OUTPUT    \0", 11));
  EXPECT_EQ(field(image, 41, 3), r.selection_text);
  EXPECT_EQ(field(image, 438, 12), std::string("MONTHLY RPT\0", 12));
  EXPECT_EQ(functions.log.at(1), r.log_first);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OutputRunTest,
    ::testing::Values(OutputRun{"Reports", 14, "definitions 0", 4, std::string("64\0", 3)},
                      OutputRun{"Letters", 15, "definitions 1", 4, std::string("65\0", 3)},
                      OutputRun{"ContactTasks", 18, "tasks", 4, std::string("68\0", 3)},
                      OutputRun{"Imports", 27, "definitions 3", 4, std::string("77\0", 3)},
                      OutputRun{"CompanyReports", 36, "definitions 4", 5, std::string("86\0", 3)},
                      OutputRun{"CompanyTasks", 37, "company tasks", 5, std::string("87\0", 3)},
                      OutputRun{"CompanyImports", 39, "definitions 6", 5, std::string("89\0", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainLoopTest, OutputLoopRepeatsUntilTheDefinitionsAreLeft) {
  handoff();
  functions.menus = {{14, ""}, {39, ""}, {37, ""}};
  functions.definitions = {true, true, false, false};
  EXPECT_EQ(run(), core::kExitNormal);
  EXPECT_EQ(functions.log,
            (std::vector<std::string>{"menu first", "definitions 0", "tasks", "definitions 0", "tasks", "definitions 0",
                                      "menu", "definitions 6", "menu", "company tasks", "menu"}));
  EXPECT_EQ(functions.seen_requests[1], "OUTPUT    ");
  EXPECT_EQ(functions.seen_codes[1], 1);
  EXPECT_EQ(functions.seen_requests[2], "COMPTASK  ") << "company imports end at the company task menu";
  EXPECT_EQ(functions.seen_codes[2], 3);
  EXPECT_EQ(functions.seen_requests[3], "COMPTASK  ");
  EXPECT_EQ(functions.seen_codes[3], 0);
}

// A resume code for a function without a task step runs it once and then shows the menu.
TEST_F(MainLoopTest, StaleResumeCodeRunsOnceThenTheMenu) {
  handoff([](core::HandoffImage& image) { std::memcpy(image.data() + 41, "59", 3); });
  EXPECT_EQ(run(), core::kExitNormal);
  EXPECT_EQ(functions.log, (std::vector<std::string>{"print forms", "menu"}));
}

TEST_F(MainLoopTest, LeavingAndStartingAgainKeepsTheSessionAndThePlayingMacro) {
  catalogue_record("DEMO      ");
  settings_record("DEMO      ", '4', 'N');
  startup_record("DEMO      ", 1);
  handoff();
  std::ofstream("KW3.MAC") << "<BEGDEF><ALTA>xyz<ENDDEF>";
  keyboard.type({terminal::kAltA});
  // The menu reads one key of the macro, then asks for a companion program.
  struct : ScriptedFunctions {
    core::MacroPlayer* player = nullptr;
    int run_menus(core::SessionState& s, bool first, int& item) override {
      EXPECT_EQ(player->read_key(), 'x');
      core::set_menu_item(s, 1, 7);
      return ScriptedFunctions::run_menus(s, first, item);
    }
  } menu;
  menu.player = &player;
  menu.menus = {{4, ""}};
  EXPECT_TRUE(core::start_session("KW000001", state, file, player, started));
  core::Session session{state, file, menu, &player};
  EXPECT_EQ(core::run_main_loop(session), 3);

  core::SessionState again;
  core::HandoffFile again_file;
  core::MacroPlayer again_player{keyboard, clock, again};
  core::StartedSession again_started;
  ASSERT_TRUE(core::start_session("KW000001", again, again_file, again_player, again_started));
  EXPECT_EQ(again.database_name, "DEMO      ");
  EXPECT_EQ(again.company_name, "Demo Trading");
  EXPECT_EQ(again.colours, (core::SessionColours{3, 4, 14, 12, 1, 16}));
  EXPECT_EQ(again.database_level, 4);
  EXPECT_EQ(core::menu_item(again, 1), 7);
  EXPECT_EQ(again.pending_request, "SYSTEM     01");
  EXPECT_EQ(again.selection_code, 1);
  EXPECT_TRUE(again_player.playing()) << "the macro goes on after the companion";
  EXPECT_EQ(again_player.read_key(), 'y');
  EXPECT_EQ(again_player.read_key(), 'z');
}

TEST_F(MainLoopTest, FreshStartReadsTheConfiguration) {
  system_record('N', "YNNNNNNNNN");
  startup_record("DEMO      ", 9);
  settings_record("DEMO      ", 'x', 'Y');
  user('\0', 5, "MJ1", "Mary Jones");
  user('\1', 2, "MJ1", "Mary Jones-Smith");
  handoff([](core::HandoffImage& image) { std::memcpy(image.data() + 489, "MJ1A", 5); });
  std::ofstream("printer.drv") << "\x82=101\n\x41=66\nnonsense\n\x84=0\n";
  ASSERT_TRUE(core::start_session("KW000001", state, file, player, started));
  EXPECT_EQ(state.option_flags[0], 'Y');
  EXPECT_EQ(state.dos_commands_allowed, 0);
  EXPECT_EQ(state.modem_reset, "AT Z\r") << "no modem record: the defaults";
  EXPECT_EQ(state.colours.background, 0) << "a background beyond 7 is taken as 0";
  EXPECT_EQ(state.startup_word, 9);
  EXPECT_EQ(state.database_level, 1) << "a level that is not a digit counts as 1 at a fresh start";
  EXPECT_EQ(state.company_database, 'Y');
  EXPECT_EQ(state.default_list_key, '1');
  EXPECT_EQ(state.database_directory, "DEMO\\");
  EXPECT_EQ(std::string(state.database_flags.data(), 10), "YNNYNNNNNY");
  EXPECT_EQ(state.database_switches, (std::array<std::uint16_t, 3>{1, 1, 0}));
  EXPECT_EQ(state.user_name, "Mary Jones-Smith              ") << "the second record's match wins, as 30 characters";
  EXPECT_EQ(started.settings.letter_directory, "C:\\LTR\\");
  EXPECT_EQ(started.settings.letter_extension, ".DOC");
  EXPECT_EQ(started.printer_table[0x82], 101);
  EXPECT_EQ(started.printer_table[0x41], 0) << "only characters of 128 and above";
  EXPECT_EQ(state.printer_state[0], '1');
}

// Ctrl-C as a key and as SIGINT, through the real keyboard path.
class BreakTest : public MainLoopTest {
 protected:
  struct Ended {};
  void SetUp() override {
    MainLoopTest::SetUp();
    handoff();
    keyboard_.emplace(display_);
    source_.emplace(*keyboard_);
    real_player_.emplace(*source_, clock, state);
    macro_keys_.emplace(*real_player_, *source_);
    screen::ui().keys = &*macro_keys_;
    functions.read_key_at_menu = true;
    ASSERT_TRUE(core::start_session("KW000001", state, file, *real_player_, started));
    session_.emplace(core::Session{state, file, functions, &*real_player_, &registry});
    core::set_break_end_action([this] {
      core::end_after_break(*session_);
      throw Ended{};
    });
  }
  void TearDown() override {
    core::set_break_end_action({});
    MainLoopTest::TearDown();
  }
  terminal::HeadlessDisplay display_;
  std::optional<terminal::Keyboard> keyboard_;
  std::optional<core::KeyboardSource> source_;
  std::optional<core::MacroPlayer> real_player_;
  std::optional<core::MacroKeys> macro_keys_;
  std::optional<core::Session> session_;
};

TEST_F(BreakTest, AnsweredNGoesOnAndTheKeyIsNotPassedOn) {
  functions.menus = {{0, ""}};
  display_.push_key(terminal::kCtrlC);
  display_.push_text("n");
  display_.push_text("a");
  display_.push_key(terminal::kEsc);
  EXPECT_EQ(core::run_main_loop(*session_), core::kExitNormal);
  EXPECT_EQ(functions.keys_read, (std::vector<terminal::Key>{'a', terminal::kEsc})) << "Ctrl-C and n are not keys";
  EXPECT_TRUE(startup_written());
}

TEST_F(BreakTest, SignalAnsweredNGoesOn) {
  core::raise_break_signal();
  display_.push_text("N");
  display_.push_key(terminal::kEsc);
  EXPECT_EQ(core::run_main_loop(*session_), core::kExitNormal);
  EXPECT_EQ(functions.keys_read, std::vector<terminal::Key>{terminal::kEsc});
  EXPECT_FALSE(core::take_break_signal());
}

TEST_F(BreakTest, AnsweredYEndsWithoutTheStartupRecord) {
  functions.menus = {{0, ""}};
  bool question_shown = false;
  display_.push_key(terminal::kCtrlC);
  display_.push_text("Y");
  EXPECT_THROW(
      {
        // The question is on the screen while the answer is awaited.
        core::set_break_end_action([&] {
          question_shown = kit_->row(22).find("End the program now?") != std::string::npos;
          core::end_after_break(*session_);
          throw Ended{};
        });
        core::run_main_loop(*session_);
      },
      Ended);
  EXPECT_TRUE(question_shown);
  EXPECT_FALSE(fs::exists("KW000001"));
  EXPECT_FALSE(startup_written());
}

TEST_F(BreakTest, LostTerminalEndsLikeABreak) {
  // No input at all: the keyboard is closed at the first read.
  EXPECT_THROW(core::run_main_loop(*session_), Ended);
  EXPECT_FALSE(fs::exists("KW000001"));
}

}  // namespace
