// The demo installation that mkinstall builds (200 invented contacts), built once per test program,
// with a headless screen over it and the contact file and dictionary of database DEMO open.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "reports/selection/lookup_dialog.h"
#include "reports/selection/test_codes.h"
#include "screen/output/dictionary.h"
#include "screen/output/messages.h"
#include "store/record_file.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tests/tools/mkinstall/installation_fixture.h"

namespace selection_test {

// Key numbers go into LookupCriterion::key_number through criterion(); all_contacts() reads along
// key 0, which gives its record-number order.
inline constexpr int kRecordNumberKey = 0;
inline constexpr int kCompanyKey = 1;
inline constexpr int kPostalCodeKey = 2;
inline constexpr int kLastNameKey = 3;
// Each pair is a position and then a width, so the record number is 10 characters starting at 2.
inline constexpr bytes::Field kLastName{215, 20};
inline constexpr bytes::Field kCity{132, 20};
inline constexpr bytes::Field kRecordNumber{2, 10};
inline constexpr std::size_t kContactBuffer = 5290;

// The installation directory is shared by the tests of a suite, so what one test writes to its
// files is still there for the next. The open files, screen, dictionary and lookup context are set
// up anew for each test.
class DemoDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new mkinstall::testing::TempDir;
    // An empty string means the build succeeded; any other text is the problem and shows up in the
    // failed assertion.
    const std::string problem = mkinstall::build_installation(mkinstall::testing::demo_options(dir_->path() / "inst", false));
    ASSERT_EQ(problem, "");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    // Comes first because the message, contact and dictionary file names below are relative to the
    // installation.
    in_ = std::make_unique<mkinstall::testing::InDir>(dir_->path() / "inst");
    ASSERT_EQ(store::init_file_table(), 0);
    kit_ = std::make_unique<screen_test::ScreenTestKit>();
    screen::set_message_file("MESSAGES.SYS");
    ASSERT_EQ(store::open_file(p1_, "DEMO\\P1.DAT", recmgr::kOpenNormal), 0);
    int ddb = 0;
    ASSERT_EQ(store::open_file(ddb, "DEMO\\DDB.SYS", recmgr::kOpenReadOnly), 0);
    ASSERT_EQ(screen::read_dictionary(ddb, screen::dictionary_rec::kContactKey, dictionary_), 0);
    // Only the contact file stays open, since the dictionary is now in memory.
    ASSERT_EQ(store::close_file(ddb), 0);
    context_.file_number = p1_;
    // The context points at the fixture's own member, so it must not outlive the fixture.
    context_.dictionary = &dictionary_;
    context_.keys = reports::lookup_keys(dictionary_);
    context_.dictionary_file = "DEMO\\DDB.SYS";
    context_.code_file = "DEMO\\P3.DAT";
  }
  // Files are closed while the installation is still entered, the reverse of the order in SetUp.
  void TearDown() override {
    store::close_all_files().ignore();
    kit_.reset();
    in_.reset();
  }

  // Every contact in record-number order, read straight through: the reference the scans are
  // checked against.
  std::vector<std::vector<std::uint8_t>> all_contacts() {
    std::vector<std::vector<std::uint8_t>> out;
    const std::int16_t start = store::start_read(p1_, 0, "");
    // Status 4 is accepted like 0. The check is an EXPECT because ASSERT macros cannot be used in
    // a function that returns a value.
    EXPECT_TRUE(start == 0 || start == 4) << start;
    std::vector<std::uint8_t> rec(kContactBuffer, 0);
    while (store::read_forward(p1_, 0, rec) == 0) out.push_back(rec);
    return out;
  }

  static std::string upper(std::string_view s) { return bytes::upper(s); }

  // Walks a browse to its end, answering the record numbers found in order.
  std::vector<std::string> browse_all(reports::LookupCriterion c, bool forward = true) {
    std::vector<std::string> found;
    std::vector<std::uint8_t> rec(kContactBuffer, 0);
    // The bound ends a browse that never stops finding; at 1000 steps the list is returned as it
    // stands, without a failure.
    for (int guard = 0; guard < 1000; ++guard) {
      // Message 122 at the end reads past the script, which answers Esc.
      const reports::LookupResult r = reports::browse_step(context_, c, forward, rec);
      if (r != reports::LookupResult::found) break;
      found.emplace_back(bytes::text(rec, kRecordNumber));
    }
    return found;
  }

  static reports::LookupCriterion criterion(int key_number, reports::Test test, std::string_view value,
                                            std::size_t key_width) {
    reports::LookupCriterion c;
    c.key_number = key_number;
    // The test must have a key number, as Test::ge has 5, because the optional is dereferenced
    // unchecked.
    c.key_test = *reports::key_test_number(test);
    c.value = std::string(value);
    // Runs last, once the key, test and value it works from are filled in.
    reports::prepare_start_key(c, key_width);
    return c;
  }

  static inline mkinstall::testing::TempDir* dir_ = nullptr;
  std::unique_ptr<mkinstall::testing::InDir> in_;
  std::unique_ptr<screen_test::ScreenTestKit> kit_;
  int p1_ = 0;
  screen::Dictionary dictionary_;
  reports::LookupContext context_;
};

}  // namespace selection_test
