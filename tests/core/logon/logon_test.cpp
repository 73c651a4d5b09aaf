// The logon: users from MENU.SYS, rep code and hidden password, the default database and its
// access record, and the ways a logon ends the program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/logon/logon.h"
#include "core/logon/logon_log.h"
#include "tests/core/session/services_fixture.h"

namespace {

using services_test::Record;
using services_test::record_of;
using services_test::ServicesFixture;
using terminal::kEnter;
using terminal::kEsc;

class LogonTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    database("DEMO");
    session.rep_code = "NNN ";
    session.user_name = "None";
  }
  core::LogonResult logon() {
    return core::log_on(session, {nullptr, [this] { ++ended; }});
  }
  int ended = 0;
};

TEST_F(LogonTest, WithoutUserRecordsThereIsNoLogonAndNothingIsLogged) {
  session.rep_code = "JMS ";  // whatever an earlier session left
  EXPECT_EQ(logon(), core::LogonResult::kLoggedOn);
  EXPECT_EQ(session.rep_code, "NNN ");
  EXPECT_FALSE(on_screen("M9"));
  EXPECT_EQ(kit_->keys.reads(), 0);
  EXPECT_FALSE(core::write_log(session, "Logon"));
  EXPECT_FALSE(std::filesystem::exists("LOG.KW3"));
}

TEST_F(LogonTest, RepCodeAndHiddenPasswordBringTheUserNameColoursAndDatabase) {
  users('\0', {{"RBK", "Robert B. Kessler", "ROBB"}, {"JMS", "Joan M. Sorensen", "JOAN", "DEMO", {7, 3, 15, 14, 1}}});
  access("DEMO", {{"RBK", 'A', 12}, {"JMS", 'B', 15}});
  bool password_shown = true;
  text("jms");  // typed in lower case, raised
  kit_->keys.push_action([&] {
    EXPECT_EQ(kit_->text(10, 10, 2), "M9");
    EXPECT_EQ(kit_->text(10, 35, 16), "Joan M. Sorensen");
    EXPECT_EQ(kit_->text(12, 10, 2), "M8");
  });
  text("JOA");
  kit_->keys.push_action([&] { password_shown = on_screen("JOA"); });
  text("N");
  EXPECT_EQ(logon(), core::LogonResult::kLoggedOn);
  EXPECT_FALSE(password_shown);
  EXPECT_FALSE(on_screen("JOAN"));
  EXPECT_EQ(session.rep_code, "JMSB");
  EXPECT_EQ(session.password, "JOAN");
  EXPECT_EQ(session.user_name, "Joan M. Sorensen              ");
  EXPECT_EQ(session.colours, (core::SessionColours{7, 3, 15, 14, 1, 16}));
  EXPECT_EQ(kit_->colours().highlight, 15);
  EXPECT_EQ(session.database_name, "DEMO      ");
  EXPECT_EQ(session.company_name, "Demo Trading");
  EXPECT_EQ(session.access_level, 15);
  EXPECT_EQ(session.rep_control, 1);
  EXPECT_EQ(session.control_record[100], 3);
  EXPECT_EQ(ended, 0);
  // Rows 10 to 19 are cleared again.
  EXPECT_EQ(kit_->row(10), "");
  EXPECT_EQ(kit_->row(12), "");
}

TEST_F(LogonTest, FourBlankPasswordAsksNothingAndKeysTypedAheadAreDiscarded) {
  users('\0', {{"TLW", "Teresa L. Wainwright", "    "}});
  text("TLW");
  text("xyz");  // typed ahead: discarded, not taken for a password
  EXPECT_EQ(logon(), core::LogonResult::kLoggedOn);
  EXPECT_EQ(session.rep_code, "TLW ");
  EXPECT_EQ(session.password, "    ");
  EXPECT_TRUE(kit_->keys.done());
  EXPECT_EQ(kit_->keys.overruns(), 0);
  // No access record: everybody at level 96, rep control off.
  EXPECT_EQ(session.access_level, 96);
  EXPECT_EQ(session.rep_control, 0);
}

TEST_F(LogonTest, ThreeUnknownRepCodesOrTwoWrongPasswordsEndTheProgram) {
  users('\0', {{"JMS", "Joan M. Sorensen", "JOAN"}});
  struct Case {
    const char* name;
    std::vector<std::string> typed;
  };
  const Case cases[] = {
      {"three unknown rep codes", {"XYZ", "\r", "ABC"}},
      {"two wrong passwords", {"JMS", "JOHN", "joan"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ended = 0;
    for (const std::string& t : c.typed) text(t);
    EXPECT_EQ(logon(), core::LogonResult::kFailed);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(kit_->keys.overruns(), 0);
    EXPECT_TRUE(kit_->keys.done());
    EXPECT_EQ(kit_->row(10), "");
    EXPECT_EQ(session.password.find("JOAN"), std::string::npos);
  }
}

TEST_F(LogonTest, UserNotListedForTheDefaultDatabaseLogsOnWithoutIt) {
  users('\0', {{"JMS", "Joan M. Sorensen", ""}});
  access("DEMO", {{"SUP", ' ', 96}});
  text("JMS");
  key_seeing(kEnter);  // the key that answers message 22
  EXPECT_EQ(logon(), core::LogonResult::kLoggedOn);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "  M22 DEMO");
  EXPECT_EQ(session.database_name, "** NONE **");
  EXPECT_EQ(session.access_level, 0);
  EXPECT_EQ(session.company_name, "Quorvane Partners, Inc.");
  EXPECT_EQ(session.rep_code, "JMS ");
  // The log entries of this user carry the user's own name.
  EXPECT_EQ(session.user_name.substr(0, 16), "Joan M. Sorensen");
}

TEST_F(LogonTest, UsersInTheSecondAndThirdRecordsAndLevelsOutsideTheRange) {
  users('\0', {{"AAA", "First", ""}});
  users('\1', {{"BBB", "Second", ""}});
  users('\2', {{"CCC", "Third", ""}});
  access("DEMO", {{"BBB", 'X', 300}, {"CCC", ' ', -5}});
  text("BBB");
  EXPECT_EQ(logon(), core::LogonResult::kLoggedOn);
  EXPECT_EQ(session.access_level, 96);
  EXPECT_EQ(session.rep_code, "BBBX");
  text("CCC");
  EXPECT_EQ(logon(), core::LogonResult::kLoggedOn);
  EXPECT_EQ(session.access_level, 0);
  EXPECT_EQ(session.user_name.substr(0, 5), "Third");
}

TEST_F(LogonTest, UserRecordsOfGarbageNeverCrash) {
  Record junk(core::user_rec::kRecordSize);
  std::uint32_t x = 12345;
  for (auto& b : junk) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 16);
  bytes::put_u16(junk, 0, static_cast<std::uint16_t>(junk.size()));
  std::fill(junk.begin() + 2, junk.begin() + 22, 0);  // the key: one byte 0, NUL-terminated
  raw_menu_record('\0', junk);
  // A short second record: only the entries that fit are users.
  Record short_rec(100, ' ');
  bytes::put_u16(short_rec, 0, 100);
  short_rec[2] = 1;
  raw_menu_record('\1', short_rec);
  text("ABC");
  text("DEF");
  text("GHI");
  EXPECT_EQ(logon(), core::LogonResult::kFailed);
  EXPECT_EQ(ended, 1);

  // A garbage entry found by its rep code: colours a cell can show, a database that is none.
  std::memcpy(junk.data() + 22, "QQQ", 3);
  std::memcpy(junk.data() + 22 + 34, "    ", 4);
  raw_menu_record('\0', junk);
  text("QQQ");
  keys({kEnter, kEnter});  // messages about the garbage database
  EXPECT_EQ(logon(), core::LogonResult::kLoggedOn);
  EXPECT_LE(session.colours.normal, 15);
  EXPECT_LE(session.colours.highlight, 15);
  EXPECT_LE(session.colours.background, 7);
  EXPECT_EQ(session.colours.fill, session.colours.background * 16);
  EXPECT_EQ(session.user_name.size(), 30u);
}

}  // namespace

namespace {

// Without a message file every prompt is the fallback text, longer than its place: the fields
// stand one blank after it, and the text stays whole.
TEST_F(LogonTest, TheFallbackPromptAndItsFieldDoNotOverlap) {
  users('\0', {{"JMS", "Joan M. Sorensen", "JOAN", "DEMO", {7, 3, 15, 14, 1}}});
  access("DEMO", {{"JMS", 'B', 15}});
  screen::set_message_file("NOWHERE.SYS");
  std::string rep_row, password_row;
  text("JMS");
  kit_->keys.push_action([&] {
    rep_row = kit_->row(10);
    password_row = kit_->row(12);
  });
  text("JOAN");
  EXPECT_EQ(logon(), core::LogonResult::kLoggedOn);
  screen::set_message_file("MESSAGES.SYS");
  const std::string fallback = "Unable to open the message file - File Error: ";
  ASSERT_EQ(rep_row.find(fallback), 10u) << rep_row;
  const std::size_t end = rep_row.find(' ', 10 + fallback.size());
  EXPECT_EQ(rep_row.substr(end, 5), " JMS ") << rep_row;
  EXPECT_NE(rep_row.find("Joan M. Sorensen", end), std::string::npos) << rep_row;
  EXPECT_EQ(password_row.find(fallback), 10u) << password_row;
  EXPECT_EQ(session.rep_code, "JMSB");
}

}  // namespace
