// The activity screen from the contact screen, on the headless display with scripted keys.
#include <string>
#include <vector>

#include "core/session/session_state.h"
#include "layouts/activity.h"
#include "platform/terminal/cp437.h"
#include "records/activities/activity_store.h"
#include "records/contacts/contact_screen.h"
#include "records/contacts/record_number.h"
#include "tests/records/contacts/contact_fixture.h"
#include "tests/screen/output/screen_test_kit.h"

namespace records::activities {
namespace {

namespace a = activity_rec;
namespace c = contact_rec;
namespace k = terminal;
using terminal::Key;

// A test here works in two phases: it first queues the whole script of keys and snapshots, then
// run() plays it through the contact screen. The file is looked at only after that.
class ActivityScreenTest : public contacts_test::InstallationFixture {
 protected:
  // The base set-up comes first, then the session gets what a signed-on user would have. A failed
  // ASSERT in SetUp keeps the test body from running.
  void SetUp() override {
    InstallationFixture::SetUp();
    session_.database_name = "DEMO      ";
    session_.database_directory = "DEMO";
    session_.activity_directory = "DEMO";
    session_.letters_directory = "DEMO";
    session_.rep_code = "JMS ";
    session_.rep_control = 1;
    session_.access_level = 96;
    session_.company_name = "Harbourline Supply Company";
    ASSERT_EQ(store::init_file_table(), 0);
  }
  // Returns only when the contact screen has been left, so the script must end with enough keys to
  // close every window it opened. A script that is too short is reported through the overrun
  // count. The files are closed at the end, and stored_activities opens them anew.
  void run() {
    records::contact_screen(session_);
    EXPECT_EQ(kit_.keys.overruns(), 0) << "the screen read more keys than the script held";
    (void)store::close_all_files();
  }
  // Queues a snapshot between the keys instead of taking one now: it is filled when the screen
  // reaches that point of the script. The string is held by reference and must live until run() is
  // over. The rows are converted to UTF-8, so they can be compared with box characters typed in
  // the source.
  void snap(std::string& into, int first_row = 0, int last_row = 24) {
    kit_.keys.push_action([this, &into, first_row, last_row] {
      into.clear();
      for (int r = first_row; r <= last_row; ++r) into += terminal::cp437_to_utf8(kit_.text(r, 0, 80)) + "\n";
    });
  }
  void type(std::string_view text) { kit_.keys.push_text(text); }
  void keys(std::initializer_list<Key> k) { kit_.keys.push(k); }
  // The contact's activities in key order, "date/sequence code", and the contact itself.
  std::vector<std::string> stored_activities(std::string_view number) {
    // Called after run(), which closed the files, so they are opened here again.
    open_files();
    std::vector<std::string> out;
    // The short number typed by a test is first brought to the form used in the key. The callback
    // returns true for every record, so the whole set is collected, and a status other than 0
    // fails the test.
    EXPECT_EQ(read_contact_activities(activities_, normalise_record_number(number), false,
                                      [&](const Activity& act) {
                                        out.push_back(std::string(bytes::text(act.bytes(), a::date)) + "/" +
                                                      std::to_string(act.head[a::kSequence]) + " " +
                                                      std::string(bytes::text(act.bytes(), a::code)));
                                        return true;
                                      }),
              0);
    return out;
  }

  core::SessionState session_;
  screen_test::ScreenTestKit kit_;
};

TEST_F(ActivityScreenTest, F5ShowsTheLongFormListingOfTheContact) {
  std::string screen;
  type("1\r");
  keys({k::kF5});
  // The snapshot has to stand before the Esc keys, because they close the listing.
  snap(screen, 3, 24);
  keys({k::kEsc, k::kEsc, k::kEsc, k::kEsc});
  run();
  // The listing runs newest first, November before July, while stored_activities reads oldest
  // first. A name too long for its place is cut at the frame, as "Teresa L. Wai" shows.
  EXPECT_EQ(screen, R"(├──────────────────────────────────────────────────────────────────────────────┤
│Record No:          1    Company: Dovecote Health Partners                    │
│Name:      Delphine         Rushworth              Phone: (279) 555-0170      │
│──────────────────────── Activity Listing - Long Form ────────────────────────│
│      Activity: 11/13/2026 Code: MTG Meeting            Amount:          0.00 │
│  Follow-up On: 01/07/2027 Code: CAL Call back          Rep: TLW Teresa L. Wai│
│  Completed On:   /  /     Completed By:                                      │
│Left a message with the switchboard.                                          │
│──────────────────────────────────────────────────────────────────────────────│
│      Activity: 07/11/2026 Code: DEM Demonstration      Amount:          0.00 │
│  Follow-up On:   /  /     Code:                        Rep: TLW Teresa L. Wai│
│  Completed On:   /  /     Completed By:                                      │
│Demonstration booked with their office manager.                               │
│ End of Activity Listing                                                      │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
├──────────────────────────────────────────────────────────────────────────────┤
│ Up Down PgUp PgDn Home End: move  Tab N: next  S Enter: show  A: add         │
│ C: complete  D: delete  P: print  F1: help  Esc F3 F4 F10: close             │
└──────────────────────────────────────────────────────────────────────────────┘
)");
}

TEST_F(ActivityScreenTest, NewActivitiesOfOneDayAreSavedAndTheEmptyOneIsNot) {
  type("1\r");
  keys({k::kF5, k::kEsc});   // the listing at entry closed
  keys({k::kF5});            // on the date field today's date: a new activity of today
  type("CAL");               // a full code moves on
  keys({k::kF5});            // saved, and the next new activity of the day
  type("MTG");
  std::string second;
  // Taken with the second activity still open, after its code was typed and before F5 saves it.
  snap(second, 7, 9);
  keys({k::kF5, k::kF10});   // saved; nothing typed in the next: nothing saved
  keys({k::kF3});            // back to the contact
  keys({k::kF10, k::kEsc});  // the contact saved with its summary, the screen left
  run();
  EXPECT_EQ(second, R"(│Date: 02/15/1993  Activity: MTG Meeting            Amount:          0.00      │
│Follow-up:   /  /     Code:                           Rep: JMS Joan M. Soren  │
│Completed:   /  /                                           By:               │
)");
  const auto stored = stored_activities("1");
  // The two saved activities share the date and differ in the sequence, 0 and 1. The third, left
  // empty, would have been 19930215/2. The screen's today is in 1993, so the new ones sort before
  // the contact's stored ones.
  EXPECT_EQ(stored, (std::vector<std::string>{"19930215/0 CAL", "19930215/1 MTG", "20260711/0 DEM",
                                              "20261113/0 MTG"}));
  std::vector<std::uint8_t> contact(c::kMaxLength);
  ASSERT_EQ(store::read_record(contacts_, normalise_record_number("1"), contact), 0);
  // The new activities are older than the stored ones, so they move the first date back to 1993.
  // The last date stays at 20261113, although that activity was not the last one saved.
  EXPECT_EQ(bytes::text(contact, c::first_activity), "19930215");
  EXPECT_EQ(bytes::text(contact, c::last_activity), "20261113");
}

TEST_F(ActivityScreenTest, ABlankCodeIsRefusedAndEscDropsTheActivity) {
  std::string refused;
  type("1\r");
  keys({k::kF5, k::kEsc, k::kF5});
  // Moves down past the code without typing one, so the text that follows lands in the comment.
  // The snapshot after it serves only the failure message.
  keys({k::kDown, k::kDown});
  std::string where;
  snap(where, 7, 11);
  type("a comment without a code");
  keys({k::kF10});
  // Has to be taken before Enter, which closes the message on this row.
  snap(refused, 22, 22);
  keys({k::kEnter});         // message 132 closed: the activity stays open
  keys({k::kEsc});           // out of the comment: Esc asks message 137
  // Answers the question raised by Esc, and the activity is given up. The remaining Esc keys leave
  // the screens so that run() can return.
  type("y");
  keys({k::kEsc, k::kEsc, k::kEsc});
  run();
  EXPECT_NE(refused.find("An activity code is needed"), std::string::npos) << refused << where;
  // Only the two activities from before are there: neither the refused F10 nor the Esc wrote
  // anything.
  EXPECT_EQ(stored_activities("1"), (std::vector<std::string>{"20260711/0 DEM", "20261113/0 MTG"}));
}

}  // namespace
}  // namespace records::activities
