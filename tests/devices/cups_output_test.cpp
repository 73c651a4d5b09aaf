// Printing through a real CUPS scheduler (a private cupsd, tests/platform/printer/cups_server.h):
// the print reaches the queue's device byte for byte, with the start and end control strings and
// the character table; a cancelled print leaves no job; a stopped queue is "not selected" and Esc
// there cancels the print.
#include <cups/cups.h>

#include "devices/output_channel.h"
#include "tests/devices/devices_fixture.h"
#include "tests/platform/printer/cups_server.h"

namespace devices_test {
namespace {

namespace ps = devices::printer_state_rec;
using terminal::kEnter;
using terminal::kEsc;

// The scheduler and its queue live for the whole suite, while ports, printer state and output file
// are set up again for each test. A test that changes the queue itself must put it back, or the
// tests after it inherit the change.
class CupsOutputTest : public DevicesFixture {
 protected:
  static void SetUpTestSuite() {
    server_ = new cups_test::CupsServer();
    // A scheduler that did not start is only passed over here; the assertions in SetUp then fail
    // each test with the reason.
    if (server_->started()) {
      cupsSetServer(server_->socket().c_str());
      output_ = server_->add_queue("office");
    }
  }
  static void TearDownTestSuite() {
    cupsSetServer(nullptr);
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    DevicesFixture::SetUp();
    ASSERT_TRUE(server_->started()) << server_->why();
    ASSERT_TRUE(server_->why().empty()) << server_->why();
    // Drops what an earlier test printed, so that old output cannot be taken for this test's.
    std::filesystem::remove(output_);
    setup_.ports[0] = {printer::PortKind::kCups, "office"};
    // The base fixture has already installed the ports of SITE.CFG; installing again puts the CUPS
    // queue in their place.
    devices::install_output(setup_);
    // LPT1 with a dot-matrix printer's strings and its status test.
    state_.fill(0);
    state_[0] = '1';
    bytes::set_text(state_, ps::printer_name, "DOTMAT");
    state_[ps::status_test.offset] = '1';
    const std::pair<int, std::string_view> controls[] = {
        {0, "\f"}, {1, "\r\n"}, {5, "\x1BP"}, {9, "\x1B" "2"}, {23, "\x1B@"}};
    // Each field is cut to its string's own length, so the bytes after it stay zero from the fill
    // above.
    for (const auto& [n, text] : controls) bytes::set_text(state_, {ps::control(n).offset, text.size()}, text);
  }
  // Counts the unfinished jobs of all users. A failed query gives -1, so a test expecting 0 does
  // not pass by mistake.
  static int active_jobs() {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "office", 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n;
  }

  static cups_test::CupsServer* server_;
  static std::filesystem::path output_;
};

cups_test::CupsServer* CupsOutputTest::server_ = nullptr;
std::filesystem::path CupsOutputTest::output_;

TEST_F(CupsOutputTest, PrintReachesTheQueueByteForByte) {
  ASSERT_EQ(devices::open_output(), 0);
  EXPECT_EQ(devices::printer_ready(), 0);
  devices::write_line("Caf\x82 Espa\xA4" "a");
  devices::write_text("\xB0 stays");
  devices::send_control(ps::kEndOfLine);
  devices::close_output();
  EXPECT_FALSE(devices::output_stopped());
  // Control strings 23, 5 and 9 come first, and 0 and 23 last. Byte 0x82 arrives as ? and 0xA4 as
  // n, while 0xB0 is unchanged.
  EXPECT_EQ(cups_test::wait_for_output(output_),
            "\x1B@\x1BP\x1B" "2" "Caf? Espana\r\n\xB0 stays\r\n\f\x1B@");
  EXPECT_TRUE(seen_.empty());
}

TEST_F(CupsOutputTest, CancelledPrintLeavesNoJob) {
  ASSERT_EQ(devices::open_output(), 0);
  devices::write_line("half a list");
  // The job exists before the print is closed, so the 0 below shows a cancelled job, not one never
  // made.
  EXPECT_EQ(active_jobs(), 1);
  devices::stop_output();
  devices::write_line("never sent");
  devices::close_output();
  EXPECT_EQ(active_jobs(), 0);
  EXPECT_EQ(cups_test::wait_for_output(output_, 1), "");
}

TEST_F(CupsOutputTest, StoppedQueueIsNotSelectedAndEscCancels) {
  ASSERT_TRUE(server_->tool(cups_test::kCupsDisable, "office"));
  ASSERT_EQ(devices::open_output(), 0);
  // Keys are queued beforehand because printer_ready waits for them. Enter repeats the test and
  // brings message 41 a second time.
  answer(kEnter);  // try again: still stopped
  answer(kEsc);
  EXPECT_EQ(devices::printer_ready(), devices::kGaveUp);
  EXPECT_TRUE(devices::output_stopped());
  devices::write_line("not printed");
  devices::close_output();
  EXPECT_EQ(active_jobs(), 0);
  // Later tests share this queue and need it running.
  ASSERT_TRUE(server_->tool(cups_test::kCupsEnable, "office"));
  EXPECT_EQ(seen_, (std::vector<std::string>{message(41, {'1'}), message(41, {'1'})}));
  EXPECT_EQ(cups_test::wait_for_output(output_, 1), "");
}

TEST_F(CupsOutputTest, PortWithoutAPrinterSaysSo) {
  setup_.ports[0] = {printer::PortKind::kCups, "nosuchqueue"};
  devices::install_output(setup_);
  answer(kEnter);
  EXPECT_EQ(devices::open_output(), 1);
  EXPECT_EQ(seen_, std::vector<std::string>{message(495, {'1', "CUPS printer nosuchqueue"})});
}

}  // namespace
}  // namespace devices_test
