// The record manager call: busy retry, path translation and the key scratch buffer, seen from a
// stand-in engine that records what it was given.
#include "store/record_manager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "store_fixture.h"

namespace {

struct Seen {
  int calls = 0;
  int busy_answers = 0;          // how many calls answer 85 before the engine answers
  std::int16_t answer = 0;
  std::vector<std::uint16_t> lengths;  // data length at each call
  std::string path;              // key text of the last call
  std::size_t key_size = 0;
};
Seen seen;

std::int16_t fake_engine(std::int16_t, recmgr::PositionBlock&, std::span<std::uint8_t> data, std::uint16_t& data_len,
                         std::span<std::uint8_t> key, std::int16_t) {
  ++seen.calls;
  seen.lengths.push_back(data_len);
  seen.path.assign(reinterpret_cast<const char*>(key.data()), key.size());
  seen.key_size = key.size();
  data_len = 1;  // a busy answer may leave anything in the length
  if (seen.calls <= seen.busy_answers) return recmgr::kFileInUse;
  // Writes a whole 255-byte key back, as the engine may.
  for (auto& b : key) b = 'K';
  if (!data.empty()) data[0] = 'D';
  return seen.answer;
}

class RecordManagerCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = Seen{};
    store::set_engine_call(&fake_engine);
  }
  void TearDown() override { store::set_engine_call(nullptr); }
};

TEST_F(RecordManagerCallTest, BusyIsRetriedAtMostAHundredMoreTimes) {
  struct Case {
    int busy;
    int calls;
    std::int16_t status;
  } cases[] = {{0, 1, 0}, {1, 2, 0}, {100, 101, 0}, {101, 101, recmgr::kFileInUse}, {1000, 101, recmgr::kFileInUse}};
  for (const auto& c : cases) {
    seen = Seen{};
    seen.busy_answers = c.busy;
    recmgr::PositionBlock pos{};
    std::array<std::uint8_t, 40> data{};
    std::uint16_t length = 40;
    std::array<std::uint8_t, 10> key{};
    EXPECT_EQ(store::record_manager_call(recmgr::kGetEqual, pos, data, length, key, 0), c.status) << c.busy;
    EXPECT_EQ(seen.calls, c.calls) << c.busy;
    // Every attempt starts from the caller's data length.
    for (std::uint16_t l : seen.lengths) EXPECT_EQ(l, 40) << c.busy;
  }
}

TEST_F(RecordManagerCallTest, OtherStatusesAreNotRetried) {
  for (std::int16_t answer : {recmgr::kKeyNotFound, recmgr::kRecordInUse, recmgr::kIoError}) {
    seen = Seen{};
    seen.answer = answer;
    recmgr::PositionBlock pos{};
    std::uint16_t length = 0;
    std::array<std::uint8_t, 4> key{};
    EXPECT_EQ(store::record_manager_call(recmgr::kGetEqual, pos, {}, length, key, 0), answer);
    EXPECT_EQ(seen.calls, 1);
  }
}

TEST_F(RecordManagerCallTest, ShortKeyBuffersAreNeverOverrun) {
  recmgr::PositionBlock pos{};
  std::uint16_t length = 0;
  std::vector<std::uint8_t> buffer(16, '.');
  std::span<std::uint8_t> key(buffer.data(), 3);
  key[0] = 'A';
  ASSERT_EQ(store::record_manager_call(recmgr::kGetNext, pos, {}, length, key, 0), 0);
  EXPECT_EQ(seen.key_size, recmgr::kMaxKeyLength);
  EXPECT_EQ(seen.path.substr(0, 3), std::string("A..", 3));
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "KKK............." );
}

TEST_F(RecordManagerCallTest, OpenAndCreateGetLinuxPaths) {
  std::string long_dir(300, 'd');
  struct Case {
    std::int16_t op;
    std::string text;
    std::string expected;
  } cases[] = {
      {recmgr::kOpen, "C:\\KW3\\P1.DAT", "/KW3/P1.DAT"},
      {recmgr::kCreate, "DATA\\P4.DAT", "DATA/P4.DAT"},
      {recmgr::kOpen, long_dir + "\\" + long_dir + "\\P1.DAT", long_dir + "/" + long_dir + "/P1.DAT"},
  };
  for (const auto& c : cases) {
    seen = Seen{};
    recmgr::PositionBlock pos{};
    std::uint16_t length = 0;
    std::vector<std::uint8_t> key = store::path_key(c.text);
    ASSERT_EQ(store::record_manager_call(c.op, pos, {}, length, key, 0), 0);
    EXPECT_EQ(seen.path, c.expected);
    // The caller's path text is not written over.
    EXPECT_EQ(std::string(key.begin(), key.end() - 1), c.text);
  }
}

// The layer above makes one record manager call per step and so never retries on top of it.
class LayerRetryTest : public store_test::StoreFixture {};

struct Counter {
  static inline int get_equal_calls = 0;
  static std::int16_t busy_get_equal(std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data,
                                     std::uint16_t& data_len, std::span<std::uint8_t> key, std::int16_t key_number) {
    if (op == recmgr::kGetEqual) {
      ++get_equal_calls;
      return recmgr::kFileInUse;
    }
    return recmgr::call(op, pos, data, data_len, key, key_number);
  }
};

TEST_F(LayerRetryTest, BusyReachesTheCallerAfterOneRoundOfRetries) {
  create("P1.DAT", 10, 100, 100);
  ASSERT_EQ(store::init_file_table(), 0);
  int p1 = open("P1.DAT");
  store::set_engine_call(&Counter::busy_get_equal);
  std::vector<std::uint8_t> rec(100);
  EXPECT_EQ(store::read_record(p1, "0000000001", rec), recmgr::kFileInUse);
  EXPECT_EQ(Counter::get_equal_calls, 1 + store::kBusyRetries);
  Counter::get_equal_calls = 0;
  auto record = store_test::make_record(100, "0000000001");
  EXPECT_EQ(store::write_record(p1, "0000000001", record), recmgr::kFileInUse);
  EXPECT_EQ(Counter::get_equal_calls, 1 + store::kBusyRetries);
  store::set_engine_call(nullptr);
}

// Another user's connection holding the file's write lock, as a commit does while it runs.
class OtherWriter {
 public:
  explicit OtherWriter(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~OtherWriter() {
    if (holder_.joinable()) holder_.join();
    sqlite3_close(db_);
  }
  bool lock() {
    if (holder_.joinable()) holder_.join();  // the last commit_after has committed
    return sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Ends the write after ms, from another thread, as the other user's commit would.
  void commit_after(int ms) {
    holder_ = std::thread([this, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    });
  }
  void commit() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
  std::thread holder_;
};

// The file that create_file made for a DOS name, whatever case it was given on disk.
std::string file_on_disk(const store_test::fs::path& dir, std::string_view dos_name) {
  for (const auto& entry : store_test::fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.size() != dos_name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size(); ++i)
      same = same && std::toupper(static_cast<unsigned char>(name[i])) == std::toupper(static_cast<unsigned char>(dos_name[i]));
    if (same) return entry.path().string();
  }
  return {};
}

TEST_F(LayerRetryTest, AnotherUsersCommitIsWaitedForAndAFileThatStaysLockedIsBusyWithinSeconds) {
  create("P1.DAT", 10, 100, 100);
  const std::string path = file_on_disk(dir_, "P1.DAT");
  ASSERT_FALSE(path.empty());
  store_test::DirectFile f("P1.DAT");
  ASSERT_EQ(f.open_status(), 0);
  OtherWriter other(path);

  // A write that holds the file for a whole second, far past one busy timeout of the engine, is
  // waited for by the retries, by a reader and by a writer alike.
  ASSERT_TRUE(other.lock());
  other.commit_after(1000);
  EXPECT_EQ(f.insert(store_test::make_record(100, "0000000001")), 0);
  ASSERT_TRUE(other.lock());
  other.commit_after(1000);
  std::vector<std::uint8_t> data;
  std::uint16_t length = 0;
  EXPECT_EQ(f.get("0000000001", data, length), 0);

  // One that never ends is answered busy once the retries are spent: in seconds, not minutes.
  ASSERT_TRUE(other.lock());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(f.get("0000000001", data, length), recmgr::kFileInUse);
  EXPECT_EQ(f.insert(store_test::make_record(100, "0000000002")), recmgr::kFileInUse);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  other.commit();
  EXPECT_EQ(f.get("0000000001", data, length), 0);
}

}  // namespace
