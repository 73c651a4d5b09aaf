// The record-file browser at its main prompt and in its key list: choosing files, listing pages,
// the commands, and what bad input gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "programs/tabspy/key_list.h"
#include "store/record_manager.h"
#include "tabspy_fixture.h"

namespace {

using tabspy_test::BrowserFixture;
using tabspy_test::numbered_keys;
namespace k = terminal;

TEST_F(BrowserFixture, DisplayBeforeAFileIsChosenSaysSoUntilTheNextKey) {
  std::vector<std::string> seen;
  keys({'d'});
  look(4, seen);
  look(5, seen);
  keys({'x'});
  look(5, seen);
  keys({'Q'});
  ASSERT_TRUE(run());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "  TABSPY:   G(et Q(uit D(isplay keys");
  EXPECT_EQ(seen[1], "  File NOT opened");
  EXPECT_EQ(seen[2], "");
}

TEST_F(BrowserFixture, ChosenFilesStandOnTheFileLine) {
  file_with("P1.DAT", {"A"});
  std::vector<std::string> seen;
  keys({'g'});
  type("p1.dat\r");
  look(5, seen);
  keys({'Q'});
  ASSERT_TRUE(run());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "  File 1: P1.DAT");
  EXPECT_TRUE(browser_.file1.open);
  EXPECT_EQ(browser_.record.size(), 400u);
}

TEST_F(BrowserFixture, APageListsFifteenKeysFromTheStartingKey) {
  file_with("P1.DAT", numbered_keys(20));
  keys({'G'});
  type("P1.DAT\r");
  keys({'D'});
  type("K000000003\r");
  std::vector<std::string> seen;
  look(6, seen);
  look(20, seen);
  keys({k::kEsc, 'Q'});
  ASSERT_TRUE(run());
  EXPECT_EQ(seen[0], "     K000000003");
  EXPECT_EQ(seen[1], "     K000000017");
  EXPECT_EQ(kit_->attr(6, 5), kit_->colours().on_fill(kit_->colours().highlight));
}

// The next page begins with the last key of the one before; PgUp goes back a page; the page that
// reaches the end of the file is the last.
TEST_F(BrowserFixture, PagesGoOnFromTheLastKeyAndBack) {
  file_with("P1.DAT", numbered_keys(60));
  keys({'G'});
  type("P1.DAT\r");
  keys({'D', '\r'});
  std::vector<std::string> first;
  look(6, first);
  keys({k::kPgDn});
  look(6, first);
  keys({k::kPgDn});
  look(6, first);
  keys({k::kPgUp});
  look(6, first);
  keys({k::kPgUp});
  look(6, first);
  keys({k::kPgDn, k::kPgDn});
  look(6, first);
  look(10, first);
  look(11, first);
  // Keys 43 to 56, then 57 to 60: that page reached the end, its pass ends the listing, and 'Q' is
  // the main prompt's.
  keys({k::kPgDn, k::kPgDn});
  look(6, first);
  look(9, first);
  look(10, first);
  keys({k::kPgDn, 'Q'});
  ASSERT_TRUE(run());
  const std::vector<std::string> expected{"     K000000001", "     K000000015", "     K000000029", "     K000000015",
                                          "     K000000001", "     K000000029", "     K000000033", "     K000000034",
                                          "     K000000057", "     K000000060", ""};
  EXPECT_EQ(first, expected);
}

TEST_F(BrowserFixture, TheLastPageRunsItsCommandsAndEndsTheListing) {
  file_with("P1.DAT", numbered_keys(3));
  keys({'G'});
  type("P1.DAT\r");
  // Line 2 gets D; Up from line 3 back to 2 and up twice wraps round to line 3, which gets d too.
  keys({'D', '\r', k::kDown, 'D', k::kUp, k::kUp, k::kUp, 'd', k::kPgDn});
  std::vector<std::string> seen;
  look(4, seen);
  keys({'Q'});
  ASSERT_TRUE(run());
  EXPECT_FALSE(stored("P1.DAT", "K000000001").empty());
  EXPECT_TRUE(stored("P1.DAT", "K000000002").empty());
  EXPECT_TRUE(stored("P1.DAT", "K000000003").empty());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "  TABSPY:   G(et Q(uit D(isplay keys");
}

TEST_F(BrowserFixture, CopyingIntoAFileThatHoldsTheKeyUpdatesIt) {
  file_with("P1.DAT", {"K000000001", "K000000002"}, 40, "from file one");
  file_with("COPY.DAT", {"K000000001"}, 30, "older");
  keys({'G'});
  type("P1.DAT\r");
  keys({'D', '\r', 'c', 'C', k::kPgDn});
  type("COPY.DAT\r");
  keys({'Q'});
  ASSERT_TRUE(run());
  EXPECT_EQ(stored("COPY.DAT", "K000000001"), store_test::make_record(40, "K000000001", "from file one"));
  EXPECT_EQ(stored("COPY.DAT", "K000000002"), store_test::make_record(40, "K000000002", "from file one"));
  EXPECT_TRUE(browser_.file2.open);
}

TEST_F(BrowserFixture, GivingUpTheCopyTargetEndsTheListing) {
  file_with("P1.DAT", numbered_keys(20));
  keys({'G'});
  type("P1.DAT\r");
  keys({'D', '\r', 'C', k::kPgDn, k::kEsc});
  std::vector<std::string> seen;
  look(4, seen);
  keys({'Q'});
  ASSERT_TRUE(run());
  EXPECT_FALSE(browser_.file2.open);
  EXPECT_EQ(seen[0], "  TABSPY:   G(et Q(uit D(isplay keys");
}

// A copy target that cannot take the record says so instead of failing unseen.
TEST_F(BrowserFixture, AFailedCopyIsShown) {
  file_with("P1.DAT", {"K000000001"}, 300);
  create("SMALL.DAT", 10, 100, 12);
  keys({'G'});
  type("P1.DAT\r");
  keys({'D', '\r', 'C', k::kPgDn});
  type("SMALL.DAT\r");
  std::vector<std::string> seen;
  look(20, seen);
  keys({'x', 'Q'});
  ASSERT_TRUE(run());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].rfind("  WRITE: ", 0), 0u) << seen[0];
  EXPECT_NE(seen[0], "  WRITE: 0");
  EXPECT_TRUE(stored("SMALL.DAT", "K000000001").empty());
}

// One file as file 1 and file 2: choosing another file 1 leaves file 2 open under its number, and
// BTPARMS.SYS, which the layer holds open, can be browsed and left without closing it.
TEST_F(BrowserFixture, AFileChosenTwiceStaysOpenForTheOther) {
  file_with("P1.DAT", {"K000000001"});
  file_with("P2.DAT", {"K000000009"});
  keys({'G'});
  type("P1.DAT\r");
  keys({'D', '\r', 'C', k::kPgDn});
  type("P1.DAT\r");
  keys({'G'});
  type("P2.DAT\r");
  keys({'G'});
  type("BTPARMS.SYS\r");
  keys({'G', k::kEsc, 'Q'});
  ASSERT_TRUE(run());
  ASSERT_TRUE(browser_.file2.open);
  const store::OpenFileBlock* copy_target = store::file_block(browser_.file2.number);
  ASSERT_NE(copy_target, nullptr);
  EXPECT_EQ(copy_target->path, "P1.DAT");
  EXPECT_FALSE(browser_.file1.open);
  int parameters = 0;
  EXPECT_EQ(store::open_file(parameters, "BTPARMS.SYS", recmgr::kOpenNormal), store::kAlreadyOpen);
  // The copy of the record onto itself left it as it was.
  EXPECT_EQ(stored("P1.DAT", "K000000001"), store_test::make_record(40, "K000000001"));
}

// "P1.DAT" is not "DATA\P1.DAT", though the layer finds the one open when asked for the other.
TEST_F(BrowserFixture, AFileOfTheSameNameElsewhereIsNotTheOneOpen) {
  std::filesystem::create_directory("DATA");
  file_with("DATA\\P1.DAT", {"K000000001"});
  file_with("P1.DAT", {"K000000002"});
  keys({'G'});
  type("DATA\\P1.DAT\r");
  keys({'D', '\r', 'C', k::kPgDn});
  type("P1.DAT\r");
  std::vector<std::string> seen;
  look(5, seen);
  keys({k::kEsc, 'Q'});
  ASSERT_TRUE(run());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].substr(45), "File Error: -1");
  EXPECT_FALSE(browser_.file2.open);
}

// Another user deletes the first record between the listing and its commands: S says so and shows
// what the read gave.
TEST_F(BrowserFixture, ARecordGoneBeforeItIsShownSaysSo) {
  file_with("P1.DAT", numbered_keys(2));
  keys({'G'});
  type("P1.DAT\r");
  keys({'D', '\r', 'S'});
  kit_->keys.push_action([] {
    store_test::DirectFile other("P1.DAT");
    std::vector<std::uint8_t> data;
    std::uint16_t length = 0;
    ASSERT_EQ(other.get("K000000001", data, length), 0);
    ASSERT_EQ(other.erase(), 0);
  });
  keys({k::kPgDn});
  std::vector<std::string> seen;
  look(20, seen);
  keys({'x'});
  look(5, seen);
  keys({'\r', 'Q'});
  ASSERT_TRUE(run());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "  KREAD: 4");
  EXPECT_EQ(seen[1], "  key: K000000001 record length:    0 error:  4");
}

// A read that fails mid-page: the keys read so far, the status, and the listing ends with the page.
std::int16_t next_fails(std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data, std::uint16_t& len,
                        std::span<std::uint8_t> key, std::int16_t key_number) {
  if (op == recmgr::kGetNext) return recmgr::kIoError;
  return recmgr::call(op, pos, data, len, key, key_number);
}

TEST_F(BrowserFixture, AFailedReadEndsTheListingAfterItsPage) {
  file_with("P1.DAT", numbered_keys(5));
  keys({'G'});
  type("P1.DAT\r");
  keys({'D'});
  kit_->keys.push_action([] { store::set_engine_call(next_fails); });
  keys({'\r'});
  std::vector<std::string> seen;
  std::uint8_t notice_attr = 0;
  look(20, seen);
  kit_->keys.push_action([&] { notice_attr = kit_->attr(20, 2); });
  look(6, seen);
  look(7, seen);
  keys({'x', k::kPgDn});
  look(4, seen);
  keys({'Q'});
  const bool ran = run();
  store::set_engine_call(nullptr);
  ASSERT_TRUE(ran);
  const std::vector<std::string> expected{"  READ FORWARD FE: 2", "     K000000001", "", "  TABSPY:   G(et Q(uit D(isplay keys"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(notice_attr, tabspy::kPlainWhite);
}

// With the number of users of a network installation, an open file counts as one more user of it
// in BTPARMS.SYS until the browser lets it go.
TEST_F(BrowserFixture, FilesCountTheirUserInANetworkInstallation) {
  file_with("P1.DAT", {"K000000001"});
  tabspy::StartSettings settings = tabspy::display_settings(true);
  settings.users = 4;
  tabspy::begin(browser_, settings, true);
  int while_open = -1;
  keys({'G'});
  type("P1.DAT\r");
  kit_->keys.push_action([&] { while_open = user_count_of("P1.DAT"); });
  keys({'Q'});
  ASSERT_TRUE(run());
  tabspy::finish(browser_, false);
  EXPECT_EQ(while_open, 1);
  EXPECT_EQ(user_count_of("P1.DAT"), 0);
  // The hand-off file's colours, and the function-key line it asks for.
  EXPECT_EQ(kit_->colours().background, 1);
  EXPECT_EQ(kit_->row(22).substr(0, 4), "  F1");
  EXPECT_EQ(kit_->row(4), "");
}

class BadFileTest : public BrowserFixture, public ::testing::WithParamInterface<std::string> {};

// Files that cannot be browsed: the status stands beside the question, which is asked again.
TEST_P(BadFileTest, IsReportedAndAskedAgain) {
  const std::string name = GetParam();
  // Each has a parameter record, so that the record manager itself meets it.
  create(name, 10, 100, 12);
  std::filesystem::remove(name);
  if (name == "FOLDER") {
    std::filesystem::create_directory(name);
  } else {
    std::ofstream(name) << "Dear customer,\nthis is a letter, not a record file.\n";
  }
  keys({'G'});
  type(name + "\r");
  std::vector<std::string> seen;
  look(5, seen);
  keys({k::kEsc, 'Q'});
  ASSERT_TRUE(run());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].substr(0, 12), "  File Name:");
  EXPECT_EQ(seen[0].substr(45, 12), "File Error: ") << seen[0];
  EXPECT_NE(seen[0].substr(57), "0");
  EXPECT_FALSE(browser_.file1.open);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadFileTest, ::testing::Values("LETTER.TXT", "FOLDER"));

TEST_F(BrowserFixture, AStartingKeyOfThirtyHighBytesListsNothing) {
  create("WIDE.DAT", 30, 200, 32);
  int n = open("WIDE.DAT");
  const std::string key(30, 'W');
  ASSERT_EQ(store::write_record(n, key, store_test::make_record(60, key)), 0);
  ASSERT_EQ(store::close_file(n), 0);
  keys({'G'});
  type("WIDE.DAT\r");
  keys({'Q'});
  ASSERT_TRUE(run());
  // Beyond every key: an empty page, and the listing is over.
  tabspy::list_from(browser_, std::string(30, '\xFF'));
  EXPECT_EQ(kit_->row(6), "");
  // Typed, the first such byte ends the entry, which then starts from the lowest key.
  std::vector<std::string> seen;
  keys({'D'});
  for (int i = 0; i < 30; ++i) keys({0xFF});
  look(6, seen);
  keys({k::kEsc, 'Q'});
  ASSERT_TRUE(run());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "     " + key);
}

}  // namespace
