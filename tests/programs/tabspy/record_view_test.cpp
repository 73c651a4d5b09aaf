// A record shown byte by byte, and what a hand-off file gives the browser.
#include <gtest/gtest.h>

#include <fstream>

#include "layouts/handoff_layout.h"
#include "programs/tabspy/record_view.h"
#include "programs/tabspy/session_start.h"
#include "tabspy_fixture.h"

namespace {

using tabspy_test::BrowserFixture;

// Both ends are included, and the newline after each row keeps blank rows in the text as empty
// lines.
std::string rows(const screen_test::ScreenTestKit& kit, int first, int last) {
  std::string text;
  for (int r = first; r <= last; ++r) text += kit.row(r) + "\n";
  return text;
}

// The two bytes of the length word are left out of the dump, so 62 bytes give 60 characters,
// exactly one line. The body follows the key directly, hence "Key201Ann Lee", where the 2 is the
// upper digit of "-" and its D stands in the row below.
TEST_F(BrowserFixture, ARecordOfSixtyTwoBytesIsOneLine) {
  std::vector<std::uint8_t> record = store_test::make_record(62, "Key-01", "Ann Lee");
  record[61] = 0xFF;
  std::string shown;
  // show_record returns only when its keys are done, so they are scripted beforehand. This action
  // takes the rows while the prompt waits, before Return is delivered.
  kit_->keys.push_action([&] { shown = rows(*kit_, 5, 10); });
  kit_->keys.push('\r');
  tabspy::show_record(browser_, "Key-01", record, 0);
  // "-" is 2D and the NULs 00, one digit above the other; 0xFF is the last of the 60.
  EXPECT_EQ(shown, R"(  key: Key-01 record length:   62 error:  0
  offset    0....+....1....+....2....+....3....+....4....+....5....+....
    0       Key201Ann Lee0000000000000000000000000000000000000000000000F
               D         0000000000000000000000000000000000000000000000F


)");
  EXPECT_EQ(kit_->row(20), "  <Return> to continue:");
  EXPECT_EQ(kit_->attr(7, 12), kit_->colours().on_fill(kit_->colours().highlight));
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

// Longer than six lines: a pause after 360 bytes, Return goes on from row 8, Q stops.
TEST_F(BrowserFixture, ALongRecordPausesEverySixLines) {
  std::string body;
  for (int i = 0; i < 900; ++i) body += static_cast<char>('a' + i % 26);
  // With an empty key the body starts right after the length word, so offset n of the dump is
  // body[n]. At 360 that is 'a' + 360 % 26 = 'a' + 22, the "w" expected below.
  const std::vector<std::uint8_t> record = store_test::make_record(2 + 900, "", body);
  std::vector<std::string> seen;
  kit_->keys.push_action([&] { seen.push_back(kit_->row(17)); seen.push_back(kit_->row(20)); });
  kit_->keys.push('\r');
  // A line takes two rows. The first page has offsets 0 to 300 on rows 7 to 17; the second starts
  // a row lower, with 360 on row 8 and 660 on row 18. Bytes from 720 on are still unshown when q
  // stops it.
  kit_->keys.push_action([&] { seen.push_back(kit_->row(7)); seen.push_back(kit_->row(8)); seen.push_back(kit_->row(18)); });
  kit_->keys.push('q');
  tabspy::show_record(browser_, "", record, 0);
  EXPECT_EQ(kit_->keys.overruns(), 0);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].substr(0, 12), "    300     ");
  EXPECT_EQ(seen[1], "  <Return> to continue:");
  EXPECT_EQ(seen[2], "");
  EXPECT_EQ(seen[3].substr(0, 13), "    360     w");
  EXPECT_EQ(seen[4].substr(0, 12), "    660     ");
}

// The record length word may claim more than the buffer holds: only the buffer is shown.
TEST_F(BrowserFixture, ALengthWordBeyondTheBufferShowsTheBuffer) {
  std::vector<std::uint8_t> record = store_test::make_record(20, "ABC");
  bytes::put_u16(record, 0, 60000);
  kit_->keys.push('\r');
  // The buffer leaves 18 bytes after the length word: one line, and one Return. The heading still
  // gives the claimed 60000 and the status passed in.
  tabspy::show_record(browser_, "ABC", record, 22);
  EXPECT_EQ(kit_->row(5), "  key: ABC record length: 60000 error: 22");
  EXPECT_EQ(kit_->row(7).substr(0, 15), "    0       ABC");
  EXPECT_EQ(kit_->row(9), "");
}

class HandoffTest : public store_test::StoreFixture {};

TEST_F(HandoffTest, TheImageGivesColoursAndUsersAndAShortFileIsRefused) {
  namespace h = core::handoff_rec;
  struct Case {
    std::size_t size;
    bool read;
  };
  // The image size is a minimum: one byte less is refused, one byte more is read.
  for (const Case c : {Case{h::kImageSize - 1, false}, Case{h::kImageSize, true}, Case{h::kImageSize + 1, true}, Case{0, false}}) {
    std::vector<std::uint8_t> image(c.size, 0);
    bytes::put_u16(image, h::normal_colour.offset, 3);
    bytes::put_u16(image, h::frame_colour.offset, 4);
    bytes::put_u16(image, h::highlight_colour.offset, 14);
    bytes::put_u16(image, h::message_colour.offset, 12);
    bytes::put_u16(image, h::background_colour.offset, 1);
    bytes::put_u16(image, h::number_of_users.offset, 5);
    bytes::put_u16(image, h::fill_attribute.offset, 16);
    bytes::set_text(image, {h::rep_code.offset, 4}, "JMSA");
    store_test::write_file("KW123456", image);
    tabspy::StartSettings s = tabspy::display_settings(false);
    ASSERT_EQ(tabspy::read_handoff("KW123456", s) == tabspy::HandoffRead::kRead, c.read) << c.size;
    if (!c.read) continue;
    EXPECT_EQ(s.colours.normal, 3);
    EXPECT_EQ(s.colours.frame, 4);
    EXPECT_EQ(s.colours.highlight, 14);
    EXPECT_EQ(s.colours.message, 12);
    EXPECT_EQ(s.colours.background, 1);
    EXPECT_EQ(s.fill, 16);
    EXPECT_EQ(s.users, 5);
    EXPECT_EQ(s.rep_code.substr(0, 4), "JMSA");
  }
  tabspy::StartSettings none;
  // A missing file gets the same answer as a short one.
  EXPECT_EQ(tabspy::read_handoff("NO-SUCH-FILE", none), tabspy::HandoffRead::kWrongSize);
}

}  // namespace
