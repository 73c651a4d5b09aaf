// Printer ports on a real CUPS scheduler (a private cupsd, cups_server.h): a job streamed to a raw
// queue arrives byte for byte, a cancelled job leaves nothing, and the status test reads the
// queue's state.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/printer/printer_port.h"
#include "tests/platform/printer/cups_server.h"

namespace {

using printer::OpenError;
using printer::PortKind;
using printer::PortState;

// One scheduler and one queue serve the whole suite, so a test that changes the queue's state or
// the server address must put it back for the next one.
class CupsPortTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The constructor does not fail the suite by itself; it records the reason, and SetUp reports
    // it in every test.
    server_ = new cups_test::CupsServer();
    if (server_->started()) {
      cupsSetServer(server_->socket().c_str());
      output_ = server_->add_queue("rawq");
    }
  }
  static void TearDownTestSuite() {
    cupsSetServer(nullptr);
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server_->started()) << server_->why();
    // A server that started may still have failed to add the queue: add_queue sets why() but
    // leaves started() true.
    ASSERT_TRUE(server_->why().empty()) << server_->why();
    // The backend appends, so an earlier test's output would otherwise be taken for part of this
    // job's.
    std::filesystem::remove(output_);
  }
  // Counts the unfinished jobs of all users, and of all queues when the name is null. cupsGetJobs2
  // answers -1 on failure, which matches neither 0 nor 1, so an error cannot pass as an empty
  // queue.
  static int active_jobs(const char* queue) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n;
  }
  // Picks the job with the highest id and so does not depend on the order of the list. With no
  // jobs it answers pending, which fails a test that expects a cancelled one.
  static ipp_jstate_t last_job_state(const char* queue) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    int newest = -1;
    for (int i = 0; i < n; ++i)
      if (jobs[i].id > newest) {
        newest = jobs[i].id;
        state = jobs[i].state;
      }
    cupsFreeJobs(n, jobs);
    return state;
  }
  // Only a view: the text must outlive the call. A substr() temporary does, as it lives to the end
  // of the full expression.
  static std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
  }

  static cups_test::CupsServer* server_;
  static std::filesystem::path output_;
  const printer::PortSetting queue_{PortKind::kCups, "rawq"};
};

cups_test::CupsServer* CupsPortTest::server_ = nullptr;
std::filesystem::path CupsPortTest::output_;

TEST_F(CupsPortTest, StreamedJobArrivesByteForByte) {
  OpenError error = OpenError::kFailed;
  std::unique_ptr<printer::OutputSink> job = printer::open_port(queue_, "test", error);
  ASSERT_TRUE(job) << static_cast<int>(error);
  // Every byte value, in two writes, as the channel writes a print piece by piece.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  // Bytes 0 to 99 go first, then 100 to 255. NUL, CR, LF and Ctrl-Z are among them, so any text
  // conversion on the way would show.
  ASSERT_TRUE(job->write(bytes_of(all.substr(0, 100))));
  ASSERT_TRUE(job->write(bytes_of(all.substr(100))));
  ASSERT_TRUE(job->finish());
  // The scheduler runs the backend in its own time after finish(), so the file has to be polled.
  EXPECT_EQ(cups_test::wait_for_output(output_), all);
}

TEST_F(CupsPortTest, CancelledJobLeavesNoJobAndNoOutput) {
  OpenError error = OpenError::kFailed;
  std::unique_ptr<printer::OutputSink> job = printer::open_port(queue_, "test", error);
  ASSERT_TRUE(job);
  ASSERT_TRUE(job->write(bytes_of("never printed\r\n")));
  // The job already exists on the scheduler before finish(), which is what gives cancel()
  // something to remove.
  EXPECT_EQ(active_jobs("rawq"), 1);
  job->cancel();
  EXPECT_EQ(active_jobs("rawq"), 0);
  EXPECT_EQ(last_job_state("rawq"), IPP_JSTATE_CANCELED);
  // A wait of one second, 20 polls of 50 ms, since no output is the expected result.
  EXPECT_EQ(cups_test::wait_for_output(output_, 1), "");
}

TEST_F(CupsPortTest, StatusFollowsTheQueue) {
  EXPECT_EQ(printer::port_state(queue_), PortState::kReady);
  ASSERT_TRUE(server_->tool(cups_test::kCupsDisable, "rawq"));
  EXPECT_EQ(printer::port_state(queue_), PortState::kNotSelected);
  // Enabled again first, so that the next check sees the effect of rejecting alone.
  ASSERT_TRUE(server_->tool(cups_test::kCupsEnable, "rawq"));
  ASSERT_TRUE(server_->tool(cups_test::kCupsReject, "rawq"));
  EXPECT_EQ(printer::port_state(queue_), PortState::kNotSelected);
  ASSERT_TRUE(server_->tool(cups_test::kCupsAccept, "rawq"));
  EXPECT_EQ(printer::port_state(queue_), PortState::kReady);
  EXPECT_EQ(printer::port_state({PortKind::kCups, "nosuchqueue"}), PortState::kIoError);
}

TEST_F(CupsPortTest, UnknownQueueIsNoDestination) {
  // Starts as no error, so the check below proves that open_port set the reason.
  OpenError error = OpenError::kNone;
  EXPECT_FALSE(printer::open_port({PortKind::kCups, "nosuchqueue"}, "test", error));
  EXPECT_EQ(error, OpenError::kNoDestination);
  EXPECT_EQ(active_jobs(nullptr), 0);
}

TEST_F(CupsPortTest, ServerThatCannotBeReached) {
  cupsSetServer((server_->dir() / "no-such.sock").c_str());
  OpenError error = OpenError::kNone;
  EXPECT_FALSE(printer::open_port(queue_, "test", error));
  EXPECT_EQ(error, OpenError::kNotReachable);
  EXPECT_EQ(printer::port_state(queue_), PortState::kIoError);
  // Later tests need the real socket again. The checks above are EXPECTs, so this line is reached
  // even when one fails.
  cupsSetServer(server_->socket().c_str());
}

}  // namespace
