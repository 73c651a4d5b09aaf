// The record file layer in one process: the table, keys, reads and writes, sequential reading,
// placeholders and user counts.
#include "store/record_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>

#include "platform/recmgr/file_definition.h"
#include "store/file_paths.h"
#include "store_fixture.h"

namespace {

using store_test::DirectFile;
using store_test::key_text;
using store_test::make_record;
using store_test::StoreFixture;
namespace fs = std::filesystem;
namespace fp = store::file_parameter_rec;

class RecordFileTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    create("P1.DAT", 10, 300, 300);
    ASSERT_EQ(store::init_file_table(), 0);
  }
  // Writes the records of keys into file, 300 bytes each, the body naming the key.
  void write_all(int file, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
      std::string key = key10(k);
      auto rec = make_record(300, key, std::string("body of ") + k);
      ASSERT_EQ(store::write_record(file, key, rec), 0) << k;
    }
  }
  static std::string key10(std::string_view k) {
    std::string key(k);
    key.resize(10, ' ');
    return key;
  }
  // The key at offset 2 of a record read.
  static std::string key_of(const std::vector<std::uint8_t>& rec) {
    return key_text(std::span<const std::uint8_t>(rec).subspan(2, 10));
  }
};

TEST_F(RecordFileTest, TableIsInitialisedWithBtparmsOpen) {
  EXPECT_TRUE(store::file_table_initialised());
  const store::OpenFileBlock* bt = store::file_block(3);
  ASSERT_NE(bt, nullptr);
  EXPECT_EQ(bt->path, "BTPARMS.SYS");
  EXPECT_EQ(bt->record_length, 64);
  EXPECT_EQ(bt->key_length, 12);
}

TEST_F(RecordFileTest, OpenTwiceAnswersMinusOneWithTheSameNumber) {
  int a = open("P1.DAT");
  const store::OpenFileBlock* b = store::file_block(a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->record_length, 300);
  EXPECT_EQ(b->minimum_length, 300);
  EXPECT_EQ(b->key_length, 10);
  EXPECT_TRUE(b->first_read);

  int again = 0;
  EXPECT_EQ(store::open_file(again, "p1.dat", recmgr::kOpenNormal), store::kAlreadyOpen);
  EXPECT_EQ(again, a);
}

TEST_F(RecordFileTest, OpenMatchesWholeNamesOnly) {
  fs::create_directory(dir_ / "LTR");
  create("LTR\\P5.DAT", 8, 200, 200);
  create("LTR\\CP5.DAT", 8, 200, 200);
  int cp5 = open("LTR\\CP5.DAT");
  int p5 = 0;
  ASSERT_EQ(store::open_file(p5, "LTR\\P5.DAT", recmgr::kOpenNormal), 0);
  EXPECT_NE(p5, cp5);

  // The same file under another spelling of its directory boundary is found open.
  int again = 0;
  EXPECT_EQ(store::open_file(again, "ltr/p5.dat", recmgr::kOpenNormal), store::kAlreadyOpen);
  EXPECT_EQ(again, p5);
  EXPECT_EQ(store::open_file(again, "P5.DAT", recmgr::kOpenNormal), store::kAlreadyOpen);
  EXPECT_EQ(again, p5);

  // Writes land in the file asked for.
  auto rec = make_record(200, "LETTER01");
  ASSERT_EQ(store::write_record(p5, "LETTER01", rec), 0);
  EXPECT_EQ(store::read_record(p5, "LETTER01"), 0);
  EXPECT_EQ(store::read_record(cp5, "LETTER01"), recmgr::kKeyNotFound);
}

TEST_F(RecordFileTest, EighteenthOpenFindsNoFreeEntry) {
  for (int i = 0; i < 17; ++i) create("F" + std::to_string(i) + ".DAT", 10, 64, 64);
  std::vector<int> numbers;
  for (int i = 0; i < 16; ++i) numbers.push_back(open("F" + std::to_string(i) + ".DAT"));
  EXPECT_EQ(numbers.front(), 4);
  EXPECT_EQ(numbers.back(), 19);
  int n = -5;
  EXPECT_EQ(store::open_file(n, "F16.DAT", recmgr::kOpenNormal), store::kNoFreeEntry);
  EXPECT_EQ(n, 0);
  // A freed entry is taken again, lowest first.
  ASSERT_EQ(store::close_file(7), 0);
  EXPECT_EQ(open("F16.DAT"), 7);
}

TEST_F(RecordFileTest, BadFileNumbers) {
  int p1 = open("P1.DAT");
  ASSERT_EQ(p1, 4);
  std::vector<std::uint8_t> buf(300);
  auto rec = make_record(300, key10("A"));
  struct Case {
    int number;
    std::int16_t expected;
  } cases[] = {{-1, store::kBadFileNumber}, {0, store::kBadFileNumber}, {2, store::kBadFileNumber},
               {20, store::kBadFileNumber}, {21, store::kBadFileNumber}, {9, store::kFileNotOpen}};
  for (const auto& c : cases) {
    EXPECT_EQ(store::read_record(c.number, "A", buf), c.expected) << c.number;
    EXPECT_EQ(store::read_record(c.number, "A"), c.expected) << c.number;
    EXPECT_EQ(store::write_record(c.number, "A", rec), c.expected) << c.number;
    EXPECT_EQ(store::delete_record(c.number, "A"), c.expected) << c.number;
    EXPECT_EQ(store::start_read(c.number, 0, "A"), c.expected) << c.number;
    EXPECT_EQ(store::read_forward(c.number, 0, buf), c.expected) << c.number;
    if (c.number != 0) {  // 0 is no order file
      EXPECT_EQ(store::read_backward(p1, c.number, buf), c.expected) << c.number;
    }
    EXPECT_EQ(store::current_key(c.number, buf), c.expected) << c.number;
    EXPECT_EQ(store::file_statistics(c.number), c.expected) << c.number;
    EXPECT_EQ(store::file_block(c.number), nullptr) << c.number;
  }
  for (int n : {-1, 0, 2, 20}) EXPECT_EQ(store::close_file(n), store::kBadCloseNumber) << n;
  EXPECT_EQ(store::close_file(9), store::kNoFreeEntry);
  ASSERT_EQ(store::close_file(p1), 0);
  EXPECT_EQ(store::close_file(p1), store::kNoFreeEntry);
}

TEST_F(RecordFileTest, WriteInsertsThenUpdatesAndReadCopiesTheRecord) {
  int p1 = open("P1.DAT");
  auto rec = make_record(300, key10("0000000001"), "first");
  ASSERT_EQ(store::write_record(p1, key10("0000000001"), rec), 0);
  rec = make_record(300, key10("0000000001"), "second");
  ASSERT_EQ(store::write_record(p1, key10("0000000001"), rec), 0);
  ASSERT_EQ(store::file_statistics(p1), 0);
  EXPECT_EQ(store::file_block(p1)->record_count, 1u);

  std::vector<std::uint8_t> got(300);
  ASSERT_EQ(store::read_record(p1, key10("0000000001"), got), 0);
  EXPECT_EQ(got, rec);
  EXPECT_NE(store::file_block(p1)->position, 0u);
  // A key longer than the file's is cut to it.
  EXPECT_EQ(store::read_record(p1, "0000000001 and more"), 0);
  EXPECT_EQ(store::read_record(p1, key10("0000000002")), recmgr::kKeyNotFound);

  ASSERT_EQ(store::delete_record(p1, key10("0000000001")), 0);
  EXPECT_EQ(store::read_record(p1, key10("0000000001")), recmgr::kKeyNotFound);
  EXPECT_EQ(store::delete_record(p1, key10("0000000001")), recmgr::kKeyNotFound);
}

TEST_F(RecordFileTest, KeysAreBytes) {
  int p1 = open("P1.DAT");
  const std::string key("A\0B\xff\x01 Z\0\0x", 10);
  auto rec = make_record(300, key, "binary");
  ASSERT_EQ(store::write_record(p1, key, rec), 0);
  std::vector<std::uint8_t> got(300);
  ASSERT_EQ(store::read_record(p1, key, got), 0);
  EXPECT_EQ(got, rec);
  std::array<std::uint8_t, 12> out;
  out.fill(0x55);
  ASSERT_EQ(store::current_key(p1, out), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), key.size()), key);
  EXPECT_EQ(out[10], 0);  // cleared past the key length
  EXPECT_EQ(out[11], 0);
}

TEST_F(RecordFileTest, ShortBuffersAndLongRecords) {
  int p1 = open("P1.DAT");
  auto rec = make_record(300, key10("K"), "some text");
  ASSERT_EQ(store::write_record(p1, key10("K"), rec), 0);

  // A buffer shorter than the record: what fits, 22, and nothing past the span.
  std::vector<std::uint8_t> big(64, 0xEE);
  EXPECT_EQ(store::read_record(p1, key10("K"), std::span<std::uint8_t>(big).first(20)), recmgr::kDataBufferTooShort);
  EXPECT_TRUE(std::equal(big.begin(), big.begin() + 20, rec.begin()));
  EXPECT_TRUE(std::all_of(big.begin() + 20, big.end(), [](std::uint8_t b) { return b == 0xEE; }));
  EXPECT_EQ(store::read_record(p1, key10("K"), {}), recmgr::kDataBufferTooShort);

  // A record whose length word claims more than its buffer holds, or more than the file allows.
  auto claims_more = make_record(100, key10("L"));
  bytes::put_u16(claims_more, 0, 300);
  EXPECT_EQ(store::write_record(p1, key10("L"), claims_more), recmgr::kDataBufferTooShort);
  auto too_long = make_record(400, key10("L"));
  EXPECT_EQ(store::write_record(p1, key10("L"), too_long), recmgr::kDataBufferTooShort);
  EXPECT_EQ(store::write_record(p1, key10("L"), std::span<const std::uint8_t>()), recmgr::kDataBufferTooShort);
  EXPECT_EQ(store::read_record(p1, key10("L")), recmgr::kKeyNotFound);
}

TEST_F(RecordFileTest, ShortRecordIsWrittenAtTheMinimumLength) {
  create("NOTES.DAT", 10, 600, 96);  // variable: minimum 96 + 4
  int notes = open("NOTES.DAT");
  EXPECT_EQ(store::file_block(notes)->minimum_length, 100);
  EXPECT_EQ(store::file_block(notes)->record_length, 600);

  auto shorter = make_record(40, key10("SHORT"), "tiny");
  ASSERT_EQ(store::write_record(notes, key10("SHORT"), shorter), 0);
  auto longer = make_record(550, key10("LONG"), std::string(500, 'x'));
  ASSERT_EQ(store::write_record(notes, key10("LONG"), longer), 0);

  DirectFile direct("NOTES.DAT");
  std::vector<std::uint8_t> data;
  std::uint16_t length = 0;
  ASSERT_EQ(direct.get(key10("SHORT"), data, length), 0);
  EXPECT_EQ(length, 100);
  EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), data.begin()));
  EXPECT_TRUE(std::all_of(data.begin() + 40, data.begin() + 100, [](std::uint8_t b) { return b == 0; }));
  ASSERT_EQ(direct.get(key10("LONG"), data, length), 0);
  EXPECT_EQ(length, 550);

  // Read back, the record is as long as its length word says.
  std::vector<std::uint8_t> got(600, 0x77);
  ASSERT_EQ(store::read_record(notes, key10("SHORT"), got), 0);
  EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), got.begin()));
  EXPECT_EQ(got[40], 0x77);
}

TEST_F(RecordFileTest, ReadOnlyFilesRefuseChanges) {
  {
    int p1 = open("P1.DAT");
    write_all(p1, {"A"});
    ASSERT_EQ(store::close_file(p1), 0);
  }
  int p1 = open("P1.DAT", recmgr::kOpenReadOnly);
  auto rec = make_record(300, key10("B"));
  EXPECT_EQ(store::write_record(p1, key10("B"), rec), store::kReadOnlyFile);
  EXPECT_EQ(store::delete_record(p1, key10("A")), store::kReadOnlyFile);
  EXPECT_EQ(store::read_record(p1, key10("A")), 0);
}

TEST_F(RecordFileTest, SequentialReadingInKeyOrder) {
  int p1 = open("P1.DAT");
  write_all(p1, {"cherry", "apple", "Banana", "date", "Elder"});
  // Each write made its key the current one; reading from the start needs a start key below all.
  EXPECT_EQ(store::start_read(p1, 0, std::string(1, '\0')), recmgr::kKeyNotFound);
  std::vector<std::uint8_t> rec(300);
  std::vector<std::string> seen;
  std::int16_t status;
  while ((status = store::read_forward(p1, 0, rec)) == 0) seen.push_back(key_of(rec));
  EXPECT_EQ(status, recmgr::kEndOfFile);
  EXPECT_EQ(seen, (std::vector<std::string>{"apple", "Banana", "cherry", "date", "Elder"}));
  std::array<std::uint8_t, 10> key{};
  ASSERT_EQ(store::current_key(p1, key), 0);
  EXPECT_EQ(key[0], store::kEndOfFileMark);

  // From a start key, both ways; the start key itself is included.
  EXPECT_EQ(store::start_read(p1, 0, key10("cherry")), 0);
  ASSERT_EQ(store::read_backward(p1, 0, rec), 0);
  EXPECT_EQ(key_of(rec), "cherry");
  ASSERT_EQ(store::read_backward(p1, 0, rec), 0);
  EXPECT_EQ(key_of(rec), "Banana");
  ASSERT_EQ(store::read_forward(p1, 0, rec), 0);
  EXPECT_EQ(key_of(rec), "cherry");

  // A start key that is not there: 4, and reading starts at the next one.
  EXPECT_EQ(store::start_read(p1, 0, "c"), recmgr::kKeyNotFound);
  ASSERT_EQ(store::read_forward(p1, 0, rec), 0);
  EXPECT_EQ(key_of(rec), "cherry");
  ASSERT_EQ(store::current_key(p1, key), 0);
  EXPECT_EQ(key_text(key), "cherry");
  // A key-only read in between changes the current key but not the place.
  EXPECT_EQ(store::read_record(p1, key10("apple")), 0);
  ASSERT_EQ(store::read_forward(p1, 0, rec), 0);
  EXPECT_EQ(key_of(rec), "date");
  // A read with a buffer moves the place to the record read.
  ASSERT_EQ(store::read_record(p1, key10("apple"), rec), 0);
  ASSERT_EQ(store::read_forward(p1, 0, rec), 0);
  EXPECT_EQ(key_of(rec), "Banana");

  EXPECT_EQ(store::start_read(p1, 0, ""), recmgr::kKeyNotFound);
  ASSERT_EQ(store::read_backward(p1, 0, rec), recmgr::kEndOfFile);
  ASSERT_EQ(store::current_key(p1, key), 0);
  EXPECT_EQ(key[0], store::kEndOfFileMark);
}

TEST_F(RecordFileTest, ReadingThroughAnOrderFile) {
  int p1 = open("P1.DAT");
  write_all(p1, {"A", "B", "C", "D"});
  // Positions of the main records, in the order a selection sorted them.
  std::vector<std::pair<std::string, std::uint32_t>> order;
  std::vector<std::uint8_t> rec(300);
  for (const char* k : {"C", "A", "D", "B"}) {
    ASSERT_EQ(store::read_record(p1, key10(k), rec), 0);
    order.emplace_back(k, store::file_block(p1)->position);
  }
  create("P8.SRT", 6, 0, 0);
  {
    // Order files are made outside the layer: 4-byte position, then the sort key.
    DirectFile direct("P8.SRT");
    ASSERT_EQ(direct.open_status(), 0);
    int rank = 0;
    for (const auto& [key, where] : order) {
      std::vector<std::uint8_t> o(11, 0);
      bytes::put_u32(o, 0, where);
      std::string sort_key = "SORT0" + std::to_string(rank++);
      std::copy(sort_key.begin(), sort_key.end(), o.begin() + 4);
      ASSERT_EQ(direct.insert(o), 0) << key;
    }
  }
  int srt = open("P8.SRT", recmgr::kOpenReadOnly);
  EXPECT_EQ(store::file_block(srt)->record_length, 11);
  ASSERT_EQ(store::start_read(srt, 0, ""), recmgr::kKeyNotFound);

  std::vector<std::string> seen;
  std::int16_t status;
  while ((status = store::read_forward(p1, srt, rec)) == 0) {
    seen.push_back(key_of(rec));
    // The main file is fetched, not read: by key, it stays where it was.
  }
  EXPECT_EQ(status, recmgr::kEndOfFile);
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "A", "D", "B"}));
  std::array<std::uint8_t, 6> key{};
  ASSERT_EQ(store::current_key(srt, key), 0);
  EXPECT_EQ(key[0], store::kEndOfFileMark);

  ASSERT_EQ(store::start_read(srt, 0, "SORT02"), 0);
  seen.clear();
  while ((status = store::read_backward(p1, srt, rec)) == 0) seen.push_back(key_of(rec));
  EXPECT_EQ(status, recmgr::kEndOfFile);
  EXPECT_EQ(seen, (std::vector<std::string>{"D", "A", "C"}));

  // A record deleted since the selection was made is passed over.
  ASSERT_EQ(store::delete_record(p1, key10("A")), 0);
  ASSERT_EQ(store::start_read(srt, 0, ""), recmgr::kKeyNotFound);
  seen.clear();
  while ((status = store::read_forward(p1, srt, rec)) == 0) seen.push_back(key_of(rec));
  EXPECT_EQ(status, recmgr::kEndOfFile);
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "D", "B"}));
}

// Runs changes in a child process with a record manager handle of its own; answers its exit code.
int in_other_process(const std::function<int()>& changes) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(changes());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Other users' inserts and deletes between sequential reads: this handle or another process.
TEST_F(RecordFileTest, SequentialReadingSeesOtherUsersChanges) {
  int p1 = open("P1.DAT");
  write_all(p1, {"A", "C", "E", "G", "I", "K"});
  auto insert = [](DirectFile& f, const char* k) { return f.insert(make_record(300, key10(k), "new")); };
  auto erase = [](DirectFile& f, const char* k) {
    std::vector<std::uint8_t> data;
    std::uint16_t length = 0;
    std::int16_t st = f.get(key10(k), data, length);
    return st != 0 ? st : f.erase();
  };
  std::vector<std::uint8_t> rec(300);
  auto next = [&](bool forward) {
    std::int16_t st = forward ? store::read_forward(p1, 0, rec) : store::read_backward(p1, 0, rec);
    return st == 0 ? key_of(rec) : "status " + std::to_string(st);
  };
  ASSERT_EQ(store::start_read(p1, 0, ""), recmgr::kKeyNotFound);
  EXPECT_EQ(next(true), "A");
  EXPECT_EQ(next(true), "C");

  // Another handle of this process, before and after the place.
  DirectFile other("P1.DAT");
  ASSERT_EQ(other.open_status(), 0);
  ASSERT_EQ(insert(other, "B"), 0);
  ASSERT_EQ(insert(other, "D"), 0);
  EXPECT_EQ(next(true), "D");
  // A read by key in between does not lose the place.
  ASSERT_EQ(store::read_record(p1, key10("K")), 0);
  EXPECT_EQ(next(true), "E");

  // Another process: a record right after the place, one further on gone, one before it new.
  ASSERT_EQ(in_other_process([&] {
              DirectFile o("P1.DAT");
              if (o.open_status() != 0) return 1;
              if (insert(o, "EE") != 0 || erase(o, "G") != 0 || insert(o, "BB") != 0) return 2;
              return 0;
            }),
            0);
  EXPECT_EQ(next(true), "EE");
  EXPECT_EQ(next(true), "I");
  EXPECT_EQ(next(false), "EE");

  // The current record deleted by another user: reading goes on from its key, both ways, and a
  // read by key in between does not change where.
  ASSERT_EQ(in_other_process([&] {
              DirectFile o("P1.DAT");
              return o.open_status() != 0 ? 1 : erase(o, "EE");
            }),
            0);
  EXPECT_EQ(next(false), "E");
  EXPECT_EQ(next(true), "I");
  ASSERT_EQ(store::start_read(p1, 0, key10("I")), 0);
  EXPECT_EQ(next(true), "I");
  ASSERT_EQ(erase(other, "I"), 0);
  ASSERT_EQ(store::read_record(p1, key10("A")), 0);
  EXPECT_EQ(next(true), "K");

  // Backwards from the end, with a record put in just before the place by another process.
  ASSERT_EQ(store::start_read(p1, 0, key10("K")), 0);
  EXPECT_EQ(next(false), "K");
  ASSERT_EQ(in_other_process([&] {
              DirectFile o("P1.DAT");
              return o.open_status() != 0 ? 1 : insert(o, "J");
            }),
            0);
  EXPECT_EQ(next(false), "J");
  EXPECT_EQ(next(false), "E");
  EXPECT_EQ(next(false), "D");
}

// A walk on a key with duplicates (a company number, as contacts carry) whose current record
// another user deletes: reading goes on with the rest of its run, in insertion order, then the next
// value; whether or not a read by key moved the record manager's cursor in between.
TEST_F(RecordFileTest, SequentialReadingKeepsDuplicatesPastADeletedRecord) {
  recmgr::FileSpec spec;
  spec.record_length = 300;
  spec.page_size = 1024;
  recmgr::KeyDef name;
  name.segments.push_back({3, 10, 0, 0, 0});
  recmgr::KeyDef company;
  company.segments.push_back({13, 4, recmgr::kKeyDuplicates | recmgr::kKeyModifiable, 0, 0});
  spec.keys = {name, company};
  // P1.DAT has its parameter record already; the file is made again with two keys.
  std::vector<std::uint8_t> form = recmgr::encode_file_spec(spec);
  std::vector<std::uint8_t> path = store::path_key("P1.DAT");
  recmgr::PositionBlock pos{};
  std::uint16_t length = static_cast<std::uint16_t>(form.size());
  ASSERT_EQ(store::record_manager_call(recmgr::kCreate, pos, form, length, path, 0), 0);

  int p1 = open("P1.DAT");
  // Runs of one company each; names inserted out of their own order, so that a run in name
  // order would show.
  const std::vector<std::pair<const char*, const char*>> contacts = {
      {"Z0", "0001"}, {"P1", "0005"}, {"P3", "0005"}, {"P2", "0005"}, {"P4", "0005"},
      {"Q1", "0006"}, {"Q3", "0006"}, {"Q2", "0006"}, {"Q4", "0006"},
      {"R1", "0007"}, {"R3", "0007"}, {"R2", "0007"}, {"R4", "0007"},
      {"S1", "0008"}, {"S3", "0008"}, {"S2", "0008"}, {"S4", "0008"},
      {"T1", "0009"}, {"T2", "0009"}, {"U1", "0010"}, {"V1", "0011"}, {"V2", "0011"},
      {"W1", "0012"}, {"X1", "0013"}, {"X2", "0013"}, {"Y1", "0014"}};
  for (const auto& [who, number] : contacts)
    ASSERT_EQ(store::write_record(p1, key10(who), make_record(300, key10(who) + number, "contact")), 0) << who;

  DirectFile other("P1.DAT");
  ASSERT_EQ(other.open_status(), 0);
  std::vector<std::uint8_t> rec(300);
  auto next = [&](bool forward) {
    std::int16_t st = forward ? store::read_forward(p1, 0, rec) : store::read_backward(p1, 0, rec);
    return st == 0 ? key_of(rec) : "status " + std::to_string(st);
  };
  struct Case {
    const char* company;
    bool forward;
    bool read_by_key_between;
    std::vector<std::string> before;  // read up to the record then deleted
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"0005", true, false, {"P1", "P3"}, {"P2", "P4", "Q1"}},
      {"0006", true, true, {"Q1", "Q3"}, {"Q2", "Q4", "R1"}},
      {"0007", false, false, {"R4", "R2"}, {"R3", "R1", "Q4"}},
      {"0008", false, true, {"S4", "S2"}, {"S3", "S1", "R4"}},
      // The deleted record was the last of its value, in the direction of reading.
      {"0009", true, false, {"T1", "T2"}, {"U1", "V1"}},
      {"0011", true, true, {"V1", "V2"}, {"W1", "X1"}},
      {"0013", false, true, {"X2", "X1"}, {"W1", "V1"}},
      {"0014", true, false, {"Y1"}, {"status 9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.company);
    ASSERT_EQ(store::start_read(p1, 1, c.company), 0);
    for (const std::string& who : c.before) ASSERT_EQ(next(c.forward), who);
    std::vector<std::uint8_t> data;
    std::uint16_t got = 0;
    ASSERT_EQ(other.get(key10(c.before.back()), data, got), 0);
    ASSERT_EQ(other.erase(), 0);
    if (c.read_by_key_between) {
      ASSERT_EQ(store::read_record(p1, key10("Z0")), 0);
    }
    for (const std::string& who : c.after) EXPECT_EQ(next(c.forward), who);
  }
}

TEST_F(RecordFileTest, SingleUserLocksDoNothing) {
  int p1 = open("P1.DAT");
  write_all(p1, {"A"});
  EXPECT_EQ(store::lock_record(p1, key10("A")), 0);
  EXPECT_EQ(store::lock_record(p1, key10("NEW")), 0);
  EXPECT_FALSE(store::file_block(p1)->locked);
  EXPECT_FALSE(store::file_block(p1)->placeholder);
  ASSERT_EQ(store::file_statistics(p1), 0);
  EXPECT_EQ(store::file_block(p1)->record_count, 1u);  // no placeholder
  EXPECT_EQ(store::unlock_record(p1, key10("NEW")), 0);
  // BTPARMS.SYS is never written with one user.
  EXPECT_EQ(user_count_of("P1.DAT"), 0);
}

TEST_F(RecordFileTest, NotRecordFilesGiveAStatus) {
  fs::create_directory(dir_ / "ADIR");
  store_test::write_file(dir_ / "TEXT.DAT", {'h', 'e', 'l', 'l', 'o', '\n'});
  std::vector<std::uint8_t> noise(5000);
  std::mt19937 gen(7);
  for (auto& b : noise) b = static_cast<std::uint8_t>(gen());
  store_test::write_file(dir_ / "NOISE.DAT", noise);
  store_test::write_file(dir_ / "EMPTY.DAT", {});
  // Each has a parameter record, so that the record manager is asked.
  int bt = 0;
  ASSERT_EQ(store::open_file(bt, "BTPARMS.SYS", 0), store::kAlreadyOpen);
  for (const char* name : {"TEXT.DAT", "NOISE.DAT", "EMPTY.DAT", "ADIR", "GONE.DAT"}) {
    std::vector<std::uint8_t> rec(64, 0);
    bytes::put_u16(rec, 0, 64);
    std::string key = store::catalogue::file_parameter_key(name);
    bytes::set_text(rec, fp::name, key);
    bytes::put_u16(rec, fp::minimum_length.offset, 100);
    bytes::put_u16(rec, fp::maximum_length.offset, 100);
    ASSERT_EQ(store::write_record(bt, key, rec), 0);
  }
  for (const char* name : {"TEXT.DAT", "NOISE.DAT", "EMPTY.DAT", "ADIR", "GONE.DAT"}) {
    int n = -5;
    std::int16_t status = store::open_file(n, name, recmgr::kOpenNormal);
    EXPECT_GT(status, 0) << name;
    EXPECT_EQ(n, 0) << name;
    EXPECT_EQ(store::file_block(4), nullptr) << name;  // the entry was given back
  }
  // The files are as they were.
  EXPECT_EQ(fs::file_size(dir_ / "TEXT.DAT"), 6u);
  EXPECT_EQ(fs::file_size(dir_ / "EMPTY.DAT"), 0u);
}

TEST_F(RecordFileTest, MissingParameters) {
  // No parameter record for the file: 12 from the layer.
  create("OTHER.DAT", 10, 100, 100);
  int bt = 3;
  std::string key = store::catalogue::file_parameter_key("OTHER.DAT");
  ASSERT_EQ(store::delete_record(bt, key), 0);
  int n = 0;
  EXPECT_EQ(store::open_file(n, "OTHER.DAT", recmgr::kOpenNormal), store::kNoParameterRecord);
  EXPECT_EQ(store::file_block(4), nullptr);
  // No BTPARMS.SYS in the file's directory at all: the record manager's 12.
  fs::create_directory(dir_ / "BARE");
  fs::copy_file(dir_ / "P1.DAT", dir_ / "BARE" / "P1.DAT");
  EXPECT_EQ(store::open_file(n, "BARE\\P1.DAT", recmgr::kOpenNormal), recmgr::kFileNotFound);
  EXPECT_EQ(n, 0);
  // Nor in the current directory: the table still starts, with the status to report.
  store::close_all_files().ignore();
  fs::remove(dir_ / "BTPARMS.SYS");
  EXPECT_EQ(store::init_file_table(), recmgr::kFileNotFound);
  EXPECT_EQ(store::file_block(3), nullptr);
}

class NetworkRecordFileTest : public RecordFileTest {
 protected:
  void SetUp() override {
    RecordFileTest::SetUp();
    store::set_user_count(3);
  }
  bool present_behind_the_layer(std::string_view key) {
    DirectFile direct("P1.DAT");
    std::vector<std::uint8_t> data;
    std::uint16_t length = 0;
    return direct.get(key, data, length) == 0;
  }
};

TEST_F(NetworkRecordFileTest, UserCountsGoUpAndDown) {
  create("P4.DAT", 12, 200, 200);
  int p1 = open("P1.DAT");
  EXPECT_EQ(user_count_of("P1.DAT"), 1);
  int again = 0;
  EXPECT_EQ(store::open_file(again, "P1.DAT", recmgr::kOpenNormal), store::kAlreadyOpen);
  EXPECT_EQ(user_count_of("P1.DAT"), 1);
  // A read-only open is not counted.
  int p4 = open("P4.DAT", recmgr::kOpenReadOnly);
  EXPECT_EQ(user_count_of("P4.DAT"), 0);
  ASSERT_EQ(store::close_file(p4), 0);
  EXPECT_EQ(user_count_of("P4.DAT"), 0);
  ASSERT_EQ(store::close_file(p1), 0);
  EXPECT_EQ(user_count_of("P1.DAT"), 0);
  // Never below 0, even when the file is opened and closed after a reset of the counts.
  p1 = open("P1.DAT");
  {
    DirectFile bt("BTPARMS.SYS");
    std::vector<std::uint8_t> rec;
    std::uint16_t length = 0;
    ASSERT_EQ(bt.get(store::catalogue::file_parameter_key("P1.DAT"), rec, length), 0);
    rec.resize(length);
    bytes::put_u16(rec, fp::user_count.offset, 0);
    ASSERT_EQ(bt.update(rec), 0);
  }
  ASSERT_EQ(store::close_file(p1), 0);
  EXPECT_EQ(user_count_of("P1.DAT"), 0);
  // close_all_files lowers the count of every file, in every directory.
  fs::create_directory(dir_ / "ACT");
  create("ACT\\P4.DAT", 12, 200, 200);
  open("P1.DAT");
  open("ACT\\P4.DAT");
  EXPECT_EQ(user_count_of("P1.DAT"), 1);
  EXPECT_EQ(bytes::get_u16(parameters("P4.DAT", "ACT\\"), fp::user_count.offset), 1);
  EXPECT_EQ(store::close_all_files(), 0);
  EXPECT_EQ(user_count_of("P1.DAT"), 0);
  EXPECT_EQ(bytes::get_u16(parameters("P4.DAT", "ACT\\"), fp::user_count.offset), 0);
  for (int n = store::kFirstFileNumber; n <= store::kLastFileNumber; ++n) EXPECT_EQ(store::file_block(n), nullptr);
}

TEST_F(NetworkRecordFileTest, FailedOpenGivesBackItsCount) {
  for (int i = 0; i < 17; ++i) create("F" + std::to_string(i) + ".DAT", 10, 64, 64);
  for (int i = 0; i < 16; ++i) open("F" + std::to_string(i) + ".DAT");
  int n = 0;
  EXPECT_EQ(store::open_file(n, "F16.DAT", recmgr::kOpenNormal), store::kNoFreeEntry);
  EXPECT_EQ(user_count_of("F16.DAT"), 0);
  EXPECT_EQ(user_count_of("F15.DAT"), 1);
}

TEST_F(NetworkRecordFileTest, AbandonedNewKeyLeavesNoRecord) {
  int p1 = open("P1.DAT");
  write_all(p1, {"OLD"});
  ASSERT_EQ(store::lock_record(p1, key10("NEW")), 0);
  EXPECT_TRUE(store::file_block(p1)->locked);
  EXPECT_TRUE(store::file_block(p1)->placeholder);
  EXPECT_TRUE(present_behind_the_layer(key10("NEW")));  // the reservation
  // To this user the placeholder is no record; the other records read as usual.
  std::vector<std::uint8_t> rec(300);
  EXPECT_EQ(store::read_record(p1, key10("NEW"), rec), recmgr::kKeyNotFound);
  EXPECT_EQ(store::read_record(p1, key10("NEW")), recmgr::kKeyNotFound);
  ASSERT_EQ(store::read_record(p1, key10("OLD"), rec), 0);
  EXPECT_EQ(key_of(rec), "OLD");
  // Deleting another record does not end the reservation.
  ASSERT_EQ(store::delete_record(p1, key10("OLD")), 0);
  EXPECT_TRUE(store::file_block(p1)->placeholder);

  ASSERT_EQ(store::unlock_record(p1, key10("NEW")), 0);
  EXPECT_FALSE(present_behind_the_layer(key10("NEW")));
  EXPECT_FALSE(store::file_block(p1)->locked);
  EXPECT_FALSE(store::file_block(p1)->placeholder);
  ASSERT_EQ(store::file_statistics(p1), 0);
  EXPECT_EQ(store::file_block(p1)->record_count, 0u);

  // Closing the file with a reservation held removes it too.
  ASSERT_EQ(store::lock_record(p1, key10("NEWER")), 0);
  ASSERT_EQ(store::close_file(p1), 0);
  EXPECT_FALSE(present_behind_the_layer(key10("NEWER")));
}

TEST_F(NetworkRecordFileTest, WrittenNewKeySurvivesTheUnlock) {
  int p1 = open("P1.DAT");
  ASSERT_EQ(store::lock_record(p1, key10("NEW")), 0);
  auto rec = make_record(300, key10("NEW"), "the real one");
  ASSERT_EQ(store::write_record(p1, key10("NEW"), rec), 0);
  EXPECT_FALSE(store::file_block(p1)->placeholder);
  ASSERT_EQ(store::unlock_record(p1, key10("NEW")), 0);
  std::vector<std::uint8_t> got(300);
  ASSERT_EQ(store::read_record(p1, key10("NEW"), got), 0);
  EXPECT_EQ(got, rec);

  // A locked existing record: no placeholder, and it stays after the unlock.
  ASSERT_EQ(store::lock_record(p1, key10("NEW")), 0);
  EXPECT_TRUE(store::file_block(p1)->locked);
  EXPECT_FALSE(store::file_block(p1)->placeholder);
  ASSERT_EQ(store::read_record(p1, key10("NEW"), got), 0);
  ASSERT_EQ(store::unlock_record(p1, key10("NEW")), 0);
  EXPECT_TRUE(present_behind_the_layer(key10("NEW")));
}

TEST_F(NetworkRecordFileTest, CloseFailureIsShownAndAwaitsAKey) {
  struct Recorder : store::StoreScreen {
    std::vector<std::string> lines;
    int keys = 0;
    void clear_rows(int, int) override {}
    void write_at(int row, int col, std::string_view text, store::StoreTextStyle style) override {
      lines.push_back(std::to_string(row) + "," + std::to_string(col) + "," +
                      (style == store::StoreTextStyle::attribute_15 ? "15" : "msg") + ":" + std::string(text));
    }
    std::uint16_t wait_key() override {
      ++keys;
      return 'a';
    }
  } screen;
  store::set_store_screen(&screen);
  open("P1.DAT");
  // The parameter record vanishes while the file is open: its count cannot be lowered.
  ASSERT_EQ(store::delete_record(3, store::catalogue::file_parameter_key("P1.DAT")), 0);
  EXPECT_EQ(store::close_all_files(), store::kNoParameterRecord);
  EXPECT_EQ(screen.lines, (std::vector<std::string>{"20,2,15:BTRIEVE ERROR: 12"}));
  EXPECT_EQ(screen.keys, 1);
  for (int n = store::kFirstFileNumber; n <= store::kLastFileNumber; ++n) EXPECT_EQ(store::file_block(n), nullptr);
}

}  // namespace

// The record a lock read is handed to the read of the same key that follows, so the read must
// answer exactly what a read of the file would: the stored bytes, 22 for a short buffer, the place
// for sequential reading, and nothing stale once anything else has used the file.
TEST_F(NetworkRecordFileTest, AReadAfterTheLockAnswersWhatTheFileHolds) {
  int p1 = open("P1.DAT");
  write_all(p1, {"A", "B", "C"});
  std::vector<std::uint8_t> stored(300), got(300);
  ASSERT_EQ(store::read_record(p1, key10("B"), stored), 0);
  // Reading under way from the start, so that the place is what the read by key leaves.
  ASSERT_EQ(store::start_read(p1, 0, key10("A")), 0);
  ASSERT_EQ(store::read_forward(p1, 0, got), 0);
  ASSERT_EQ(key_of(got), "A");

  ASSERT_EQ(store::lock_record(p1, key10("B")), 0);
  ASSERT_EQ(store::read_record(p1, key10("B"), got), 0);
  EXPECT_EQ(got, stored);
  std::vector<std::uint8_t> short_buffer(20);
  EXPECT_EQ(store::read_record(p1, key10("B"), short_buffer), recmgr::kDataBufferTooShort);
  EXPECT_TRUE(std::equal(short_buffer.begin(), short_buffer.end(), stored.begin()));
  // Sequential reading goes on after the record read.
  ASSERT_EQ(store::read_forward(p1, 0, got), 0);
  EXPECT_EQ(key_of(got), "C");
  // Another key read in between, then the locked one again: the locked record, not the other.
  ASSERT_EQ(store::read_record(p1, key10("A"), got), 0);
  ASSERT_EQ(store::read_record(p1, key10("B"), got), 0);
  EXPECT_EQ(got, stored);
  // This user's own change is what the next read answers.
  auto changed = make_record(300, key10("B"), "changed under the lock");
  ASSERT_EQ(store::write_record(p1, key10("B"), changed), 0);
  ASSERT_EQ(store::read_record(p1, key10("B"), got), 0);
  EXPECT_EQ(got, changed);
  ASSERT_EQ(store::unlock_record(p1, key10("B")), 0);

  // Locked again after the lock was let go: the record as it is now.
  ASSERT_EQ(store::lock_record(p1, key10("B")), 0);
  ASSERT_EQ(store::read_record(p1, key10("B"), got), 0);
  EXPECT_EQ(got, changed);
  ASSERT_EQ(store::unlock_record(p1, key10("B")), 0);
}
