// The selection block record and its evaluation over a contact and its activity.
#include "reports/selection/selection_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "reports/selection/selection_block.h"
#include "selection_test_records.h"

namespace {

using reports::Criterion;
using reports::PreparedSelection;
using reports::SelectionBlock;
using selection_test::activity_record;
using selection_test::contact_record;

// Leaves the criterion's source at its default; tests that look at sources call
// derive_contact_sources() on the block afterwards. The text ends up blank-padded to the 24 bytes
// of the value.
Criterion text_criterion(int field, std::string_view test, std::string_view value) {
  Criterion c;
  c.field = field;
  c.test = std::string(test);
  c.set_value_text(value);
  return c;
}

// The number is kept as an eight-byte double at the start of the same 24-byte value that text
// uses, so the field's type decides how the bytes are read.
Criterion number_criterion(int field, std::string_view test, double value) {
  Criterion c;
  c.field = field;
  c.test = std::string(test);
  c.set_value_number(value);
  return c;
}

// Thursday 24 December 2026.
constexpr screen::Date kToday{2026, 12, 24};

// Each check goes from a block to a PreparedSelection and then over raw record bytes. The day of
// the run is fixed at kToday, so date patterns give the same result whenever the tests run.
class SelectionBlockTest : public ::testing::Test {
 protected:
  // Passes no question callback. A test that has to answer for a blank date calls
  // prepare_selection() itself.
  PreparedSelection prepare(const SelectionBlock& block) {
    auto result = reports::prepare_selection(block, &dictionary_, nullptr, kToday, nullptr);
    EXPECT_TRUE(std::holds_alternative<PreparedSelection>(result));
    // An ASSERT cannot be used in a function that returns a value, so a compile error is recorded
    // by the EXPECT above and a default PreparedSelection goes back to the caller.
    if (auto* p = std::get_if<PreparedSelection>(&result)) return *p;
    return {};
  }
  // Prepares the block again on each call, so a test may change a criterion between two checks.
  // Without an activity argument the evaluation gets an empty activity record.
  bool passes(const SelectionBlock& block, const std::vector<std::uint8_t>& contact,
              const std::vector<std::uint8_t>& activity = {}) {
    return reports::evaluate_selection(prepare(block), {contact, {}, activity});
  }

  screen::Dictionary dictionary_ = selection_test::make_dictionary(selection_test::contact_fields());
};

TEST_F(SelectionBlockTest, ANewBlockIsBlankAndKeyedByTheTaskName) {
  SelectionBlock block;
  block.set_task_name("MAILING");
  const auto rec = block.record();
  ASSERT_EQ(rec.size(), 908u);
  EXPECT_EQ(bytes::get_u16(rec, 0), 908);
  // The task name is padded to ten characters before the "01", which makes a key of 12.
  EXPECT_EQ(bytes::raw_text(rec, reports::selection_rec::key), "MAILING   01");
  EXPECT_EQ(block.expression(), std::string(134, ' '));
  EXPECT_TRUE(block.defined().none());
  // Two length bytes, 12 of key and 134 of expression make 148. From there to the end a new block
  // holds zeros, not blanks, which is how an undefined criterion is told from a defined one.
  for (std::size_t i = 148; i < 908; ++i) EXPECT_EQ(rec[i], 0) << i;
}

// A criterion takes 28 bytes: field number 2, test 2, value 24. The 26 of them run from 148 to 148
// + 26 * 28 = 876, where one source byte per criterion follows.
TEST_F(SelectionBlockTest, CriteriaKeepTheirBytesAndSourcesFollowTheFieldNumber) {
  SelectionBlock block;
  block.set_criterion(0, text_criterion(22, "PM", "Sm"));
  block.set_criterion(1, text_criterion(13, "EQ", "CAL"));
  block.set_criterion(25, number_criterion(25, "GT", 1000.0));
  block.derive_contact_sources();
  const auto rec = block.record();
  EXPECT_EQ(bytes::get_i16(rec, 148), 22);
  EXPECT_EQ(bytes::raw_text(rec, {150, 2}), "PM");
  EXPECT_EQ(bytes::raw_text(rec, {152, 24}), "Sm                      ");
  // Criterion 25 starts at 148 + 700 = 848, and its value comes after the four bytes of field and
  // test, at 852.
  EXPECT_EQ(bytes::get_f64(rec, 148 + 25 * 28 + 4), 1000.0);
  EXPECT_EQ(rec[876], '1');
  // Field 13 is an activity field and gets '4', while 22 and 25 are contact fields and get '1'.
  EXPECT_EQ(rec[877], '4');
  EXPECT_EQ(rec[901], '1');
  // Criterion 2 was never set, so deriving the sources leaves its byte at zero.
  EXPECT_EQ(rec[878], 0);

  // F2 deletes and moves the following up; F4 inserts and loses the last.
  block.delete_criterion(0);
  EXPECT_EQ(block.criterion(0).field, 13);
  // The last criterion moves up as well, from 25 to 24, and leaves slot 25 undefined.
  EXPECT_EQ(block.criterion(24).field, 25);
  EXPECT_FALSE(block.criterion(25).defined());
  block.insert_criterion(0);
  EXPECT_FALSE(block.criterion(0).defined());
  EXPECT_EQ(block.criterion(1).field, 13);
  EXPECT_EQ(block.criterion(25).field, 25);
  // After the first insert field 25 is back in the last slot, so this second one pushes it out of
  // the block.
  block.insert_criterion(0);
  EXPECT_FALSE(block.criterion(25).defined());
  // An index outside 0 to 25 reads as an undefined criterion instead of touching bytes beyond the
  // table.
  EXPECT_FALSE(block.criterion(-1).defined());
  EXPECT_FALSE(block.criterion(26).defined());
}

TEST_F(SelectionBlockTest, AShortRecordReadsAsTheCriteriaItHolds) {
  SelectionBlock full;
  full.set_expression("A AND B");
  full.set_criterion(0, text_criterion(22, "PM", "Sm"));
  full.set_criterion(1, text_criterion(23, "EQ", "MA"));
  std::vector<std::uint8_t> bytes(full.record().begin(), full.record().begin() + 180);  // A, and B without its value
  // Criterion 1 starts at 148 + 28 = 176, so 180 bytes end exactly after its field and test. The
  // length word inside still says 908, so reading must go by the bytes really there.
  const SelectionBlock block = SelectionBlock::from_record(bytes);
  EXPECT_EQ(block.criterion(0).field, 22);
  EXPECT_EQ(block.criterion(1).field, 23);
  EXPECT_FALSE(block.criterion(1).value_text().starts_with("MA"));  // its value was cut off
  EXPECT_FALSE(block.criterion(2).defined());
  // A block read from a short record is written back at full length.
  EXPECT_EQ(bytes::get_u16(block.record(), 0), 908);
  EXPECT_EQ(SelectionBlock::from_record({}).expression(), std::string(134, ' '));
}

// Criterion A alone would reject this contact, since "Smith" is not "Nobody". With a blank
// expression the criteria are not consulted.
TEST_F(SelectionBlockTest, BlankExpressionSelectsEveryRecordWhateverTheCriteria) {
  SelectionBlock block;
  block.set_criterion(0, text_criterion(22, "EQ", "Nobody"));
  EXPECT_TRUE(passes(block, contact_record("Smith", "MA", "20261201", 10, 5)));
}

// The first two contacts pass through different sides of the OR, and each of the four after them
// fails in one place, so a wrong grouping or a skipped operand shows up.
TEST_F(SelectionBlockTest, FiveCriteriaWithAnOr) {
  SelectionBlock block;
  block.set_expression("A AND B AND (C OR D) AND E");
  block.set_criterion(0, text_criterion(22, "PM", "Sm"));
  block.set_criterion(1, text_criterion(24, "GE", "20261201"));
  block.set_criterion(2, number_criterion(25, "GT", 1000.0));
  block.set_criterion(3, number_criterion(26, "GE", 50));
  block.set_criterion(4, text_criterion(23, "SF", "a"));
  block.derive_contact_sources();
  EXPECT_TRUE(passes(block, contact_record("Smith", "MA", "20261215", 5000, 3)));
  // C fails with sales of 10, but D holds at its limit, 50 >= 50. SF ignores case: "a" is found in
  // "CA".
  EXPECT_TRUE(passes(block, contact_record("Smythe", "CA", "20261215", 10, 50)));
  EXPECT_FALSE(passes(block, contact_record("Smythe", "CA", "20261215", 10, 49)));  // neither C nor D
  EXPECT_FALSE(passes(block, contact_record("Smith", "MA", "20261130", 5000, 3)));   // B
  EXPECT_FALSE(passes(block, contact_record("Smith", "NY", "20261215", 5000, 3)));   // E
  EXPECT_FALSE(passes(block, contact_record("Jones", "MA", "20261215", 5000, 3)));   // A
}

TEST_F(SelectionBlockTest, CommentLinesAreSearchedAsOneJoinedText) {
  SelectionBlock block;
  block.set_expression("A");
  block.set_criterion(0, text_criterion(17, "SF", "follow up"));
  block.derive_contact_sources();
  const auto contact = contact_record("Smith", "MA", "", 0, 0);
  // A word split over two lines is found only where the joining blank does not divide it.
  EXPECT_TRUE(passes(block, contact, activity_record("20261201", {"Asked us to follow", "up in January"})));
  EXPECT_TRUE(passes(block, contact, activity_record("20261201", {"", "Will FOLLOW UP"})));
  // Joined with a blank the text reads "Asked us to fol low up", which contains neither "follow
  // up" nor "follow".
  EXPECT_FALSE(passes(block, contact, activity_record("20261201", {"Asked us to fol", "low up"})));
  block.set_criterion(0, text_criterion(17, "SF", "follow"));
  EXPECT_FALSE(passes(block, contact, activity_record("20261201", {"Asked us to fol", "low up"})));
  EXPECT_FALSE(passes(block, contact, {}));  // no activity: nothing to find
  // NF is the opposite of SF, so it holds where there is no activity to search.
  block.set_criterion(0, text_criterion(17, "NF", "follow"));
  EXPECT_TRUE(passes(block, contact, {}));
}

TEST_F(SelectionBlockTest, DatePatternsResolveForTheDayOfTheRun) {
  // "-7" days with the other parts "~": a week before the run, moved off a weekend backwards.
  EXPECT_EQ(reports::resolved_date_value("~~~~~~-7", kToday), "20261217");
  // 20 December less seven days is Sunday the 13th, which goes back two days to Friday the 11th.
  // In the case above, the 17th is a Thursday and stays.
  EXPECT_EQ(reports::resolved_date_value("~~~~~~-7", screen::Date{2026, 12, 20}), "20261211");  // Sun -> Fri
  EXPECT_EQ(reports::resolved_date_value("~~~~~~~~", kToday), "20261224");
  EXPECT_EQ(reports::resolved_date_value("????1224", kToday), "????1224");
  EXPECT_EQ(reports::resolved_date_value("????????", kToday), "????????");
  EXPECT_EQ(reports::resolved_date_value("20260101", kToday), "20260101");

  SelectionBlock block;
  block.set_expression("A");
  // The pattern becomes 20261217 when the block is prepared. GE includes that day and shuts out
  // the 16th.
  block.set_criterion(0, text_criterion(24, "GE", "~~~~~~-7"));
  EXPECT_TRUE(passes(block, contact_record("Smith", "MA", "20261217", 0, 0)));
  EXPECT_FALSE(passes(block, contact_record("Smith", "MA", "20261216", 0, 0)));
  block.set_criterion(0, text_criterion(24, "EQ", "????????"));  // compared as text
  EXPECT_FALSE(passes(block, contact_record("Smith", "MA", "20261217", 0, 0)));
}

TEST_F(SelectionBlockTest, ABlankDateValueIsAskedForWhenTheRunStarts) {
  SelectionBlock block;
  block.set_expression("A");
  block.set_criterion(0, text_criterion(24, "LT", ""));
  std::string asked;
  // Stands in for the user: it notes which field and test were asked about and answers in stored
  // order, year first.
  auto ask = [&](const reports::SelectionField& f, std::string_view test) -> std::optional<std::string> {
    asked = f.name + " " + std::string(test);
    return "20261201";
  };
  auto result = reports::prepare_selection(block, &dictionary_, nullptr, kToday, ask);
  ASSERT_TRUE(std::holds_alternative<PreparedSelection>(result));
  EXPECT_EQ(asked, "Follow-up LT");
  const auto& p = std::get<PreparedSelection>(result);
  EXPECT_TRUE(reports::evaluate_selection(p, {contact_record("A", "MA", "20261130", 0, 0), {}, {}}));
  // An answer without a value means the user declined, and preparation then ends in an error
  // instead of a selection.
  auto declined = reports::prepare_selection(block, &dictionary_, nullptr, kToday,
                                             [](const reports::SelectionField&, std::string_view) {
                                               return std::optional<std::string>{};
                                             });
  ASSERT_TRUE(std::holds_alternative<reports::CompileError>(declined));
  // Number 0 sets a declined question apart from a numbered expression error.
  EXPECT_EQ(std::get<reports::CompileError>(declined).number, 0);
}

// These criteria must still prepare without a compile error, because prepare() expects that; what
// they may not do is hold for a record.
TEST_F(SelectionBlockTest, BadCriteriaNeverHoldAndNeverCrash) {
  const auto contact = contact_record("Smith", "MA", "20261201", 100, 5);
  struct Case {
    const char* name;
    Criterion criterion;
  };
  Criterion ff = text_criterion(22, "EQ", "");
  ff.value.fill(0xFF);
  Criterion ff_number = number_criterion(25, "GE", 0);
  // All bits set gives a double with a full exponent and a non-zero fraction. No ordered
  // comparison with a NaN is true, so GE fails.
  ff_number.value.fill(0xFF);  // a NaN
  const Case cases[] = {
      {"field_zero", text_criterion(0, "PM", "")},
      {"field_negative", text_criterion(-5, "PM", "")},
      {"field_system", text_criterion(3, "PM", "")},
      {"field_beyond_dictionary", text_criterion(200, "PM", "")},
      {"field_largest", text_criterion(32767, "PM", "")},
      {"value_ff_text", ff},
      {"value_ff_number", ff_number},
      {"nan_number", number_criterion(25, "EQ", std::numeric_limits<double>::quiet_NaN())},
      {"date_question_marks", text_criterion(24, "EQ", "????????")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionBlock block;
    block.set_expression("A");
    block.set_criterion(0, c.criterion);
    EXPECT_FALSE(passes(block, contact));
    // Two bytes cover no more than the length word, so reading a field at its dictionary offset
    // would run past the end.
    std::vector<std::uint8_t> tiny(2, 0);  // a contact record too short for any field
    EXPECT_FALSE(passes(block, tiny));
  }
}

}  // namespace
