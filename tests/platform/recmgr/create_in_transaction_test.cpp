// Create inside a bulk transaction: the file is made at once and for good on either engine; the
// records written into it inside the transaction go with the transaction.
#include <string>
#include <vector>

#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;

Buffer rec(std::string_view number) { return record(12, {{0, number}}); }

class CreateInTransactionTest : public RecmgrTest {
 protected:
  Buffer form() const { return spec_form(12, {{{1, 4}}}, 0, false); }
  std::int16_t count(const std::string& name) {
    File f;
    if (std::int16_t st = f.open(path(name)); st != 0) return static_cast<std::int16_t>(-st);
    std::int16_t n = 0;
    for (std::int16_t st = f.get(recmgr::kGetFirst, 0); st == 0; st = f.get(recmgr::kGetNext, 0)) ++n;
    return n;
  }
};

TEST_P(CreateInTransactionTest, TheFileStaysWhateverTheTransactionDoesAndItsRecordsGoWithIt) {
  ASSERT_EQ(create(path("OPEN.DAT"), form()), 0);
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "End" : "Abort");
    const std::string name = commit ? "KEPT.DAT" : "UNDONE.DAT";
    File open;
    ASSERT_EQ(open.open(path("OPEN.DAT")), 0);
    ASSERT_EQ(call_without_file(recmgr::kBeginTransaction), 0);
    ASSERT_EQ(open.insert(rec(commit ? "0002" : "0001")), 0);
    ASSERT_EQ(create(path(name), form()), 0);
    // A file open in this process is not replaced under its handle, transaction or not.
    EXPECT_EQ(create(path("OPEN.DAT"), form()), recmgr::kFileInUse);
    {
      File fresh;
      ASSERT_EQ(fresh.open(path(name)), 0);
      ASSERT_EQ(fresh.insert(rec("0009")), 0);
    }
    ASSERT_EQ(call_without_file(commit ? recmgr::kEndTransaction : recmgr::kAbortTransaction), 0);
    EXPECT_EQ(count(name), commit ? 1 : 0);
  }
  EXPECT_EQ(count("OPEN.DAT"), 1);  // the record of the aborted round is gone, the other kept
}

INSTANTIATE_ON_EACH_ENGINE(CreateInTransactionTest);

}  // namespace
