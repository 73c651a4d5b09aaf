// The menu processor on the headless screen: the path rebuilt from the item words, the keys, the
// tailoring of two menus, menu passwords, choosing items, and damaged menu records.
#include "core/menus/menu_processor.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/menus/menu_frames.h"
#include "core/menus/menu_state.h"
#include "menu_fixture.h"

namespace {

using menu_test::Item;
using menu_test::numbered_items;
namespace k = terminal;

class MenuProcessorTest : public menu_test::MenuFixture {
 protected:
  // The lock record of database DEMO, by supervisor ABC.
  static menu_test::Record core_lock_record() {
    menu_test::Record rec(128, 0);
    bytes::put_u16(rec, 0, 128);
    const std::string key = "0LDEMO      ABC";
    std::memcpy(rec.data() + 2, key.data(), key.size());
    return rec;
  }
};

TEST_F(MenuProcessorTest, NewPositionsOpenItemZeroOfEveryLevelDownThePath) {
  menu("MAIN", {{"File", "^FILE"}, {"Exit", "*1"}});
  menu("FILE", {{"Sub menu", "^SUB"}, {"Other", "*14"}});
  menu("SUB", {{"Contacts", "*13"}, {"Reports", "*14"}});
  words(-1, -1, -1, -1);
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 13);
  EXPECT_EQ(highlighted, 0);
  // Level 0, 1 and 2 were open on item 0; level 3 never was.
  EXPECT_EQ(word(0), 0);
  EXPECT_EQ(word(1), 0);
  EXPECT_EQ(word(2), 0);
  EXPECT_EQ(word(3), -1);
}

TEST_F(MenuProcessorTest, PathIsDrawnBarBoxAndBoxBelowIt) {
  menu("MAIN", {{"File", "^FILE"}, {"Exit", "*1"}});
  menu("FILE", {{"Sub menu", "^SUB"}, {"Other", "*14"}});
  menu("SUB", {{"Contacts", "*13"}, {"Reports", "*14"}});
  words(-1, -1, -1, -1);
  ASSERT_EQ(run(), -1);  // still waiting for a key
  // The bar: " File " reversed from column 2, " Exit " in the frame colour after it.
  EXPECT_EQ(kit_->text(2, 2, 12), " File  Exit ");
  EXPECT_EQ(kit_->attr(2, 3), reversed());
  EXPECT_EQ(kit_->attr(2, 9), frame());
  // FILE's box: top edge on row 3 from column 1, items from row 4 at column 2.
  EXPECT_EQ(kit_->ch(3, 1), static_cast<char>(0xDA));
  EXPECT_TRUE(box_line(4, 3, "Sub menu", reversed()));
  // SUB's box one column right, its edge two rows below FILE's highlighted item.
  EXPECT_EQ(kit_->ch(5, 2), static_cast<char>(0xDA));
  EXPECT_TRUE(box_line(6, 4, "Contacts", reversed()));
  EXPECT_TRUE(box_line(7, 4, "Reports", frame()));
  // The shadow: the column right of the box and the row below it, attribute only.
  EXPECT_EQ(kit_->attr(7, 4 + 32), 0x07);
  EXPECT_EQ(kit_->attr(9, 10), 0x07);
  // Around it: the title line, the clock, the sides at rows 3 and 21, and the user's rep code.
  EXPECT_EQ(kit_->text(1, 28, 24), "Vendalo 3 - Demo Trading");
  EXPECT_EQ(kit_->text(2, 68, 10), terminal::clock_text(kit_->clock.now()));
  EXPECT_EQ(kit_->ch(21, 0), static_cast<char>(179));
  EXPECT_EQ(kit_->ch(3, 79), static_cast<char>(179));
  EXPECT_EQ(kit_->row(23), "");
  session.rep_code = "ABCG";
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(kit_->row(23), "   (ABC)");
}

TEST_F(MenuProcessorTest, FirstEntryDrawsTheFullFrame) {
  menu("MAIN", {{"Contacts", "*13"}});
  ASSERT_EQ(run(true), -1);
  EXPECT_EQ(kit_->ch(0, 0), static_cast<char>(218));
  EXPECT_EQ(kit_->ch(0, 79), static_cast<char>(191));
  EXPECT_EQ(kit_->ch(24, 0), static_cast<char>(192));
  EXPECT_EQ(kit_->ch(12, 79), static_cast<char>(179));
  EXPECT_EQ(kit_->text(1, 64, 14), "Mon 02/15/1993");
  EXPECT_EQ(kit_->attr(1, 64), kit_->colours().on_fill(kit_->colours().highlight));
  EXPECT_EQ(kit_->text(2, 68, 10), terminal::clock_text(kit_->clock.now()));
}

TEST_F(MenuProcessorTest, StoredPositionsComeBackAndWordsFollowTheChoice) {
  menu("MAIN", {{"File", "*1"}, {"Output", "^OUTPUT"}});
  menu("OUTPUT", numbered_items(5));
  words(1, 3, 0, 0);
  keys({k::kDown, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 104);
  EXPECT_EQ(highlighted, 4);
  EXPECT_EQ(word(0), 1);
  EXPECT_EQ(word(1), 4);
  EXPECT_EQ(word(2), -1);
}

TEST_F(MenuProcessorTest, HotKeySharedByTwoItemsOnlyMovesUniqueOneChooses) {
  menu("MAIN", {{"Contacts", "*13"}, {"Codes", "*11"}, {"Reports", "*14"}, {"Exit", "*1"}});
  keys({'c'});
  ASSERT_EQ(run(), -1);
  // 'c' moved from Contacts to Codes and chose nothing.
  EXPECT_EQ(kit_->attr(2, 13), reversed());
  EXPECT_EQ(kit_->attr(2, 3), frame());

  keys({'c', 'c', 'R'});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 14);
  EXPECT_EQ(highlighted, 2);
}

TEST_F(MenuProcessorTest, EndInABoxOfThirtyItemsAtRowThree) {
  menu("MAIN", {{"Big", "^BIG"}});
  menu("BIG", numbered_items(30));
  keys({k::kEnd, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 115);  // item 15, on row 19

  // Scrolled by two lines, End is item 15 + the first item shown.
  for (int i = 0; i < 17; ++i) keys({k::kDown});
  keys({k::kUp, k::kUp, k::kUp, k::kEnd, k::kEnter});
  words(0, 0, 0, 0);
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 117);
  EXPECT_EQ(highlighted, 17);
}

TEST_F(MenuProcessorTest, BoxKeysScrollAndClamp) {
  menu("MAIN", {{"Big", "^BIG"}});
  menu("BIG", numbered_items(30));
  struct Case {
    std::vector<terminal::Key> keys;
    int chosen;
  };
  const Case cases[] = {
      {{k::kUp}, 0},                           // nothing above item 0
      {{k::kPgDn}, 16},                        // highlighted + 16
      {{k::kPgDn, k::kPgDn}, 29},              // clamped to the last item
      {{k::kPgDn, k::kPgDn, k::kPgUp}, 0},     // first shown (14) - 16 clamps to 0
      {{k::kEnd, k::kDown, k::kHome}, 0},
      {{k::kEnd, k::kDown}, 16},               // scrolled one line
  };
  for (const Case& c : cases) {
    words(0, 0, 0, 0);
    for (terminal::Key key : c.keys) keys({key});
    keys({k::kEnter});
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(session.selection_code, 100 + c.chosen) << c.keys.size();
  }
  // After scrolling one line the box shows items 1 to 16, item 16 highlighted on row 19.
  words(0, 0, 0, 0);
  keys({k::kEnd, k::kDown});
  ASSERT_EQ(run(), -1);
  EXPECT_TRUE(box_line(4, 3, "Item 01", frame()));
  EXPECT_TRUE(box_line(19, 3, "Item 16", reversed()));
}

TEST_F(MenuProcessorTest, BarKeysMoveAcrossAndOpenSubMenus) {
  menu("MAIN", {{"Contacts", "*13"}, {"Output", "^OUTPUT"}, {"Exit", "*1"}});
  menu("OUTPUT", {{"Reports", "*14"}, {"Letters", "*15"}});
  // Right opens OUTPUT's box; Down and Esc close it again; Left back to Contacts.
  keys({k::kRight, k::kDown, k::kEsc, k::kLeft, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 13);
  // Tab into OUTPUT, Down, Enter.
  words(0, 0, 0, 0);
  keys({k::kTab, k::kDown, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 15);
  EXPECT_EQ(word(0), 1);
  EXPECT_EQ(word(1), 1);
}

TEST_F(MenuProcessorTest, FunctionKeysReachTheServices) {
  menu("MAIN", {{"Contacts", "*13", "", 0, 'N', "MN-007"}});
  struct Case {
    terminal::Key key;
    std::uint16_t users;
    std::uint16_t dos;
    const char* call;  // nullptr: nothing called
  };
  const Case cases[] = {
      {k::kF1, 1, 0, "help MN-007"},
      {k::kShiftF1, 1, 0, "help FK-000"},
      {k::kShiftF10, 1, 0, "help FK-009"},
      {terminal::function_key(3, terminal::Shift::kShift), 1, 0, nullptr},
      {terminal::function_key(3, terminal::Shift::kShift), 3, 0, "help FK-002"},
      {k::kF4, 1, 0, nullptr},
      {k::kF4, 1, 1, "dos "},
      {k::kF7, 1, 0, "choose list"},
      {terminal::function_key(7, terminal::Shift::kAlt), 1, 0, "choose name"},
      {k::kF8, 1, 0, nullptr},
      {k::kF8, 2, 0, "user status"},
      {k::kF3, 1, 0, nullptr},  // users are not in use
  };
  for (const Case& c : cases) {
    services.calls.clear();
    session.number_of_users = c.users;
    session.dos_commands_allowed = c.dos;
    keys({c.key});
    ASSERT_EQ(run(), -1);
    std::vector<std::string> calls;
    for (const std::string& call : services.calls)
      if (call.rfind("log ", 0) != 0 && call.rfind("select ", 0) != 0) calls.push_back(call);
    if (c.call == nullptr) {
      EXPECT_TRUE(calls.empty()) << terminal::key_name(c.key) << ": " << (calls.empty() ? "" : calls[0]);
    } else {
      ASSERT_EQ(calls.size(), 1u) << terminal::key_name(c.key);
      EXPECT_EQ(calls[0], c.call);
    }
  }
}

TEST_F(MenuProcessorTest, CompanyTasksAddedToOutputOnlyInACompanyDatabase) {
  menu("MAIN", {{"Output", "^OUTPUT"}});
  menu("OUTPUT", {{"Reports", "*14", "", 40}, {"Letters", "*15"}});
  for (char company : {'N', 'Y'}) {
    session.company_database = company;
    session.output_access_level = 96;
    words(0, 0, 0, 0);
    keys({k::kEnd});
    ASSERT_EQ(run(), -1);
    EXPECT_EQ(session.output_access_level, 40);
    if (company == 'Y') {
      EXPECT_TRUE(box_line(6, 3, "Company Tasks                 ", reversed()));
    } else {
      EXPECT_TRUE(box_line(5, 3, "Letters", reversed()));
      EXPECT_NE(kit_->text(6, 3, 13), "Company Tasks");
    }
  }
  // Its action opens COMPTASK, which the path then rebuilds.
  menu("COMPTASK", {{"Company reports", "*36"}});
  session.company_database = 'Y';
  words(0, 2, 0, 0);
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 36);
}

TEST_F(MenuProcessorTest, MainGetsTheTaskScriptItemBeforeItsLastItem) {
  menu("MAIN", {{"Contacts", "*13"}, {"Output", "*14"}, {"Exit", "*1"}});
  session.option_flags[0] = 'N';
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(kit_->text(2, 0, 26), "   Contacts  Output  Exit ");
  session.option_flags[0] = 'Y';
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(kit_->text(2, 0, 37), "   Contacts  Output  Cuewright  Exit ");
  // The inserted item opens the task-script menu.
  menu("TMKW", {{"Scripts", "*43"}});
  words(2, 0, 0, 0);
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 43);
}

TEST_F(MenuProcessorTest, MenuPasswordIsAskedHiddenAndChecked) {
  menu("MAIN", {{"Secret", "^SECRET"}, {"Other", "*14"}});
  menu("SECRET", {{"Payroll", "*30"}}, "ABCD");
  session.password.clear();
  std::string row_while_typing;
  // The path opens SECRET at once: wrong once, right the second time. A key already waiting when
  // the password is right is taken, so the tick keeps Enter for the menu.
  text("XXXX");
  text("ABC");
  kit_->keys.push_action([&] { row_while_typing = kit_->row(22); });
  text("D");
  kit_->keys.push_tick();
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 30);
  EXPECT_EQ(session.password, "ABCD");
  EXPECT_NE(row_while_typing.find("Menu password:"), std::string::npos);
  EXPECT_EQ(row_while_typing.find("ABC"), std::string::npos);
  EXPECT_NE(row_while_typing.find("***"), std::string::npos);

  // Now the session password opens it without a question.
  words(0, 0, 0, 0);
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 30);
}

TEST_F(MenuProcessorTest, ThreeWrongPasswordsOrTooLowALevelRefuse) {
  menu("LOW", {{"Payroll", "*30"}}, "", 50);
  menu("PW", {{"Payroll", "*31"}}, "ABCD");
  menu("MAIN", {{"Other", "*14"}, {"Secret", "^PW"}, {"Low", "^LOW"}});
  session.access_level = 40;
  // The level refuses without asking; Esc gives up at once; three misses refuse; "O" then chooses
  // Other.
  keys({k::kDown, k::kDown, k::kEnter, k::kUp, k::kEnter, k::kEsc, k::kEnter});
  text("AAAABBBBCCCC");
  keys({'o'});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 14);
  EXPECT_EQ(word(1), -1);
}

TEST_F(MenuProcessorTest, ItemPasswordAndLevelGuardTheFunction) {
  menu("MAIN", {{"Payroll", "*30", "PAY!", 0}, {"Boss", "*31", "", 90}, {"Exit", "*14"}});
  session.access_level = 80;
  keys({k::kDown, k::kEnter, k::kUp, k::kEnter});
  text("PAY!");
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 30);
}

// The menu password's prompt in its place (message 8 ends at column 21, the field begins at 22),
// and the fallback text of a missing message file, whose field stands one blank after it.
TEST_F(MenuProcessorTest, ThePasswordFieldFollowsAPromptLongerThanItsPlace) {
  menu("MAIN", {{"Payroll", "*30", "PAY!", 0}});
  message(8, "Enter your password:");
  struct Case {
    const char* message_file;
    const char* prompt;
  };
  for (const Case& c : {Case{"MESSAGES.SYS", "Enter your password:"},
                        Case{"NOWHERE.SYS", "Unable to open the message file - File Error: "}}) {
    screen::set_message_file(c.message_file);
    session.password.clear();  // asked again
    std::string row;
    keys({k::kEnter, 'P'});
    kit_->keys.push_action([&] { row = kit_->row(22); });
    text("AY!");
    ASSERT_EQ(run(), 1) << c.message_file;
    screen::set_message_file("MESSAGES.SYS");
    const std::string prompt = c.prompt;
    ASSERT_EQ(row.find(prompt), 2u) << c.message_file << ": [" << row << "]";
    const std::size_t end = row.find(' ', 2 + prompt.size());
    const std::size_t field = std::max<std::size_t>(22, end == std::string::npos ? 2 + prompt.size() : end + 1);
    EXPECT_EQ(row.substr(field, 1), "*") << c.message_file << ": " << row;
    EXPECT_EQ(session.selection_code, 30);
  }
}

TEST_F(MenuProcessorTest, ProgramItemsNeedTheirProgramAndSetTheRequest) {
  menu("MAIN", {{"Utilities", "UTILTEST"}, {"Missing", "NOSUCH"}, {"Elsewhere", "sub/UTILTEST"}, {"Exit", "*14"}});
  store_test::write_file("utiltest.exe", {0});
  std::filesystem::create_directory("sub");
  store_test::write_file("sub/UTILTEST.EXE", {0});
  // A missing program, and one outside the current directory: message 29, and the menu stays.
  for (int item : {1, 2}) {
    words(item, 0, 0, 0);
    keys({k::kEnter});
    ASSERT_EQ(run(), -1) << item;
    EXPECT_NE(kit_->row(22).find("Program not installed"), std::string::npos) << item;
  }
  // The name is compared as DOS compares it, without regard to case.
  words(0, 0, 0, 0);
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 24);
  EXPECT_EQ(session.pending_request, "UTILTEST     0");
}

TEST_F(MenuProcessorTest, ChosenFunctionStartsUnderItsHeader) {
  menu("MAIN", {{"Contacts", "*13"}});
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(kit_->row(1).substr(36, 8), "Contacts");
  EXPECT_EQ(kit_->text(1, 64, 3), "Mon");
  EXPECT_EQ(kit_->row(2).find("Database: DEMO"), 2u);
  EXPECT_NE(kit_->row(2).find("Demo Trading"), std::string::npos);
  EXPECT_EQ(kit_->ch(3, 0), static_cast<char>(195));
  EXPECT_EQ(kit_->ch(21, 79), static_cast<char>(180));
  EXPECT_EQ(kit_->attr(2, 12), kit_->colours().on_fill(kit_->colours().highlight));
}

TEST_F(MenuProcessorTest, NetworkFunctionsRunInTheMenuSingleUserCodesReturn) {
  menu("MAIN", {{"Lock", "*21"}, {"Unlock", "*22"}, {"Reset", "*23"}, {"Status", "*28"}, {"Quit", "*1"}});
  session.number_of_users = 4;
  keys({k::kEnter, k::kRight, k::kEnter, k::kRight, k::kEnter, k::kRight, k::kEnter, k::kRight, k::kEnter});
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(session.selection_code, 999);
  const std::vector<std::string> expected = {"select DEMO      ", "log Menu Processor", "log Lock",   "lock",
                                             "log Unlock",        "unlock",             "log Reset",  "reset",
                                             "log Status",        "user status",        "log Quit",   "log Logoff"};
  EXPECT_EQ(services.calls, expected);

  session.number_of_users = 1;
  services.calls.clear();
  words(0, 0, 0, 0);
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 21);
  EXPECT_FALSE(services.called("lock"));
}

TEST_F(MenuProcessorTest, FirstEntryLogsOnAndAFailedLogonEnds) {
  menu("MAIN", {{"Contacts", "*13"}});
  services.logon_result = core::LogonResult::kFailed;
  EXPECT_EQ(run(true), 0);
  EXPECT_EQ(session.selection_code, 999);

  services.logon_result = core::LogonResult::kLoggedOn;
  services.logged_on_elsewhere = 1;
  session.number_of_users = 2;
  services.calls.clear();
  keys({k::kEsc, k::kEnter});  // the message, then the item
  ASSERT_EQ(run(true), 1);
  EXPECT_EQ(services.calls.front(), "logon");
  EXPECT_TRUE(services.called("log Logon"));
  EXPECT_FALSE(services.called("log Menu Processor"));
}

TEST_F(MenuProcessorTest, LogOffAndOnAgainUntilTheLogAcceptsTheLogon) {
  menu("MAIN", {{"Contacts", "*13"}, {"Again", "*25"}});
  session.number_of_users = 2;
  session.rep_code = "ABC ";
  services.logged_on_elsewhere = 1;
  // F3, message 32 (Esc), then code 25 from the menu the same way.
  keys({k::kF3, k::kEsc, k::kRight, k::kEnter, k::kLeft, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 13);
  const std::vector<std::string> expected = {
      "select DEMO      ", "log Menu Processor", "log Logoff", "logon", "log Logon", "logon", "log Logon",
      "log Menu Processor", "log Again", "log Logoff", "logon", "log Logon", "log Menu Processor", "log Contacts"};
  EXPECT_EQ(services.calls, expected);

  // A failed logon ends the program.
  services.logon_result = core::LogonResult::kFailed;
  words(0, 0, 0, 0);
  keys({k::kF3});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(session.selection_code, 999);
}

// Row 23 names whoever is logged on, at once: after F3 and after code 25, in single-user and in
// network operation.
TEST_F(MenuProcessorTest, TheUserLineFollowsALogOnAgain) {
  menu("MAIN", {{"Contacts", "*13"}, {"Again", "*25"}});
  struct Case {
    std::uint16_t users;
    std::initializer_list<terminal::Key> keys;
  };
  const Case cases[] = {{1, {k::kF3}}, {2, {k::kF3}}, {2, {k::kRight, k::kEnter}}};
  for (const Case& c : cases) {
    session.number_of_users = c.users;
    session.rep_code = "SUP ";
    services.logon_rep_code = "TLW ";
    words(0, -1, -1, -1);
    keys(c.keys);
    ASSERT_EQ(run(), -1);
    EXPECT_EQ(kit_->text(23, 2, 7), " (TLW) ") << c.users << " users";
    // A logon into an installation without users clears the line.
    session.rep_code = "TLW ";
    services.logon_rep_code = "NNN ";
    keys(c.keys);
    ASSERT_EQ(run(), -1);
    EXPECT_EQ(kit_->text(23, 2, 7), "       ") << c.users << " users";
  }
}

// Choosing the database that is open already changes nothing, and the bar stays whole although
// the title line was drawn again over the middle of row 2.
TEST_F(MenuProcessorTest, ChoosingTheOpenDatabaseKeepsTheBar) {
  menu("MAIN", {{"File", "^FILE"}, {"Output", "*14"}, {"Codes", "*11"}, {"Utilities", "*3"},
                {"Network", "*28"}});
  menu("FILE", numbered_items(3));
  const std::string bar = " File  Output  Codes  Utilities  Network ";
  for (terminal::Key key : {k::kF7, terminal::function_key(7, terminal::Shift::kAlt)}) {
    words(1, -1, -1, -1);
    keys({key});
    ASSERT_EQ(run(), -1);
    EXPECT_EQ(kit_->text(2, 2, static_cast<int>(bar.size())), bar) << terminal::key_name(key);
    EXPECT_EQ(kit_->attr(2, 9), reversed()) << terminal::key_name(key);
  }
}

TEST_F(MenuProcessorTest, LockedDatabaseIsReportedWhenTheMenusOpen) {
  menu("MAIN", {{"Contacts", "*13"}});
  message(348, "Database locked");
  put("VOLUME.SYS", core_lock_record(), 12);
  ASSERT_EQ(run(), -1);
  EXPECT_NE(kit_->row(22).find("Database locked"), std::string::npos);
}

// Thrown out of a locked database after a key: the key is dropped and the path is built again. A
// path through a code-table menu loses that menu with the database, one through a plain menu keeps
// its box and highlight, and the bar is back on row 2 either way.
TEST_F(MenuProcessorTest, ThrownOutOfTheDatabaseTheMenusAreBuiltAgain) {
  menu("MAIN", {{"Codes", "^CODES"}, {"File", "^FILE"}});
  menu("FILE", numbered_items(4));
  session.number_of_users = 2;
  const std::string title = "Vendalo 3 - " + std::string(core::kDefaultCompanyName);

  // Codes open on "Activity codes": afterwards the code table is missing (message 25, Esc).
  words(0, 0, -1, -1);
  services.locked_checks = 1;
  keys({k::kDown, k::kEsc});
  ASSERT_EQ(run(), -1);
  EXPECT_TRUE(services.called("thrown out"));
  EXPECT_EQ(kit_->text(2, 2, 14), " Codes  File  ");
  EXPECT_EQ(kit_->attr(2, 3), reversed());
  EXPECT_EQ(kit_->text(2, 68, 10), terminal::clock_text(kit_->clock.now()));
  EXPECT_NE(kit_->row(1).find(title), std::string::npos);
  EXPECT_EQ(kit_->row(4).find("Activity codes"), std::string::npos);

  // The keys after it work on the bar, not on the code table that is gone: after the dropped Down
  // and the message's key, Down moves to File, Enter opens it, Enter chooses its item 0.
  session.database_name = "DEMO      ";
  words(0, 0, -1, -1);
  services.locked_checks = 1;
  keys({k::kDown, k::kDown, k::kDown, k::kEnter, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 100);
  EXPECT_EQ(word(0), 1);
  EXPECT_EQ(word(1), 0);

  // File open on item 2: its box comes back with item 2 under the cursor.
  session.database_name = "DEMO      ";
  words(1, 2, -1, -1);
  services.locked_checks = 1;
  keys({k::kDown});
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(kit_->text(2, 2, 14), " Codes  File  ");
  EXPECT_EQ(kit_->attr(2, 10), reversed());
  EXPECT_TRUE(box_line(6, 10, "Item 02", reversed()));
  EXPECT_TRUE(box_line(5, 10, "Item 01", frame()));
}

TEST_F(MenuProcessorTest, UnknownDatabaseSendsTheMenuBackToTheBar) {
  menu("MAIN", {{"Contacts", "*13"}, {"Output", "^OUTPUT"}});
  menu("OUTPUT", numbered_items(3));
  services.select_result = false;
  words(1, 2, 0, 0);
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 13);
}

TEST_F(MenuProcessorTest, DatabaseWithoutCodeTablesIsNoDatabase) {
  menu("MAIN", {{"Contacts", "*13"}});
  session.database_name = "OTHER     ";
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.database_name, core::kNoDatabase);
  EXPECT_EQ(session.company_name, core::kDefaultCompanyName);
  EXPECT_FALSE(services.called("select OTHER     "));
}

TEST_F(MenuProcessorTest, ItemNeedingADatabaseAsksTheCheck) {
  menu("MAIN", {{"Contacts", "*13", "", 0, 'Y'}});
  keys({k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_TRUE(services.called("needs database"));
}

// Damaged menus: none of them may make the menus read outside a record or end the program.
TEST_F(MenuProcessorTest, ItemCountPastTheRecordShowsOnlyTheItemsItHolds) {
  menu("MAIN", {{"Big", "^BIG"}});
  menu_test::Record rec = menu_test::menu_record("BIG", numbered_items(2));
  bytes::put_i16(rec, core::menu_rec::kItemCount, 20);
  raw_menu(rec);
  keys({k::kEnd, k::kDown, k::kPgDn, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 101);
}

TEST_F(MenuProcessorTest, RecordLongerThanTheBufferKeepsThirtyItems) {
  menu("MAIN", {{"Big", "^BIG"}});
  menu_test::Record rec = menu_test::menu_record("BIG", numbered_items(40));
  ASSERT_GT(rec.size(), core::menu_rec::kBufferSize);
  raw_menu(rec);
  keys({k::kPgDn, k::kPgDn, k::kPgDn, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 129);
}

TEST_F(MenuProcessorTest, NegativeCountAndShortRecordHaveNoItems) {
  menu("MAIN", {{"Big", "^BIG"}, {"Exit", "*14"}});
  menu_test::Record rec = menu_test::menu_record("BIG", numbered_items(3));
  bytes::put_i16(rec, core::menu_rec::kItemCount, -5);
  raw_menu(rec);
  // Nothing in the box to choose: Enter, End and a hot key do nothing; Esc and "E" leave.
  keys({k::kEnter, k::kEnd, 'i', k::kEnter, k::kEsc, 'e'});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 14);
}

TEST_F(MenuProcessorTest, ItemNamingAMissingSubMenuShowsMessageAndStays) {
  menu("MAIN", {{"Lost", "^NOWHERE"}, {"Exit", "*14"}});
  // The path tries to open it at once.
  ASSERT_EQ(run(), -1);
  EXPECT_NE(kit_->row(22).find("No such menu"), std::string::npos);
  // After the message the bar goes on without the missing level; Enter on the item tries again.
  words(0, 0, 0, 0);
  keys({k::kEsc, k::kEnter, k::kEsc, 'e'});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 14);
}

TEST_F(MenuProcessorTest, NoMemoryForASubMenuShowsMessageThirtyAndTheBarGoesOn) {
  menu("MAIN", {{"Exit", "*1"}, {"File", "^FILE"}});
  menu("FILE", numbered_items(3));
  message(30, "Not enough memory");
  // Right to File finds no memory for its buffer: the message says so and no box opens.
  std::string message_row;
  std::string box_row;
  kit_->keys.push_action([] { core::detail::fail_next_menu_buffers(1); });
  keys({k::kRight});
  kit_->keys.push_action([&] {
    message_row = kit_->row(22);
    box_row = kit_->row(4);
  });
  // The message's key; then, memory back, Enter on File opens it and Down, Enter choose item 1.
  keys({k::kEsc, k::kEnter, k::kDown, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_NE(message_row.find("Not enough memory"), std::string::npos);
  EXPECT_EQ(box_row.find("Item 00"), std::string::npos);
  EXPECT_EQ(session.selection_code, 101);
  EXPECT_EQ(word(0), 1);
  EXPECT_EQ(word(1), 1);
}

TEST_F(MenuProcessorTest, SubMenusStopAtTheFourthLevel) {
  menu("MAIN", {{"One", "^L1"}});
  menu("L1", {{"Two", "^L2"}});
  menu("L2", {{"Three", "^L3"}});
  menu("L3", {{"Again", "^L3"}, {"Done", "*42"}});
  words(0, 0, 0, 0);
  keys({k::kEnter, k::kDown, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 42);
  EXPECT_EQ(word(3), 1);
}

TEST_F(MenuProcessorTest, FullMenusAreNotTailoredPastTheBuffer) {
  menu("MAIN", {{"Output", "^OUTPUT"}});
  menu("OUTPUT", numbered_items(30));
  session.company_database = 'Y';
  keys({k::kPgDn, k::kPgDn, k::kEnd, k::kEnter});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(session.selection_code, 129);
}

}  // namespace

namespace {

// Random menu records and random keys: whatever the bytes, the menus neither crash nor read
// outside a record (the sanitizers watch), and every call either ends or waits for a key.
TEST_F(MenuProcessorTest, RandomMenuRecordsAndKeysNeverCrash) {
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const terminal::Key pool[] = {k::kEnter, k::kEsc,  k::kTab,  k::kShiftTab, k::kLeft,     k::kRight, k::kUp,
                                k::kDown,  k::kHome, k::kEnd,  k::kPgUp,     k::kPgDn,     k::kF1,    k::kF10,
                                'a',       'M',      'x',      '1',          k::kShiftF1,  ' ',       'S'};
  for (int round = 0; round < 40; ++round) {
    for (const char* name : {"MAIN", "SUB", "DEEP"}) {
      const std::size_t length = 22 + next() % 1800;
      menu_test::Record rec(length);
      for (std::uint8_t& b : rec) b = static_cast<std::uint8_t>(next());
      // A length word of the record or less: the record file layer refuses a longer one.
      bytes::put_u16(rec, 0, static_cast<std::uint16_t>(next() % 2 ? length : next() % (length + 1)));
      std::string key(name);
      key.resize(10, ' ');
      key.resize(20, '\0');
      std::memcpy(rec.data() + 2, key.data(), key.size());
      // Most menus are reachable (no password, level 0, a count near their items), some items open
      // the others, and item texts begin with letters the hot keys may hit.
      if (round % 4 != 0) {
        bytes::set_text(rec, core::menu_rec::password, "");
        bytes::put_i16(rec, core::menu_rec::kAccessLevel, 0);
        const int items = (static_cast<int>(length) - 70) / 54;
        bytes::put_i16(rec, core::menu_rec::kItemCount, static_cast<std::int16_t>(items + static_cast<int>(next() % 7) - 3));
      }
      for (std::size_t at = core::menu_rec::kFirstItem; at < rec.size(); at += core::menu_rec::kItemSize)
        rec[at] = static_cast<std::uint8_t>("AMSXamsx"[next() % 8]);
      for (std::size_t at = core::menu_rec::kFirstItem + core::menu_item_rec::action.offset; at + 11 <= rec.size();
           at += core::menu_rec::kItemSize) {
        if (next() % 3 != 0) continue;
        std::string action = next() % 2 ? "^SUB" : "^DEEP";
        action.resize(11, ' ');
        std::memcpy(rec.data() + at, action.data(), action.size());
      }
      raw_menu(rec);
    }
    words(static_cast<int>(next() % 40) - 5, static_cast<int>(next() % 40) - 5, static_cast<int>(next() % 40),
          static_cast<int>(next() % 3) - 1);
    for (int i = 0; i < 30; ++i) keys({pool[next() % (sizeof pool / sizeof pool[0])]});
    const int result = run();
    EXPECT_TRUE(result == -1 || result == 0 || result == 1) << round;
  }
}

}  // namespace
