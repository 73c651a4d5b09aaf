// Database selection, the database list and the "Enter a new" dialog, the access check, locking,
// the control reset and the diskette check.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "core/databases/control_reset.h"
#include "core/databases/database_lock.h"
#include "core/databases/database_selection.h"
#include "tests/core/session/services_fixture.h"

namespace {

using services_test::Record;
using services_test::record_of;
using services_test::ServicesFixture;
using terminal::kEnter;
using terminal::kEsc;

// Drives database selection, the access check, locking, the control reset and the diskette check
// with a scripted keyboard, then looks at the session, VOLUME.SYS and the screen. Keys and screen
// snapshots are queued before the call under test, because the call takes them while it runs. The
// message on show when a key_seeing key is taken goes into seen, so messages are compared in the
// order they came up. SetUp leaves a DEMO database and the user SUP at level 96, and the tests
// narrow the rights or add databases from there.
class DatabaseSelectionTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    database("DEMO");
    session.rep_code = "SUP ";
    session.access_level = 96;
  }
  // The variable belongs to the whole process, so it is removed after every test, or a drive B set
  // by one would still be there for the next. Removing a name that is not set does no harm.
  void TearDown() override {
    ::unsetenv("VENDALO_DRIVE_B");
    ServicesFixture::TearDown();
  }
  // The number of users is held both in the session and in the store, so the two are set together.
  // The lock and control reset tests call this first.
  void network() {
    session.number_of_users = 2;
    store::set_user_count(2);
  }
  // Serves both to plant a lock record by hand and to look for the one lock_database writes.
  std::string lock_key() const { return core::volume_key(core::lock_rec::kPrefix, "DEMO"); }
};

// A failed selection is not neutral: the level 96 from SetUp falls to 0 and the company name goes
// back to the default, so no rights from before stay with the session.
TEST_F(DatabaseSelectionTest, UnknownDatabaseLeavesNoDatabase) {
  key_seeing(kEnter);
  EXPECT_FALSE(core::select_database(session, "NOSUCH", nullptr));
  EXPECT_EQ(seen, std::vector<std::string>{"  M26"});
  EXPECT_EQ(session.database_name, "** NONE **");
  EXPECT_EQ(session.access_level, 0);
  EXPECT_EQ(session.company_name, "Quorvane Partners, Inc.");
}

TEST_F(DatabaseSelectionTest, SettingsLevelByteAndCompanyDatabase) {
  struct Case {
    char level;
    char company;
    std::uint16_t expected_level;
    char list_key;
  };
  // A digit is taken as the level, and '0' is a real level, not a missing one. A blank or a letter
  // gives 6. Only the company database turns the list key from 2 to 1.
  const Case cases[] = {{'3', 'N', 3, '2'}, {' ', 'N', 6, '2'}, {'x', 'N', 6, '2'}, {'0', 'Y', 0, '1'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level byte '") + c.level + "', company " + c.company);
    database("DEMO", c.level, c.company);
    // The company record is there in every case, marked 0x42 at byte 100. A 0 in the 'N' cases
    // therefore shows that it was not loaded, not that it was missing.
    Record company = record_of(246, core::volume_key(core::control_rec::kCompanyPrefix, "DEMO"));
    company[100] = 0x42;
    put("VOLUME.SYS", company);
    // The session lives on through the loop, so what a selection may change is set back before
    // each case.
    session.default_list_key = '2';
    session.company_control_record.fill(0);
    EXPECT_TRUE(core::select_database(session, "DEMO", nullptr));
    EXPECT_EQ(session.database_level, c.expected_level);
    EXPECT_EQ(session.default_list_key, c.list_key);
    EXPECT_EQ(session.company_control_record[100], c.company == 'Y' ? 0x42 : 0);
    EXPECT_EQ(session.database_directory, "DEMO\\");
    EXPECT_EQ(session.rep_control, 0);
  }
  // No key was queued, so a read here would mean that a selection had stopped at a message.
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST_F(DatabaseSelectionTest, MissingControlRecordIsReportedAndTheSelectionGoesOn) {
  database("NOCTRL", '2', 'N', false);
  // The numbering record is separate from the control record. Its prefix NC arriving in the
  // session shows that the selection went on after message 27.
  Record numbering = record_of(60, core::volume_key(core::numbering_rec::kPrefix, "NOCTRL"));
  bytes::set_text(numbering, core::numbering_rec::record_number_prefix, "NC");
  put("VOLUME.SYS", numbering);
  // An access record without entries still counts as one: rep_control becomes 1, where the
  // databases without such a record leave it 0.
  access("NOCTRL", {});
  key_seeing(kEnter);
  EXPECT_TRUE(core::select_database(session, "NOCTRL", nullptr));
  EXPECT_EQ(seen, std::vector<std::string>{"  M27"});
  EXPECT_EQ(session.database_name, "NOCTRL    ");
  EXPECT_EQ(session.record_number_prefix, "NC");
  EXPECT_EQ(session.rep_control, 1);
}

TEST_F(DatabaseSelectionTest, DatabaseListChoosesByLetterAndCapsTheListKey) {
  database("SALES", '1', 'N');
  database("CORP", '1', 'Y');
  // The list is in key order: CORP, DEMO, SALES; the letter of the third line chooses SALES.
  session.default_list_key = '5';
  std::string title;
  // The title is read from inside the key queue, while the list is still up.
  kit_->keys.push_action([&] { title = kit_->row(3); });
  // Each letter after a pause, so that the list has shown its page before it comes.
  kit_->keys.push_action([] {});
  keys({'C'});
  core::choose_database(session, true, nullptr);
  EXPECT_NE(title.find("Databases"), std::string::npos);
  EXPECT_EQ(session.database_name, "SALES     ");
  EXPECT_EQ(session.default_list_key, '2');
  // A company database sets key 1, which the cap keeps.
  kit_->keys.push_action([] {});
  keys({'A'});
  core::choose_database(session, true, nullptr);
  EXPECT_EQ(session.database_name, "CORP      ");
  EXPECT_EQ(session.default_list_key, '1');
  // Esc leaves everything as it was.
  kit_->keys.push_action([] {});
  keys({kEsc});
  core::choose_database(session, true, nullptr);
  EXPECT_EQ(session.database_name, "CORP      ");
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST_F(DatabaseSelectionTest, DatabaseByNameAsksAgainForAnUnknownNameAndBlankChangesNothing) {
  database("SALES", '1', 'N');
  session.database_name = "DEMO      ";
  std::string dialog;
  kit_->keys.push_action([&] { dialog = kit_->row(11) + "|" + kit_->row(12); });
  // Both names are answered within one call: the unknown one brings the dialog back without a
  // message to acknowledge, and the second, typed in lower case, finds SALES.
  text("nosuch\r");
  text("sales\r");
  core::choose_database(session, false, nullptr);
  EXPECT_NE(dialog.find("Enter a new"), std::string::npos);
  EXPECT_NE(dialog.find("Database Name:"), std::string::npos);
  EXPECT_EQ(session.database_name, "SALES     ");
  EXPECT_EQ(kit_->row(11), "");  // the dialog's region is put back

  // Enter alone leaves the name blank. What this key saw is not compared, only printed if the last
  // check fails.
  key_seeing(kEnter);
  core::choose_database(session, false, nullptr);
  EXPECT_EQ(session.database_name, "SALES     ");
  EXPECT_EQ(kit_->keys.overruns(), 0) << ::testing::PrintToString(seen);
}

TEST_F(DatabaseSelectionTest, AUserNotInTheAccessRecordIsRefused) {
  access("DEMO", {{"JMS", 'A', 15}});
  session.rep_code = "RBK ";
  key_seeing(kEnter);
  EXPECT_FALSE(core::database_allowed(session, "DEMO      "));
  EXPECT_EQ(seen, std::vector<std::string>{"  M22 DEMO"});
  EXPECT_EQ(session.database_name, "** NONE **");
  EXPECT_EQ(session.access_level, 0);
  // The refusal has already cleared the session's database and level, so this call works from the
  // name passed in. The group letter of the entry takes the fourth place of the rep code, and "JMS
  // " becomes "JMSA".
  session.rep_code = "JMS ";
  EXPECT_TRUE(core::database_allowed(session, "DEMO      "));
  EXPECT_EQ(session.rep_code, "JMSA");
  EXPECT_EQ(session.access_level, 15);
}

TEST_F(DatabaseSelectionTest, LockAndUnlockAreForLevel96AndAnOpenDatabase) {
  network();
  session.database_name = "DEMO      ";
  // One below the limit, so both calls must be refused and no lock record may appear.
  session.access_level = 95;
  key_seeing(kEnter);
  core::lock_database(session);
  key_seeing(kEnter);
  core::unlock_database(session);
  // The extra parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(seen, (std::vector<std::string>{"  M275", "  M275"}));
  EXPECT_FALSE(has_volume_record(lock_key()));

  seen.clear();
  session.access_level = 96;
  key_seeing(kEnter);
  core::lock_database(session);
  const Record lock = get("VOLUME.SYS", lock_key());
  ASSERT_FALSE(lock.empty());
  EXPECT_EQ(bytes::get_u16(lock, 0), 128);
  EXPECT_EQ(bytes::raw_text(lock, core::lock_rec::rep_code), "SUP ");
  key_seeing(kEnter);
  core::unlock_database(session);
  EXPECT_FALSE(has_volume_record(lock_key()));

  // Level 96 alone is not enough: with no database open the answer is message 23.
  session.database_name = "** NONE **";
  key_seeing(kEnter);
  core::lock_database(session);
  EXPECT_EQ(seen, (std::vector<std::string>{"  M276", "  M277", "  M23"}));
}

TEST_F(DatabaseSelectionTest, ALockThrowsOutEveryoneBelowLevel96) {
  network();
  put("VOLUME.SYS", record_of(128, lock_key()));
  session.database_name = "DEMO      ";
  session.company_name = "Demo Trading";
  session.access_level = 96;
  // The answer is true when the user has been put out. At level 96 the lock is passed over and the
  // session stays as it was.
  EXPECT_FALSE(core::check_lock(session));
  EXPECT_EQ(session.database_name, "DEMO      ");

  session.access_level = 50;
  keys({'x'});  // a key waiting: taken
  key_seeing(kEnter);
  EXPECT_TRUE(core::check_lock(session));
  EXPECT_EQ(seen, std::vector<std::string>{"  M279 DEMO"});
  EXPECT_EQ(session.database_name, "** NONE **");
  EXPECT_EQ(session.access_level, 0);
  EXPECT_NE(kit_->row(2).find("Quorvane Partners, Inc."), std::string::npos);
  EXPECT_EQ(kit_->text(2, 2, 20), "Database: ** NONE **");
  // "Database: " is ten characters from column 2, so column 12 is the first cell of the name,
  // which stands in the highlight colour.
  EXPECT_EQ(kit_->attr(2, 12), kit_->colours().on_fill(kit_->colours().highlight));
  EXPECT_TRUE(kit_->keys.done());
}

TEST_F(DatabaseSelectionTest, ControlResetZeroesTheCountsAndNamesTheFiles) {
  network();
  session.database_directory = "";
  // Nothing counted: no line, no wait.
  core::reset_controls(session);
  EXPECT_EQ(kit_->keys.reads(), 0);

  // There is no P2.DAT, so the reset has to go on past a gap in the numbers to reach P3.DAT.
  create("P1.DAT", 10, 100, 12);
  create("P3.DAT", 10, 100, 12);
  int p1 = open("P1.DAT");
  int p3 = open("P3.DAT");
  ASSERT_EQ(user_count_of("P1.DAT"), 1);
  std::vector<std::string> lines;
  // Rows 4 to 6 are copied while message 20 waits, because the lines are gone once the call
  // returns.
  kit_->keys.push_action([&] {
    for (int r = 4; r <= 6; ++r) lines.push_back(kit_->row(r));
  });
  key_seeing(kEnter);
  core::reset_controls(session);
  EXPECT_EQ(seen, std::vector<std::string>{"  M20"});
  EXPECT_EQ(user_count_of("P1.DAT"), 0);
  EXPECT_EQ(user_count_of("P3.DAT"), 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  File: P1.DAT  has been reset");
  EXPECT_EQ(lines[1], "  File: P3.DAT  has been reset");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(kit_->row(4), "");
  // The files are closed after their counts were zeroed. The count must stay at 0 and not go below
  // it.
  store::close_file(p1).ignore();
  store::close_file(p3).ignore();
  EXPECT_EQ(user_count_of("P1.DAT"), 0);

  session.access_level = 95;
  key_seeing(kEnter);
  core::reset_controls(session);
  EXPECT_EQ(seen.back(), "  M275");
}

TEST_F(DatabaseSelectionTest, ItemsThatNeedADatabase) {
  session.database_name = "** NONE **";
  session.access_level = 50;
  key_seeing(kEnter);
  EXPECT_FALSE(core::needs_database(session));
  EXPECT_EQ(seen, std::vector<std::string>{"  M23"});
  // The check also acts on the session: without a database the level 50 is taken away.
  EXPECT_EQ(session.access_level, 0);
  session.database_name = "DEMO      ";
  session.database_directory = "DEMO\\";
  EXPECT_TRUE(core::needs_database(session));
}

TEST_F(DatabaseSelectionTest, DisketteCheckOnlyForDriveAOrBWithAColon) {
  std::filesystem::create_directories("floppy/DATA");
  ::setenv("VENDALO_DRIVE_B", (dir_ / "floppy").c_str(), 1);
  session.database_name = "DEMO      ";

  // "BDATA" begins with B but names no drive: no check.
  session.database_directory = "BDATA\\";
  EXPECT_TRUE(core::diskette_check(session));
  EXPECT_EQ(kit_->keys.reads(), 0);

  // No LABEL.VOL: asked again and again until Esc.
  session.database_directory = "B:\\DATA";
  // Enter looks at the drive again and Esc gives up, so three keys make three messages.
  key_seeing(kEnter);
  key_seeing(kEnter);
  key_seeing(kEsc);
  EXPECT_FALSE(core::diskette_check(session));
  EXPECT_EQ(seen, std::vector<std::string>(3, "  M16 DEMO B"));

  // The wrong diskette, then the right one put in while the message waits.
  store_test::write_file("floppy/DATA/LABEL.VOL", Record{'O', 'T', 'H', 'E', 'R', ' ', ' ', ' ', ' ', ' '});
  // This runs when the call asks for a key, after the label OTHER has been read. The Enter that
  // follows makes it read again and find DEMO, whose ten characters may be followed by a line end.
  kit_->keys.push_action([] {
    store_test::write_file("floppy/DATA/LABEL.VOL", Record{'D', 'E', 'M', 'O', ' ', ' ', ' ', ' ', ' ', ' ', '\n'});
  });
  keys({kEnter});
  EXPECT_TRUE(core::diskette_check(session));
  EXPECT_TRUE(kit_->keys.done());
}

}  // namespace

namespace {

TEST_F(DatabaseSelectionTest, ShortAndDamagedRecordsNeverReachPastThemselves) {
  // A settings record cut short and an access record that ends inside its first entries.
  put("VOLUME.SYS", record_of(40, core::volume_key("01", "DEMO")));
  // In 20 bytes the code SUP takes bytes 14 to 16 and only three more follow, so the entry is cut
  // off before its end.
  Record access = record_of(20, core::volume_key(core::access_rec::kPrefix, "DEMO"));
  std::memcpy(access.data() + 14, "SUP", 3);
  put("VOLUME.SYS", access);
  EXPECT_TRUE(core::select_database(session, "DEMO", nullptr));
  EXPECT_EQ(session.database_name, "DEMO      ");
  EXPECT_EQ(session.rep_control, 1);
  // The one entry it holds counts; nobody else is in it.
  EXPECT_TRUE(core::database_allowed(session, "DEMO"));
  // The level comes out as 0, not as the 96 that SetUp gave.
  EXPECT_EQ(session.access_level, 0);
  session.rep_code = "JMS ";
  key_seeing(kEnter);
  EXPECT_FALSE(core::database_allowed(session, "DEMO"));
  EXPECT_EQ(seen, std::vector<std::string>{"  M22 DEMO"});
}

}  // namespace
