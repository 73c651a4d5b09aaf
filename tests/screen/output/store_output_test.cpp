// The record store's fatal error report drawn on the screen: check_io's rows 22 to 24 and its
// Esc/X wait with the clock running.
#include "screen/output/store_output.h"

#include <cerrno>

#include "output_fixture.h"
#include "store/check_io.h"
#include "store/record_file.h"
#include "store/record_manager.h"

namespace {

using output_test::OutputFixture;

// Exit codes in the order they were reported. It outlives each test, so SetUp empties it before
// every one.
std::vector<int> exits;
// Takes the place of the real exit. It returns, so check_io goes on to return its status and the
// test can look at what was left behind.
void record_exit(int code) { exits.push_back(code); }

class StoreOutputTest : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    exits.clear();
    screen::install_store_output();
    store::set_exit_function(&record_exit);
    create("P1.DAT", 10, 300, 300);
    ASSERT_EQ(store::init_file_table(), 0);
  }
  void TearDown() override {
    store::set_exit_function(nullptr);
    OutputFixture::TearDown();
  }
};

TEST_F(StoreOutputTest, AFatalErrorIsShownAtRows22To24UntilEscOrX) {
  const int file = open("P1.DAT");
  kit().cells.write_text(22, 0, "old text on row 22", 0x07);
  kit().cells.write_text(23, 0, "old text on row 23", 0x07);
  const auto& colours = kit().colours();
  const std::uint8_t message_attr = colours.on_fill(colours.message);

  // Set at the end of the action below. If the wait ended before reaching the action, its
  // expectations would be skipped without a failure; this flag shows that they ran.
  bool checked = false;
  kit().keys.push('a');  // other keys are ignored
  kit().keys.push(terminal::kF1);
  kit().keys.push_tick(1);
  // Runs inside the wait, after the two ignored keys and the one-second tick but before the x, so
  // it sees the report as the user would.
  kit().keys.push_action([&] {
    EXPECT_EQ(kit().row(22), " File Error: 2 on file: P1.DAT on operation: read");
    EXPECT_EQ(kit().row(23), "");
    EXPECT_EQ(kit().row(24), "  Press Esc or X to Exit");
    EXPECT_TRUE(kit().attr_run(22, 1, 48, message_attr));
    EXPECT_TRUE(kit().attr_run(23, 0, 80, colours.fill()));
    EXPECT_TRUE(kit().attr_run(24, 2, 22, message_attr));
    EXPECT_EQ(kit().text(2, 68, 10), "  09:30:01");  // the clock runs during the wait
    EXPECT_EQ(kit().cells.cursor().row, 24);
    EXPECT_EQ(kit().cells.cursor().column, 24);
    EXPECT_TRUE(exits.empty());
    checked = true;
  });
  kit().keys.push('x');
  // A leftover errno would put a system error on row 23, which this test expects cleared.
  errno = 0;
  EXPECT_EQ(store::check_io("read", file, 2), 2);
  EXPECT_TRUE(checked);
  // One exit with code 0, although the status reported is 2.
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_EQ(kit().keys.overruns(), 0);
  EXPECT_EQ(store::file_block(file), nullptr);  // every file was closed
}

// Opens answer as if the disk had refused them: the status and errno the engine leaves.
std::int16_t refused_opens(std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data,
                           std::uint16_t& data_len, std::span<std::uint8_t> key, std::int16_t key_number) {
  // Only opens are refused; any other operation goes through to the real engine.
  if (op != recmgr::kOpen) return recmgr::call(op, pos, data, data_len, key, key_number);
  errno = ENOENT;
  return recmgr::kFileNotFound;
}

TEST_F(StoreOutputTest, TheSystemErrorOfTheOperationIsShownOnRow23) {
  store::set_engine_call(refused_opens);
  int file = 0;
  const std::int16_t status = store::open_file(file, "P1.DAT", recmgr::kOpenNormal);
  // Put back before the assertion, because a failing ASSERT leaves the test at once and would keep
  // the refusing engine in place for later tests.
  store::set_engine_call(nullptr);
  ASSERT_EQ(status, recmgr::kFileNotFound);
  kit().keys.push(terminal::kEsc);
  store::check_io("open p1.dat", file, status);
  EXPECT_EQ(kit().row(22), " File Error: 12 on file: P1.DAT on operation: open p1.dat");
  // rfind from position 0 is a test of the row's beginning: the number is ENOENT, and the wording
  // after it is left open.
  EXPECT_EQ(kit().row(23).rfind(" Last I/O Error: 2 ", 0), 0u) << kit().row(23);
}

TEST_F(StoreOutputTest, AttributeFifteenIsBrightWhiteWhateverTheColours) {
  store::store_screen().write_at(20, 2, "BTRIEVE ERROR: 3", store::StoreTextStyle::attribute_15);
  EXPECT_EQ(kit().text(20, 2, 16), "BTRIEVE ERROR: 3");
  // The plain value 15, not one passed through on_fill as the message colour is in the first test.
  EXPECT_TRUE(kit().attr_run(20, 2, 16, 15));
}

}  // namespace
