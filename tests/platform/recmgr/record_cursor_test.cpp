// The cursor and the records: positions, Get Direct on any key, reading across changes, Update of
// key values, fixed and variable lengths, Stat, and the answers for calls that cannot be served.
#include <string>
#include <vector>

#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;
using recmgr::kGetEqual;
using recmgr::kGetFirst;
using recmgr::kGetNext;
using recmgr::kGetPrevious;

// A 24-byte record: number (4, key 0, unique, not modifiable), name (8, key 1, unique, modifiable,
// collating), city (8, key 2, duplicates, modifiable), 4 bytes of body.
constexpr std::uint16_t kLength = 24;

Buffer person(std::string_view number, std::string_view name, std::string_view city, std::string_view body = "") {
  std::string n(name), c(city);
  n.resize(8, ' ');
  c.resize(8, ' ');
  return record(kLength, {{0, number}, {4, n}, {12, c}, {20, body}});
}

class RecordCursorTest : public RecmgrTest {
 protected:
  void SetUp() override {
    RecmgrTest::SetUp();
    file_ = path("people.dat");
    ASSERT_EQ(create(file_, spec_form(kLength, {{{1, 4}},
                                                {{5, 8, recmgr::kKeyModifiable | recmgr::kKeyAltCollating}},
                                                {{13, 8, recmgr::kKeyDuplicates | recmgr::kKeyModifiable}}})),
              0);
    ASSERT_EQ(f_.open(file_), 0);
    for (const auto& p : {person("0001", "Dahl", "Oslo"), person("0002", "Berg", "Bergen"),
                          person("0003", "Aas", "Oslo"), person("0004", "Coll", "Bergen")}) {
      ASSERT_EQ(f_.insert(p), 0);
    }
  }

  std::uint32_t position_of(std::string_view number) {
    EXPECT_EQ(f_.get(kGetEqual, 0, number), 0);
    std::uint32_t pos = 0;
    EXPECT_EQ(f_.position(pos), 0);
    return pos;
  }

  std::string file_;
  File f_;
};

TEST_P(RecordCursorTest, PositionsStayWithTheirRecordAndAreNeverReused) {
  const std::uint32_t p1 = position_of("0001"), p2 = position_of("0002"), p3 = position_of("0003"),
                      p4 = position_of("0004");
  EXPECT_NE(p1, 0u);
  EXPECT_TRUE(p1 != p2 && p2 != p3 && p3 != p4 && p1 != p3 && p1 != p4 && p2 != p4);

  // An update that changes the body and two keys keeps the position.
  ASSERT_EQ(f_.get(kGetEqual, 0, "0002"), 0);
  ASSERT_EQ(f_.update(person("0002", "Borg", "Oslo", "new")), 0);
  EXPECT_EQ(position_of("0002"), p2);
  ASSERT_EQ(f_.direct(p2, 0), 0);
  EXPECT_EQ(f_.rec_text(4, 4), "Borg");

  // A deleted record's position is answered as no record, and no later insert gets it again, not
  // even after the file is closed and opened again.
  ASSERT_EQ(f_.get(kGetEqual, 0, "0004"), 0);
  ASSERT_EQ(f_.erase(), 0);
  EXPECT_EQ(f_.direct(p4, 0), recmgr::kInvalidRecordAddress);
  ASSERT_EQ(f_.close(), 0);
  ASSERT_EQ(f_.open(file_), 0);
  ASSERT_EQ(f_.insert(person("0005", "Eng", "Molde")), 0);
  const std::uint32_t p5 = position_of("0005");
  EXPECT_GT(p5, p4);
  EXPECT_EQ(f_.direct(0, 0), recmgr::kInvalidRecordAddress);
}

TEST_P(RecordCursorTest, GetDirectTakesUpAnyKeyWhereTheRecordStands) {
  // Read on key 1 (names: Aas, Berg, Coll, Dahl) and remember Berg's position.
  ASSERT_EQ(f_.get(kGetEqual, 1, "Berg    "), 0);
  std::uint32_t berg = 0;
  ASSERT_EQ(f_.position(berg), 0);
  // Wander off on key 0 meanwhile.
  ASSERT_EQ(f_.get(kGetFirst, 0), 0);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  // Get Next on a key other than the one in use is refused.
  EXPECT_EQ(f_.get(kGetNext, 1), recmgr::kDifferentKeyNumber);

  // Get Direct on key 2 (cities, duplicates: Bergen 0002, 0004; Oslo 0001, 0003) continues there.
  ASSERT_EQ(f_.direct(berg, 2), 0);
  EXPECT_EQ(f_.rec_text(0, 4), "0002");
  EXPECT_EQ(f_.key_text(8), "Bergen  ");
  ASSERT_EQ(f_.get(kGetNext, 2), 0);
  EXPECT_EQ(f_.rec_text(0, 4), "0004");
  ASSERT_EQ(f_.get(kGetNext, 2), 0);
  EXPECT_EQ(f_.rec_text(0, 4), "0001");
  // And on key 1 from the same position.
  ASSERT_EQ(f_.direct(berg, 1), 0);
  ASSERT_EQ(f_.get(kGetPrevious, 1), 0);
  EXPECT_EQ(f_.rec_text(4, 8), "Aas     ");
  EXPECT_EQ(f_.get(kGetPrevious, 1), recmgr::kEndOfFile);

  // Bad calls: a key number the file lacks, a buffer without room for the position.
  EXPECT_EQ(f_.direct(berg, 3), recmgr::kInvalidKeyNumber);
  EXPECT_EQ(f_.direct(berg, 0, false, 3), recmgr::kDataBufferTooShort);
}

TEST_P(RecordCursorTest, ReadingGoesOnAcrossDeletes) {
  // Our own delete: the cursor stays where the record was.
  ASSERT_EQ(f_.get(kGetEqual, 0, "0002"), 0);
  ASSERT_EQ(f_.erase(), 0);
  std::uint32_t none = 0;
  EXPECT_EQ(f_.position(none), recmgr::kInvalidPositioning);
  EXPECT_EQ(f_.update(person("0002", "Berg", "Bergen")), recmgr::kInvalidPositioning);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(f_.rec_text(0, 4), "0003");
  ASSERT_EQ(f_.get(kGetEqual, 0, "0003"), 0);
  ASSERT_EQ(f_.erase(), 0);
  ASSERT_EQ(f_.get(kGetPrevious, 0), 0);
  EXPECT_EQ(f_.rec_text(0, 4), "0001");

  // Another handle deletes the record after ours: Get Next skips to the one after it.
  File other;
  ASSERT_EQ(other.open(file_), 0);
  ASSERT_EQ(other.insert(person("0006", "Fisk", "Oslo")), 0);
  ASSERT_EQ(other.get(kGetEqual, 0, "0004"), 0);
  ASSERT_EQ(other.erase(), 0);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(f_.rec_text(0, 4), "0006");
  EXPECT_EQ(f_.get(kGetNext, 0), recmgr::kEndOfFile);
}

// On a key with duplicates, Get Position's long answer gives each entry's place, growing along a
// run in insertion order; a walk standing on a run's record that another handle deletes goes on
// with the rest of the run.
TEST_P(RecordCursorTest, PlacesAmongDuplicatesOrderARunAndOutliveADelete) {
  for (const auto& p : {person("0005", "Eik", "Oslo"), person("0006", "Fisk", "Oslo")}) ASSERT_EQ(f_.insert(p), 0);
  File other;
  ASSERT_EQ(other.open(file_), 0);
  std::vector<std::string> run;
  std::vector<std::int64_t> places;
  std::uint32_t at = 0;
  std::int64_t place = 0;
  std::uint16_t len = 0;
  for (std::int16_t st = f_.get(kGetEqual, 2, "Oslo    "); st == 0 && f_.rec_text(12, 8) == "Oslo    ";
       st = f_.get(kGetNext, 2)) {
    ASSERT_EQ(f_.position_and_place(at, place, len), 0);
    EXPECT_EQ(len, recmgr::kPositionWithPlaceSize);
    run.push_back(f_.rec_text(0, 4));
    places.push_back(place);
  }
  EXPECT_EQ(run, (std::vector<std::string>{"0001", "0003", "0005", "0006"}));
  ASSERT_EQ(places.size(), 4u);
  EXPECT_TRUE(places[0] < places[1] && places[1] < places[2] && places[2] < places[3]);

  // Get Direct takes up the entry's place; a unique key's place is 0; the short answer is 4 bytes.
  ASSERT_EQ(f_.direct(position_of("0005"), 2), 0);
  ASSERT_EQ(f_.position_and_place(at, place, len), 0);
  EXPECT_EQ(place, places[2]);
  ASSERT_EQ(f_.get(kGetEqual, 0, "0005"), 0);
  ASSERT_EQ(f_.position_and_place(at, place, len), 0);
  EXPECT_EQ(len, recmgr::kPositionWithPlaceSize);
  EXPECT_EQ(place, 0);
  EXPECT_EQ(f_.position(at), 0);

  // Standing on the second of the run, deleted by the other handle: the third and fourth follow,
  // then the next city; backwards from the third, deleted likewise: the first, then the city before.
  ASSERT_EQ(f_.direct(position_of("0003"), 2), 0);
  ASSERT_EQ(other.get(kGetEqual, 0, "0003"), 0);
  ASSERT_EQ(other.erase(), 0);
  ASSERT_EQ(f_.get(kGetNext, 2), 0);
  EXPECT_EQ(f_.rec_text(0, 4), "0005");
  ASSERT_EQ(other.get(kGetEqual, 0, "0005"), 0);
  ASSERT_EQ(other.erase(), 0);
  ASSERT_EQ(f_.get(kGetPrevious, 2), 0);
  EXPECT_EQ(f_.rec_text(0, 4), "0001");
  ASSERT_EQ(f_.get(kGetPrevious, 2), 0);
  EXPECT_EQ(f_.rec_text(12, 6), "Bergen");
}

TEST_P(RecordCursorTest, UpdateMovesChangedKeysOrRefusesTheChangeWhole) {
  // A modifiable key moves the record on that key; the cursor follows it.
  ASSERT_EQ(f_.get(kGetEqual, 1, "Aas     "), 0);
  ASSERT_EQ(f_.update(person("0003", "Eide", "Oslo")), 0);
  ASSERT_EQ(f_.get(kGetPrevious, 1), 0);
  EXPECT_EQ(f_.rec_text(4, 8), "Dahl    ");
  EXPECT_EQ(f_.get(kGetEqual, 1, "Aas     "), recmgr::kKeyNotFound);

  // Refused updates change nothing: a key without the modifiable flag, a value another record
  // holds on a unique key, a length the file does not have.
  struct Case {
    Buffer rec;
    std::int16_t status;
  } cases[] = {
      {person("0009", "Dahl", "Oslo", "xx"), recmgr::kKeyNotModifiable},
      {person("0001", "BERG", "Oslo", "xx"), recmgr::kDuplicateKey},
      {Buffer(kLength - 1, 'x'), recmgr::kDataBufferTooShort},
  };
  for (auto& c : cases) {
    ASSERT_EQ(f_.get(kGetEqual, 0, "0001"), 0);
    EXPECT_EQ(f_.update(c.rec), c.status);
    ASSERT_EQ(f_.get(kGetEqual, 0, "0001"), 0);
    EXPECT_EQ(f_.rec(), person("0001", "Dahl", "Oslo"));
  }
  // A change of letter case keeps a collated key's place, and the stored bytes change.
  ASSERT_EQ(f_.update(person("0001", "DAHL", "Oslo")), 0);
  ASSERT_EQ(f_.get(kGetEqual, 1, "dahl    "), 0);
  EXPECT_EQ(f_.rec_text(4, 8), "DAHL    ");
}

TEST_P(RecordCursorTest, FixedLengthFilesTakeExactlyTheirLength) {
  EXPECT_EQ(f_.insert(Buffer(kLength - 1, '7')), recmgr::kDataBufferTooShort);
  EXPECT_EQ(f_.insert(Buffer(kLength + 1, '7')), recmgr::kDataBufferTooShort);
  // A read into a short buffer gives what fits and says so.
  ASSERT_EQ(f_.get(kGetEqual, 0, "0001", 6), recmgr::kDataBufferTooShort);
  const Buffer whole = person("0001", "Dahl", "Oslo");
  EXPECT_EQ(f_.rec(), Buffer(whole.begin(), whole.begin() + 6));
  // Key only: the key comes back, no record, and the cursor is set for Get Next.
  ASSERT_EQ(f_.get(recmgr::kGetEqualKeyOnly, 0, "0002"), 0);
  EXPECT_TRUE(f_.rec().empty());
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(f_.rec_text(0, 4), "0003");
}

TEST_P(RecordCursorTest, VariableLengthRecordsComeBackAsTheyWentIn) {
  const std::string p = path("var.dat");
  // A fixed part of 8 bytes holding the key; the rest may be any length.
  ASSERT_EQ(create(p, spec_form(8, {{{1, 4}}}, recmgr::kVariableLengthFile, false)), 0);
  File v;
  ASSERT_EQ(v.open(p), 0);
  std::vector<Buffer> recs;
  for (std::size_t n : {8u, 9u, 300u, 4000u, 20000u}) {
    Buffer r(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = static_cast<std::uint8_t>(i * 7 + n);
    const std::string number = std::to_string(1000 + recs.size());
    std::copy(number.begin(), number.end(), r.begin());
    ASSERT_EQ(v.insert(r), 0) << n;
    recs.push_back(r);
  }
  EXPECT_EQ(v.insert(Buffer(7, '9')), recmgr::kDataBufferTooShort);
  for (const Buffer& r : recs) {
    ASSERT_EQ(v.get(kGetEqual, 0, as_text(bytes::ConstBytes(r).first(4)), 30000), 0);
    EXPECT_EQ(v.rec(), r);
  }
  // Updates grow and shrink a record in place.
  for (std::size_t n : {12000u, 8u}) {
    ASSERT_EQ(v.get(kGetEqual, 0, "1002", 30000), 0);
    Buffer r(n, 'z');
    std::copy_n("1002", 4, r.begin());
    ASSERT_EQ(v.update(r), 0);
    ASSERT_EQ(v.get(kGetEqual, 0, "1002", 30000), 0);
    EXPECT_EQ(v.rec(), r);
  }
  // A read whose buffer is too short for this record gives its beginning.
  ASSERT_EQ(v.get(kGetEqual, 0, "1004", 100), recmgr::kDataBufferTooShort);
  EXPECT_EQ(v.rec(), Buffer(recs[4].begin(), recs[4].begin() + 100));
}

TEST_P(RecordCursorTest, StatDescribesTheFileAsCreatedWithItsCounts) {
  Buffer stat;
  ASSERT_EQ(f_.stat(stat), 0);
  using namespace recmgr;
  EXPECT_EQ(bytes::get_u16(stat, spec_rec::record_length.offset), kLength);
  EXPECT_EQ(bytes::get_u16(stat, spec_rec::page_size.offset), 1024);
  EXPECT_EQ(bytes::get_u16(stat, spec_rec::key_count.offset), 3);
  EXPECT_EQ(bytes::get_u32(stat, spec_rec::record_count.offset), 4u);
  // The segments follow, then the collating sequence the file was made with.
  const std::size_t k0 = spec_rec::kSize, k2 = spec_rec::kSize + 2 * segment_rec::kSize;
  EXPECT_EQ(bytes::get_u16(stat, k0 + segment_rec::position.offset), 1);
  EXPECT_EQ(k0 + segment_rec::length.offset, 18u);  // where the record file layer looks for it
  EXPECT_EQ(bytes::get_u16(stat, k0 + segment_rec::length.offset), 4);
  EXPECT_EQ(bytes::get_u16(stat, k2 + segment_rec::flags.offset), kKeyDuplicates | kKeyModifiable);
  EXPECT_EQ(bytes::get_u32(stat, k2 + segment_rec::distinct_values.offset), 2u);
  const std::size_t alt = spec_rec::kSize + 3 * segment_rec::kSize;
  ASSERT_EQ(stat.size(), alt + alt_rec::kSize);
  EXPECT_EQ(stat[alt], alt_rec::kSignature);
  EXPECT_EQ(stat[alt + alt_rec::map.offset + 'q'], 'Q');

  ASSERT_EQ(f_.get(kGetEqual, 0, "0003"), 0);
  ASSERT_EQ(f_.erase(), 0);
  ASSERT_EQ(f_.stat(stat), 0);
  EXPECT_EQ(bytes::get_u32(stat, spec_rec::record_count.offset), 3u);
  // A buffer too short for the whole form gets its beginning.
  ASSERT_EQ(f_.stat(stat, 10), kDataBufferTooShort);
  EXPECT_EQ(bytes::get_u32(stat, spec_rec::record_count.offset), 3u);
}

TEST_P(RecordCursorTest, CallsThatCannotBeServedAnswerAndChangeNothing) {
  File fresh;
  ASSERT_EQ(fresh.open(file_), 0);
  struct Case {
    const char* what;
    std::int16_t status;
    std::int16_t expected;
  } cases[] = {
      {"next before any read", fresh.get(kGetNext, 0), recmgr::kInvalidPositioning},
      {"update before any read", fresh.update(person("0001", "Dahl", "Oslo")), recmgr::kInvalidPositioning},
      {"delete before any read", fresh.erase(), recmgr::kInvalidPositioning},
      {"missing key", fresh.get(kGetEqual, 0, "0099"), recmgr::kKeyNotFound},
      {"key number out of range", fresh.get(kGetFirst, 7), recmgr::kInvalidKeyNumber},
      {"negative key number", fresh.get(kGetFirst, -3), recmgr::kInvalidKeyNumber},
      {"duplicate insert", fresh.insert(person("0001", "Zed", "Oslo")), recmgr::kDuplicateKey},
      {"unknown operation", fresh.get(99, 0), recmgr::kInvalidOperation},
      {"waiting lock", fresh.get(kGetEqual + 100, 0, "0001"), recmgr::kInvalidOperation},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;

  // A block that was never opened, or was closed, or was scribbled on.
  File never;
  EXPECT_EQ(never.get(kGetFirst, 0), recmgr::kFileNotOpen);
  ASSERT_EQ(fresh.close(), 0);
  EXPECT_EQ(fresh.get(kGetFirst, 0), recmgr::kFileNotOpen);
  f_.block()[9] ^= 0x55;
  EXPECT_EQ(f_.get(kGetFirst, 0), recmgr::kFileNotOpen);
  f_.block()[9] ^= 0x55;
  EXPECT_EQ(f_.get(kGetFirst, 0), 0);

  // Nothing above changed the file.
  std::vector<std::string> numbers;
  for (std::int16_t st = f_.get(kGetFirst, 0); st == 0; st = f_.get(kGetNext, 0)) numbers.push_back(f_.rec_text(0, 4));
  EXPECT_EQ(numbers, (std::vector<std::string>{"0001", "0002", "0003", "0004"}));
}

TEST_P(RecordCursorTest, ReadOnlyHandlesReadButDoNotWrite) {
  File ro;
  ASSERT_EQ(ro.open(file_, recmgr::kOpenReadOnly), 0);
  ASSERT_EQ(ro.get(kGetEqual, 0, "0001"), 0);
  EXPECT_EQ(ro.update(person("0001", "Dahl", "Oslo", "w")), recmgr::kAccessDenied);
  EXPECT_EQ(ro.erase(), recmgr::kAccessDenied);
  EXPECT_EQ(ro.insert(person("0007", "Gran", "Oslo")), recmgr::kAccessDenied);
  ASSERT_EQ(f_.get(kGetEqual, 0, "0007"), recmgr::kKeyNotFound);
}

INSTANTIATE_ON_EACH_ENGINE(RecordCursorTest);

}  // namespace
