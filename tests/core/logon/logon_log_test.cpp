// The logon log LOG.KW3 and the user status list.
#include <gtest/gtest.h>

#include "core/logon/logon_log.h"
#include "core/logon/user_status.h"
#include "tests/core/session/services_fixture.h"

namespace {

using services_test::Record;
using services_test::record_of;
using services_test::ServicesFixture;
using terminal::kEnter;
using terminal::kEsc;

// Writes log entries with core::write_log and reads them back, raw from LOG.KW3 and as the list
// show_user_status draws. The answer of write_log tells whether the user seems to be logged on
// elsewhere. It depends on the status the call before left for that user, so the order of calls
// within a test matters. The list tests change the session's user with as() to fill the log with
// several entries.
class LogonLogTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    as("JMS ", "Joan M. Sorensen");
    session.database_name = "DEMO      ";
  }
  // The name is padded or cut to 30 characters, so an empty name becomes thirty blanks.
  void as(std::string rep, std::string name) {
    session.rep_code = std::move(rep);
    session.user_name = std::move(name);
    session.user_name.resize(30, ' ');
  }
  // An empty record means that the key is not in the log.
  Record entry(std::string_view key) { return get("LOG.KW3", key, 128); }
  static std::string field(const Record& rec, bytes::Field f) { return std::string(bytes::raw_text(rec, f)); }
};

TEST_F(LogonLogTest, FirstEntryCreatesTheLogAndLaysTheRecordOut) {
  EXPECT_FALSE(core::write_log(session, "Logon"));
  const Record rec = entry("JMS ");
  ASSERT_EQ(rec.size(), 128u);
  EXPECT_EQ(bytes::get_u16(rec, 0), 128);
  // The text runs from byte 2, after the record length, to byte 104: 4 for the rep code, 30 for
  // the name, 14 for the date, 8 for the time, 30 for the status, 10 for the database and 7 blanks
  // between them make 103. A zero byte closes it at 105.
  const std::string text(reinterpret_cast<const char*>(rec.data() + 2), 103);
  // The fixed clock: Monday 15 February 1993, 09:30:00.
  EXPECT_EQ(text, "JMS  Joan M. Sorensen               Mon 02/15/1993   09:30:00 Logon" + std::string(25, ' ') + " DEMO      ");
  EXPECT_EQ(rec[105], 0);
  EXPECT_EQ(field(rec, core::log_rec::status), "Logon" + std::string(25, ' '));
  EXPECT_EQ(field(rec, core::log_rec::database_name), "DEMO      ");
}

TEST_F(LogonLogTest, LogonFindsTheUserLoggedOnElsewhereUnlessTheLastEntrySaysLogoff) {
  struct Step {
    const char* status;
    bool elsewhere;
  };
  // Only a Logon can answer true, and only when the entry before it is not a Logoff. The third
  // step finds "Menu Processor" and answers true, while the fifth finds "Logoff" and answers
  // false.
  const Step steps[] = {{"Logon", false},   {"Menu Processor", false}, {"Logon", true},
                        {"Logoff", false},  {"Logon", false},          {"Contacts and companies", false},
                        {"Logon", true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.status);
    EXPECT_EQ(core::write_log(session, step.status), step.elsewhere);
  }
  // A status is cut to 30 characters.
  core::write_log(session, "An item text that runs on past thirty characters");
  EXPECT_EQ(field(entry("JMS "), core::log_rec::status), "An item text that runs on past");
}

TEST_F(LogonLogTest, AUserWithAGroupLetterIsWrittenAndFoundUnderRepCodeAndBlank) {
  as("JMSA", "Joan M. Sorensen");
  EXPECT_FALSE(core::write_log(session, "Logon"));
  EXPECT_FALSE(entry("JMS ").empty());
  // The group letter is left out of the key, so a user whose letter changes is still found under
  // the same entry.
  EXPECT_TRUE(entry("JMSA").empty());
  EXPECT_TRUE(core::write_log(session, "Logon"));
}

TEST_F(LogonLogTest, NoUsersNoEntries) {
  as("NNN ", "None");
  EXPECT_FALSE(core::write_log(session, "Logon"));
  EXPECT_FALSE(std::filesystem::exists("LOG.KW3"));
}

TEST_F(LogonLogTest, ALogThatIsNotARecordFileIsReplacedAndTheListShowsNothingOfIt) {
  store_test::write_file("LOG.KW3", Record(300, 0x5A));
  // The list comes first, while the file is still unreadable: it must return without waiting for a
  // key. The two writes after it show that the new file takes an entry and finds it again.
  core::show_user_status(session);
  EXPECT_EQ(kit_->keys.reads(), 0);
  EXPECT_FALSE(core::write_log(session, "Logon"));
  EXPECT_FALSE(entry("JMS ").empty());
  EXPECT_TRUE(core::write_log(session, "Logon"));
}

TEST_F(LogonLogTest, StatusListShowsTwoLinesAnEntryAndWaitsAfterEachEightEntries) {
  // Nine users at two rows each: eight fill rows 4 to 19, and the ninth needs a second page. Entry
  // n therefore stands at page[2n] and page[2n + 1].
  for (int i = 0; i < 9; ++i) {
    std::string rep = "U" + std::to_string(i) + "X ";
    as(rep, i == 4 ? "" : "User number " + std::to_string(i));
    core::write_log(session, i == 1 ? "Logoff" : i == 2 ? "Reports" : "Logon");
  }
  kit_->cells.write_text(23, 5, "under the list", 7);
  std::vector<std::string> page;
  std::uint8_t attr = 0;
  kit_->keys.push_action([&] {
    for (int r = 4; r <= 19; ++r) page.push_back(kit_->row(r));
    attr = kit_->attr(4, 1);
  });
  key_seeing(kEnter);  // message 18
  // Row 6 held the second user on the first page, so finding it blank shows that the page was
  // cleared.
  kit_->keys.push_action([&] { page.push_back(kit_->row(4)); page.push_back(kit_->row(6)); });
  key_seeing(kEnter);  // message 20
  core::show_user_status(session);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "  M18");
  EXPECT_EQ(seen[1], "  M20");
  ASSERT_EQ(page.size(), 18u);
  EXPECT_EQ(page[0], " U0X  User number 0                   Last On: Mon 02/15/1993   09:30:00");
  // A status of Logon is listed as being in a menu and Logoff as not using the program. Another
  // text, such as Reports, is shown as it stands.
  EXPECT_EQ(page[1], "      Last Database: DEMO              Status: In a Menu");
  EXPECT_EQ(page[3], "      Last Database: DEMO              Status: Not using Vendalo 3");
  EXPECT_EQ(page[5], "      Last Database: DEMO              Status: Reports");
  EXPECT_EQ(page[8].substr(0, 38), " U4X" + std::string(34, ' '));
  EXPECT_EQ(page[14].substr(0, 19), " U7X  User number 7");
  // The ninth entry on the next page, which is cleared first.
  EXPECT_EQ(page[16].substr(0, 19), " U8X  User number 8");
  EXPECT_EQ(page[17], "");
  EXPECT_EQ(attr, kit_->colours().on_fill(kit_->colours().highlight));
  // The screen comes back.
  EXPECT_EQ(kit_->row(4), "");
  EXPECT_EQ(kit_->text(23, 5, 14), "under the list");
}

TEST_F(LogonLogTest, EscAtTheEndOfAPageEndsTheList) {
  for (int i = 0; i < 9; ++i) {
    as("U" + std::to_string(i) + "X ", "User");
    core::write_log(session, "Logon");
  }
  key_seeing(kEsc);
  core::show_user_status(session);
  // Message 20 never comes up, so the ninth entry was not waited on.
  EXPECT_EQ(seen, std::vector<std::string>{"  M18"});
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

}  // namespace

namespace {

TEST_F(LogonLogTest, EntriesOfRandomBytesAreListedWithoutControlCharacters) {
  core::write_log(session, "Logon");
  std::uint32_t x = 777;
  // The seed is fixed, so every run lists the same bytes. The shift takes higher bits because the
  // low bits of such a generator repeat quickly.
  const auto next = [&x] { return static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 16); };
  for (int i = 0; i < 5; ++i) {
    Record rec(128);
    for (auto& b : rec) b = next();
    bytes::put_u16(rec, 0, static_cast<std::uint16_t>(i == 0 ? 20 : 128));  // one entry shorter than its fields
    put("LOG.KW3", rec);
  }
  std::vector<std::string> rows;
  kit_->keys.push_action([&] {
    for (int r = 4; r <= 13; ++r) rows.push_back(kit_->text(r, 0, 80));
  });
  // The five random entries and the real one stay below the eight of a page, so one key is enough.
  keys({kEnter});
  core::show_user_status(session);
  ASSERT_EQ(rows.size(), 10u);
  // The cast matters where char is signed: a byte from 0x80 up would be negative and fail the
  // comparison.
  for (const std::string& row : rows)
    for (char c : row) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << row;
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

}  // namespace
