// Key order: the collating sequence against plain byte order, descending and multi-segment keys,
// unique keys that collate alike, and duplicates in the order they were inserted.
#include <string>
#include <vector>

#include "platform/bytes/text.h"
#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;
using recmgr::kGetEqual;
using recmgr::kGetFirst;
using recmgr::kGetLast;
using recmgr::kGetNext;
using recmgr::kGetPrevious;

// The values of a key as Get First / Get Next (or Get Last / Get Previous) meet them.
std::vector<std::string> walk(File& f, std::int16_t key_number, std::size_t offset, std::size_t length,
                              bool backwards = false) {
  std::vector<std::string> seen;
  std::int16_t st = f.get(backwards ? kGetLast : kGetFirst, key_number);
  while (st == recmgr::kOk) {
    seen.push_back(f.rec_text(offset, length));
    st = f.get(backwards ? kGetPrevious : kGetNext, key_number);
  }
  EXPECT_EQ(st, recmgr::kEndOfFile);
  return seen;
}

using bytes::padded;

class KeyOrderTest : public RecmgrTest {};

TEST_P(KeyOrderTest, CollatingSequenceFoldsLettersWhilePlainOrderComparesBytes) {
  struct Case {
    std::uint16_t flags;
    std::vector<std::string> order;
  } cases[] = {
      {recmgr::kKeyAltCollating, {"Alpha", "alpha2", "b", "BETA", "beta3", "zeta"}},
      {0, {"Alpha", "BETA", "alpha2", "b", "beta3", "zeta"}},
  };
  for (const auto& c : cases) {
    const std::string p = path(c.flags ? "alt.dat" : "plain.dat");
    ASSERT_EQ(create(p, spec_form(20, {{{1, 8, c.flags}}}, 0, c.flags != 0)), 0);
    File f;
    ASSERT_EQ(f.open(p), 0);
    for (const char* v : {"beta3", "zeta", "Alpha", "BETA", "b", "alpha2"}) {
      ASSERT_EQ(f.insert(record(20, {{0, padded(v, 8)}})), 0) << v;
    }
    std::vector<std::string> expected;
    for (const auto& v : c.order) expected.push_back(padded(v, 8));
    EXPECT_EQ(walk(f, 0, 0, 8), expected) << c.flags;
    std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(walk(f, 0, 0, 8, true), reversed) << c.flags;

    // A lookup collates the key it is given the same way, and hands back the stored key.
    EXPECT_EQ(f.get(kGetEqual, 0, padded("ALPHA2", 8)), c.flags ? recmgr::kOk : recmgr::kKeyNotFound);
    if (c.flags) {
      EXPECT_EQ(f.key_text(8), padded("alpha2", 8));
    }
    // Under the sequence "zeta" and "ZETA" are one value of a unique key.
    EXPECT_EQ(f.insert(record(20, {{0, padded("ZETA", 8)}})), c.flags ? recmgr::kDuplicateKey : recmgr::kOk);
  }
}

TEST_P(KeyOrderTest, SegmentsCombineAndDescendingSegmentsReverse) {
  // Key 0: a 2-byte prefix ascending, then a 4-digit number descending. Key 1: the number alone,
  // ascending, allowing duplicates.
  const std::string p = path("seg.dat");
  ASSERT_EQ(create(p, spec_form(16, {{{1, 2}, {3, 4, recmgr::kKeyDescending}},
                                     {{3, 4, recmgr::kKeyDuplicates}}},
                                0, false)),
            0);
  File f;
  ASSERT_EQ(f.open(p), 0);
  for (const char* v : {"010003", "020001", "010010", "010005", "020009"}) {
    ASSERT_EQ(f.insert(record(16, {{0, v}})), 0) << v;
  }
  EXPECT_EQ(walk(f, 0, 0, 6), (std::vector<std::string>{"010010", "010005", "010003", "020009", "020001"}));
  EXPECT_EQ(walk(f, 1, 0, 6), (std::vector<std::string>{"020001", "010003", "010005", "020009", "010010"}));

  // Lookups take the key in its stored form, segments end to end.
  ASSERT_EQ(f.get(kGetEqual, 0, "010005"), 0);
  EXPECT_EQ(f.key_text(6), "010005");
  // Greater or Equal on a missing value lands on the next in key order: within prefix 01 the
  // numbers run downwards, so after 0007 comes 0005.
  ASSERT_EQ(f.get(recmgr::kGetGreaterOrEqual, 0, "010007"), 0);
  EXPECT_EQ(f.rec_text(0, 6), "010005");
  ASSERT_EQ(f.get(recmgr::kGetLessOrEqual, 0, "010007"), 0);
  EXPECT_EQ(f.rec_text(0, 6), "010010");
  ASSERT_EQ(f.get(recmgr::kGetGreater, 0, "010003"), 0);
  EXPECT_EQ(f.rec_text(0, 6), "020009");
  ASSERT_EQ(f.get(recmgr::kGetLess, 0, "020009"), 0);
  EXPECT_EQ(f.rec_text(0, 6), "010003");
  EXPECT_EQ(f.get(recmgr::kGetGreater, 0, "020001"), recmgr::kEndOfFile);
  EXPECT_EQ(f.get(recmgr::kGetLess, 0, "010010"), recmgr::kEndOfFile);
}

TEST_P(KeyOrderTest, DuplicatesKeepTheOrderOfInsertion) {
  // Key 0: a unique 4-byte number. Key 1: an 8-byte city, duplicates allowed, modifiable.
  const std::string p = path("dup.dat");
  ASSERT_EQ(create(p, spec_form(24, {{{1, 4}},
                                     {{5, 8, recmgr::kKeyDuplicates | recmgr::kKeyModifiable | recmgr::kKeyAltCollating}}})),
            0);
  File f;
  ASSERT_EQ(f.open(p), 0);
  struct Row {
    const char* number;
    const char* city;
  } rows[] = {{"0009", "Oslo"}, {"0001", "Bergen"}, {"0005", "oslo"}, {"0003", "Bergen"}, {"0002", "OSLO"}};
  for (const auto& r : rows) ASSERT_EQ(f.insert(record(24, {{0, r.number}, {4, padded(r.city, 8)}}), 1), 0);

  EXPECT_EQ(walk(f, 1, 0, 4), (std::vector<std::string>{"0001", "0003", "0009", "0005", "0002"}));
  EXPECT_EQ(walk(f, 1, 0, 4, true), (std::vector<std::string>{"0002", "0005", "0009", "0003", "0001"}));
  // Get Equal finds the first of a run, Less or Equal its last.
  ASSERT_EQ(f.get(kGetEqual, 1, padded("OSLO", 8)), 0);
  EXPECT_EQ(f.rec_text(0, 4), "0009");
  ASSERT_EQ(f.get(recmgr::kGetLessOrEqual, 1, padded("Oslo", 8)), 0);
  EXPECT_EQ(f.rec_text(0, 4), "0002");

  // A record that moves into a run joins its end; one that leaves a run leaves the rest in order.
  ASSERT_EQ(f.get(kGetEqual, 0, "0001"), 0);
  ASSERT_EQ(f.update(record(24, {{0, "0001"}, {4, padded("Oslo", 8)}})), 0);
  ASSERT_EQ(f.get(kGetEqual, 0, "0005"), 0);
  ASSERT_EQ(f.erase(), 0);
  ASSERT_EQ(f.insert(record(24, {{0, "0004"}, {4, padded("Oslo", 8)}}), 1), 0);
  EXPECT_EQ(walk(f, 1, 0, 4), (std::vector<std::string>{"0003", "0009", "0002", "0001", "0004"}));

  // Stat counts distinct values of each key.
  Buffer stat;
  ASSERT_EQ(f.stat(stat), 0);
  EXPECT_EQ(bytes::get_u32(stat, recmgr::spec_rec::record_count.offset), 5u);
  const std::size_t key1 = recmgr::spec_rec::kSize + recmgr::segment_rec::kSize;
  EXPECT_EQ(bytes::get_u32(stat, recmgr::spec_rec::kSize + recmgr::segment_rec::distinct_values.offset), 5u);
  EXPECT_EQ(bytes::get_u32(stat, key1 + recmgr::segment_rec::distinct_values.offset), 2u);
}

TEST_P(KeyOrderTest, NullKeysLeaveBlankRecordsOutOfTheirIndex) {
  // Key 1 is a null key whose null value is a blank: records with a blank code are not on it.
  const std::string p = path("null.dat");
  ASSERT_EQ(create(p, spec_form(12, {{{1, 4}}, {{5, 4, recmgr::kKeyNull | recmgr::kKeyDuplicates, ' '}}}, 0, false)), 0);
  File f;
  ASSERT_EQ(f.open(p), 0);
  ASSERT_EQ(f.insert(record(12, {{0, "0001"}, {4, "B   "}})), 0);
  ASSERT_EQ(f.insert(record(12, {{0, "0002"}, {4, "    "}})), 0);
  ASSERT_EQ(f.insert(record(12, {{0, "0003"}, {4, "A   "}})), 0);
  EXPECT_EQ(walk(f, 1, 0, 4), (std::vector<std::string>{"0003", "0001"}));
  EXPECT_EQ(walk(f, 0, 0, 4), (std::vector<std::string>{"0001", "0002", "0003"}));
}

INSTANTIATE_ON_EACH_ENGINE(KeyOrderTest);

}  // namespace
