// The I/O error check: expected statuses pass, anything else stops the program with a report.
#include "store/check_io.h"

#include <cerrno>
#include <deque>
#include <fstream>

#include "store_fixture.h"

namespace {

using store_test::StoreFixture;
namespace fs = std::filesystem;

struct FakeScreen : store::StoreScreen {
  std::vector<std::string> events;
  std::deque<std::uint16_t> keys;
  void clear_rows(int first, int last) override {
    events.push_back("clear " + std::to_string(first) + "-" + std::to_string(last));
  }
  void write_at(int row, int col, std::string_view text, store::StoreTextStyle style) override {
    events.push_back(std::to_string(row) + "," + std::to_string(col) +
                     (style == store::StoreTextStyle::message ? " message: " : " 15: ") + std::string(text));
  }
  std::uint16_t wait_key() override {
    events.push_back("key");
    if (keys.empty()) return store::kEscKey;
    std::uint16_t k = keys.front();
    keys.pop_front();
    return k;
  }
};

std::vector<int> exits;
std::vector<std::string> order;
void record_exit(int code) {
  exits.push_back(code);
  order.push_back("exit");
}

class CheckIoTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    exits.clear();
    order.clear();
    store::set_store_screen(&screen_);
    store::set_exit_function(&record_exit);
    store::set_close_other_files([this] {
      // Runs after the data files are closed.
      bool any_open = false;
      for (int n = store::kFirstFileNumber; n <= store::kLastFileNumber; ++n) any_open |= store::file_block(n) != nullptr;
      order.push_back(any_open ? "hook with files open" : "hook");
    });
    create("P1.DAT", 10, 300, 300);
    ASSERT_EQ(store::init_file_table(), 0);
  }
  void TearDown() override {
    store::set_exit_function(nullptr);
    store::set_close_other_files({});
    StoreFixture::TearDown();
  }
  FakeScreen screen_;
};

TEST_F(CheckIoTest, ExpectedStatusesPassAndClearErrno) {
  for (std::int16_t status : {0, 4, 9, 84, -1}) {
    errno = ENOENT;
    EXPECT_EQ(store::check_io("read", 4, status), status);
    EXPECT_EQ(errno, 0) << status;
  }
  EXPECT_TRUE(screen_.events.empty());
  EXPECT_TRUE(exits.empty());
  EXPECT_NE(store::file_block(3), nullptr);  // nothing was closed
}

TEST_F(CheckIoTest, FileWithoutParametersStopsWithNameAndLabel) {
  // P9.DAT exists nowhere in BTPARMS.SYS: the open fails with 12 and no file number.
  int n = 0;
  std::int16_t status = store::open_file(n, "P9.DAT", recmgr::kOpenNormal);
  ASSERT_EQ(status, store::kNoParameterRecord);
  errno = 0;
  screen_.keys = {'a', 0x3B00, 'x'};
  EXPECT_EQ(store::check_io("open p9.dat", n, status), status);
  EXPECT_EQ(screen_.events, (std::vector<std::string>{
                                "clear 22-23",
                                "22,1 message: File Error: 12 on file: P9.DAT on operation: open p9.dat",
                                "24,2 message: Press Esc or X to Exit",
                                "key", "key", "key",  // only Esc, X or x ends the wait
                            }));
  EXPECT_EQ(exits, (std::vector<int>{0}));
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "exit"}));
  EXPECT_EQ(store::file_block(3), nullptr);
}

// An engine whose reads fail as a case says: the status, and errno as the failing call left it.
std::int16_t failing_status = 0;
int failing_errno = 0;
std::int16_t failing_reads(std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data,
                           std::uint16_t& data_len, std::span<std::uint8_t> key, std::int16_t key_number) {
  if (op != recmgr::kGetEqual || failing_status == 0) return recmgr::call(op, pos, data, data_len, key, key_number);
  errno = failing_errno;
  return failing_status;
}

// The file's path, and the system error only when the failing call itself ended on one: errno
// left over from before the call, or set on the way to a status that no system failure gives,
// says nothing about the operation.
TEST_F(CheckIoTest, ShowsTheOpenFilesPathAndTheSystemErrorOfTheOperation) {
  fs::create_directory(dir_ / "DATA");
  create("DATA\\P4.DAT", 12, 200, 200);
  int p4 = open("DATA\\P4.DAT");
  struct Case {
    std::int16_t status;  // of the engine's read; 0: the read succeeds and check_io gets 22
    int call_errno;       // errno as the read leaves it
    int stale_errno;      // errno set after the read, before check_io
    std::vector<std::string> rows;
  } cases[] = {
      {recmgr::kIoError, EIO, 0,
       {"22,1 message: File Error: 2 on file: DATA\\P4.DAT on operation: read",
        "23,1 message: Last I/O Error: 5 Input/output error"}},
      {recmgr::kIoError, 0, ENOENT, {"22,1 message: File Error: 2 on file: DATA\\P4.DAT on operation: read"}},
      {recmgr::kNotARecordFile, ENOENT, 0,
       {"22,1 message: File Error: 30 on file: DATA\\P4.DAT on operation: read"}},
      {0, 0, ENOENT, {"22,1 message: File Error: 22 on file: DATA\\P4.DAT on operation: read"}},
  };
  store::set_engine_call(failing_reads);
  for (const auto& c : cases) {
    screen_.events.clear();
    screen_.keys = {'X'};
    failing_status = c.status;
    failing_errno = c.call_errno;
    std::vector<std::uint8_t> buffer(200);
    std::int16_t status = store::read_record(p4, "KEY", buffer);
    if (c.status == 0) status = recmgr::kDataBufferTooShort;
    errno = c.stale_errno;
    // The exit function returns here, so the files stay closed only until the next case.
    EXPECT_EQ(store::check_io("read", p4, status), status);
    std::vector<std::string> rows;
    for (const auto& e : screen_.events)
      if (e.rfind("22,", 0) == 0 || e.rfind("23,", 0) == 0) rows.push_back(e);
    EXPECT_EQ(rows, c.rows) << c.status;
    failing_status = 0;
    ASSERT_EQ(store::init_file_table(), 0);
    p4 = open("DATA\\P4.DAT");
  }
  store::set_engine_call(nullptr);
  EXPECT_EQ(exits.size(), 4u);
}

// A damaged file (random bytes): the open fails and no file number names it, yet the report does,
// without a system error, since none happened.
TEST_F(CheckIoTest, ADamagedFileIsNamedWhenItsOpenFails) {
  create("P2.DAT", 10, 300, 300);
  std::ofstream(dir_ / "P2.DAT", std::ios::binary | std::ios::trunc) << std::string(2048, '\x5a');
  int n = 0;
  const std::int16_t status = store::open_file(n, "P2.DAT", recmgr::kOpenReadOnly);
  ASSERT_EQ(status, recmgr::kNotARecordFile);
  errno = ENOENT;
  screen_.keys = {'X'};
  EXPECT_EQ(store::check_io("open p2", n, status), status);
  EXPECT_EQ(screen_.events, (std::vector<std::string>{"clear 22-23",
                                                      "22,1 message: File Error: 30 on file: P2.DAT on operation: open p2",
                                                      "24,2 message: Press Esc or X to Exit", "key"}));
}

TEST_F(CheckIoTest, FatalStatusesFromTheLayer) {
  for (std::int16_t status : {store::kBadFileNumber, store::kReadOnlyFile, std::int16_t{recmgr::kFileInUse},
                              std::int16_t{recmgr::kDuplicateKey}, store::kNoFreeEntry}) {
    exits.clear();
    EXPECT_EQ(store::check_io("write", 0, status), status);
    EXPECT_EQ(exits, (std::vector<int>{0})) << status;
    ASSERT_EQ(store::init_file_table(), 0);
  }
}

TEST(CheckIoWithoutScreen, ReportsOnStderrWithoutWaiting) {
  store::set_store_screen(nullptr);
  exits.clear();
  store::set_exit_function(&record_exit);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(store::check_io("statistics", 7, recmgr::kIoError), recmgr::kIoError);
  std::string err = ::testing::internal::GetCapturedStderr();
  store::set_exit_function(nullptr);
  EXPECT_NE(err.find("File Error: 2 on file: ? on operation: statistics\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Press Esc or X to Exit\n"), std::string::npos) << err;
  EXPECT_EQ(exits, (std::vector<int>{0}));
}

}  // namespace
