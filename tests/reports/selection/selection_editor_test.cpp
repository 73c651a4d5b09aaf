// The selection block editor on the demo database's dictionary, driven by scripted keys.
#include "reports/selection/selection_editor.h"

#include <gtest/gtest.h>

#include "demo_database_fixture.h"
#include "selection_test_records.h"
#include "reports/selection/criterion_date.h"
#include "reports/selection/date_question.h"
#include "reports/selection/run_start.h"

namespace {

using selection_test::DemoDatabase;
using terminal::Key;

// A test queues its keys first and then calls run(), which works through them until a key ends the
// editor. What the form showed on the way is caught by push_action() callbacks placed between the
// keys, since the screen may have changed by the time run() returns.
class SelectionEditorTest : public DemoDatabase {
 protected:
  void SetUp() override {
    DemoDatabase::SetUp();
    // The context points at the inherited dictionary, so it is filled in after the base class has
    // done its set-up. A test may add to it before run().
    editor_.dictionary = &dictionary_;
    editor_.dictionary_file = "DEMO\\DDB.SYS";
    editor_.code_file = "DEMO\\P3.DAT";
    reports::draw_selection_form();
  }
  // Both rows are included and each ends in a newline, which is why the expected raw strings close
  // on a line of their own. Rows compare without trailing blanks.
  std::string screen_rows(int first, int last) {
    std::string out;
    for (int r = first; r <= last; ++r) out += kit_->row(r) + "\n";
    return out;
  }
  // Returns the key that ended the editor. Changes stay in block_, so a second run() in the same
  // test carries on with them.
  Key run() { return reports::edit_selection_block(editor_, block_); }

  reports::SelectionEditorContext editor_;
  reports::SelectionBlock block_;
};

// Field numbers here belong to the demo dictionary, where Last Name is 35 and City 26, and not to
// the small dictionary in which Last Name is 22.
reports::Criterion block_criterion(int field, std::string_view test, std::string_view value) {
  reports::Criterion c;
  c.field = field;
  c.test = std::string(test);
  c.set_value_text(value);
  return c;
}

TEST_F(SelectionEditorTest, CriteriaTypedOnTheForm) {
  kit_->keys.push_text("A AND B");
  // The expression takes two input lines, so one Enter goes to the second line and the next to the
  // field number of A.
  kit_->keys.push({terminal::kEnter, terminal::kEnter});
  kit_->keys.push_text("35");                     // A: Last Name; its test becomes PM
  // The first Enter confirms the field number and fills in the test, and the second accepts that
  // PM and moves to the value.
  kit_->keys.push({terminal::kEnter, terminal::kEnter});
  kit_->keys.push_text("Sm");
  kit_->keys.push(terminal::kEnter);
  kit_->keys.push_text("26");                     // B: City, EQ Boston
  kit_->keys.push(terminal::kEnter);
  // Two letters fill the test, and the cursor moves on by itself; an Enter here would leave the
  // value before "Boston" is typed.
  kit_->keys.push_text("EQ");
  kit_->keys.push_text("Boston");
  kit_->keys.push(terminal::kEnter);
  kit_->keys.push_text("13");                     // C: the activity code
  kit_->keys.push(terminal::kEnter);
  std::string shown;
  // Runs when the editor reaches this place in the script, before F10 ends it.
  kit_->keys.push_action([&] { shown = screen_rows(4, 19); });
  kit_->keys.push(terminal::kF10);
  // F10 is accepted although C is defined and the expression does not mention it. The reverse, a
  // letter without a criterion, is refused in the next test.
  EXPECT_EQ(run(), terminal::kF10);
  EXPECT_EQ(kit_->keys.overruns(), 0);
  EXPECT_EQ(shown, R"(   Selection Criteria


 Expression A AND B

         Fld Field Name      Test  Value
      A   35 Last Name       PM    Sm
      B   26 City            EQ    Boston
      C   13 Activity Code   PM
      D
      E
      F
      G
      H
      I

)");
  EXPECT_EQ(block_.expression().substr(0, 8), "A AND B ");
  const reports::Criterion a = block_.criterion(0);
  EXPECT_EQ(a.field, 35);
  EXPECT_EQ(a.test, "PM");
  EXPECT_EQ(a.value_text().substr(0, 3), "Sm ");
  // The source was not typed: the editor derives it from the field number, contact for 35 and
  // activity for 13.
  EXPECT_EQ(a.source, reports::kSourceContact);
  EXPECT_EQ(block_.criterion(1).test, "EQ");
  EXPECT_EQ(block_.criterion(2).source, reports::kSourceActivity);
  EXPECT_FALSE(block_.criterion(3).defined());
}

TEST_F(SelectionEditorTest, AnExpressionThatFailsTheCheckKeepsTheEditorOpen) {
  struct Case {
    const char* expression;
    const char* message;
  };
  const Case cases[] = {
      {"A OR C", "Criterion C is not defined"},
      {"A NOT B", "The word NOT is not allowed here"},
      {"A + B", "The character \"+\" may not be used"},
      {"(A OR B", "The parentheses of the expression do not balance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    // The block belongs to the fixture and outlives one pass of the loop, so criteria of the case
    // before must go first. Afterwards A and B are defined and C is not.
    block_.clear();
    block_.set_expression(c.expression);
    block_.set_criterion(0, block_criterion(35, "PM", "Sm"));
    block_.set_criterion(1, block_criterion(26, "EQ", "Boston"));
    std::string message;
    kit_->keys.push(terminal::kF10);
    // The message has to be read here, while it waits on row 22; the Enter that follows dismisses
    // it.
    kit_->keys.push_action([&] { message = kit_->row(22); });
    kit_->keys.push(terminal::kEnter);
    kit_->keys.push(terminal::kEsc);  // still open: Esc leaves without the check
    // Had F10 been accepted, run() would have returned F10 and left the remaining keys to the next
    // case.
    EXPECT_EQ(run(), terminal::kEsc);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

// The criteria are told apart by their values. A, B, C becomes A, C after the delete and then
// blank, A, C after the insert, while the letters on the form stay with their rows.
TEST_F(SelectionEditorTest, DeleteInsertAndClear) {
  block_.set_expression("A OR B OR C");
  block_.set_criterion(0, block_criterion(35, "PM", "A"));
  block_.set_criterion(1, block_criterion(35, "PM", "B"));
  block_.set_criterion(2, block_criterion(35, "PM", "C"));
  // Down to B's field: F2 deletes B and C moves up; F4 on A inserts before it.
  kit_->keys.push({terminal::kDown, terminal::kDown, terminal::kDown, terminal::kF2});
  kit_->keys.push({terminal::kUp, terminal::kF4});
  std::string after;
  kit_->keys.push_action([&] { after = screen_rows(10, 12); });
  kit_->keys.push(terminal::kEsc);
  EXPECT_EQ(run(), terminal::kEsc);
  EXPECT_EQ(after, R"(      A  ___
      B   35 Last Name       PM    A
      C   35 Last Name       PM    C
)");
  EXPECT_FALSE(block_.criterion(0).defined());
  // C went up to slot 1 with the delete and back to slot 2 with the insert.
  EXPECT_EQ(block_.criterion(2).value_text()[0], 'C');
  // F2 on the expression clears the whole block.
  kit_->keys.push({terminal::kF2, terminal::kEsc});
  EXPECT_EQ(run(), terminal::kEsc);
  EXPECT_TRUE(block_.defined().none());
  EXPECT_EQ(block_.expression(), std::string(134, ' '));
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST_F(SelectionEditorTest, FieldNumbersThatCannotBeSelectedAndTheFieldList) {
  kit_->keys.push({terminal::kDown, terminal::kDown});
  kit_->keys.push_text("5");  // a system field of reports
  kit_->keys.push(terminal::kEnter);
  std::string invalid;
  // Row 10 is the line of criterion A, and the 15 characters from column 13 are just as long as
  // the message.
  kit_->keys.push_action([&] { invalid = kit_->text(10, 13, 15); });
  // The refused number leaves the cursor in the field, so F7 opens the list for the same
  // criterion.
  kit_->keys.push(terminal::kF7);  // the list instead: activity or contact fields first
  std::string question;
  kit_->keys.push_action([&] { question = kit_->row(22); });
  kit_->keys.push('a');
  kit_->keys.push_tick();  // the list drops a key typed ahead of it
  kit_->keys.push('c');    // the third activity field: Follow-up Date
  kit_->keys.push(terminal::kEsc);
  EXPECT_EQ(run(), terminal::kEsc);
  EXPECT_EQ(invalid, "Invalid Field #");
  EXPECT_NE(question.find("Activity fields or the Contact fields"), std::string::npos) << question;
  // The choice from the list replaces the refused 5 in criterion A.
  EXPECT_EQ(block_.criterion(0).field, 14);
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

// 26 letters make pages A to I, J to R and S to Z. The last has eight, so its ninth line, row 18,
// is blank where the second page shows R.
TEST_F(SelectionEditorTest, PagesOfNineCriteria) {
  std::string second, third;
  kit_->keys.push(terminal::kPgDn);
  kit_->keys.push_action([&] { second = kit_->text(10, 6, 1) + kit_->text(18, 6, 1); });
  kit_->keys.push(terminal::kPgDn);
  kit_->keys.push_action([&] { third = kit_->text(10, 6, 1) + kit_->text(17, 6, 1) + kit_->text(18, 6, 1); });
  // One PgDn more on the last page must not end the editor: the key returned is still Esc.
  kit_->keys.push({terminal::kPgDn, terminal::kEsc});
  EXPECT_EQ(run(), terminal::kEsc);
  EXPECT_EQ(second, "JR");
  EXPECT_EQ(third, "SZ ");
}

TEST_F(SelectionEditorTest, ABlankDateIsAskedOnRow22WhenTheRunStarts) {
  block_.set_expression("A");
  block_.set_criterion(0, block_criterion(41, "LT", ""));  // Follow-up Date, blank
  std::string question;
  kit_->keys.push_action([&] { question = kit_->row(22); });
  // Typed month first, 12/24/2026, and stored year first, as the check of the prepared value
  // shows.
  kit_->keys.push_text("12242026");
  kit_->keys.push(terminal::kEnter);
  auto prepared = reports::prepare_selection(block_, &dictionary_, nullptr, screen::Date{2026, 12, 24},
                                             reports::ask_date_on_screen());
  ASSERT_TRUE(std::holds_alternative<reports::PreparedSelection>(prepared));
  EXPECT_EQ(question.substr(0, 22), "  Follow-up Date  LT: ");
  const auto& p = std::get<reports::PreparedSelection>(prepared);
  // A date fills the first eight bytes of the value; the rest is not compared.
  EXPECT_EQ(std::string(p.criteria[0].value.begin(), p.criteria[0].value.begin() + 8), "20261224");
  // Esc stops the run.
  kit_->keys.push(terminal::kEsc);
  // The question comes again because the first answer went into the prepared selection, and the
  // value in block_ stayed blank.
  EXPECT_TRUE(std::holds_alternative<reports::CompileError>(reports::prepare_selection(
      block_, &dictionary_, nullptr, screen::Date{2026, 12, 24}, reports::ask_date_on_screen())));
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST_F(SelectionEditorTest, ACompanyDatabaseChoosesTheSourceOfEachCriterion) {
  const screen::Dictionary company = selection_test::make_dictionary(selection_test::contact_fields());
  editor_.company_dictionary = &company;
  // Draws the form again over the one from SetUp(), this time with the Source column that the
  // editor fills when a company dictionary is given.
  reports::draw_selection_form(true);
  block_.set_expression("A OR B");
  kit_->keys.push({terminal::kDown, terminal::kDown});
  kit_->keys.push_text("COMPANY");
  // "COMPANY" has seven letters in a column of eight and needs the Enter. "ACTIVITY" below fills
  // the column and moves on unaided.
  kit_->keys.push(terminal::kEnter);
  // With the source set to company, the number is looked up in that dictionary: 22 is Last Name
  // there, against 35 in the demo contact dictionary.
  kit_->keys.push_text("22");  // the company dictionary's Last Name
  kit_->keys.push({terminal::kEnter, terminal::kEnter});
  kit_->keys.push_text("Sm");
  kit_->keys.push(terminal::kEnter);
  kit_->keys.push_text("ACTIVITY");  // B: an activity field
  kit_->keys.push_text("13");
  kit_->keys.push(terminal::kEnter);
  std::string rows;
  kit_->keys.push_action([&] { rows = screen_rows(9, 11); });
  kit_->keys.push(terminal::kF10);
  EXPECT_EQ(run(), terminal::kF10);
  EXPECT_EQ(kit_->keys.overruns(), 0);
  EXPECT_EQ(rows, R"(        Source   Fld Field Name      Test  Value
      A COMPANY   22 Last Name       PM    Sm
      B ACTIVITY  13 Activity Code   PM
)");
  EXPECT_EQ(block_.criterion(0).source, reports::kSourceCompany);
  EXPECT_EQ(block_.criterion(0).field, 22);
  EXPECT_EQ(block_.criterion(1).source, reports::kSourceActivity);
}

// All three criteria are defined, so the fault lies in the expression alone: C follows B with no
// operator between them.
TEST_F(SelectionEditorTest, ARunDoesNotStartOnAnExpressionThatDoesNotCompile) {
  block_.set_expression("A OR B C");
  block_.set_criterion(0, block_criterion(35, "PM", "Sm"));
  block_.set_criterion(1, block_criterion(35, "PM", "Ke"));
  block_.set_criterion(2, block_criterion(35, "PM", "Ash"));
  std::string message;
  kit_->keys.push_action([&] { message = kit_->row(22); });
  kit_->keys.push(terminal::kEnter);
  // The message waits for the queued Enter before start_selection() returns without a run.
  EXPECT_FALSE(reports::start_selection(block_, &dictionary_, nullptr, screen::Date{2026, 12, 24}));
  EXPECT_EQ(message, "  Error 3 in the expression at \"C\": ...OR B C    ...");
  block_.set_expression("A OR B OR C");
  const auto run = reports::start_selection(block_, &dictionary_, nullptr, screen::Date{2026, 12, 24});
  ASSERT_TRUE(run);
  // Compiled, the letters become their criterion indexes 0, 1 and 2, with "|" for OR and "$" at
  // the end. The length 6 must be given because the first byte is a NUL, where a plain C string
  // would already end.
  EXPECT_EQ(run->operations, std::string("\x00|\x01|\x02$", 6));
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST(CriterionDate, QuestionMarksAndPatterns) {
  struct Case {
    const char* typed;  // stored order, "YYYYMMDD" letters where nothing was typed
    const char* stored; // nullptr: refused
  };
  const Case cases[] = {
      {"????1224", "????1224"},
      {"????MMDD", "????    "},
      {"????12?4", nullptr},
      {"~~~~~~-7", "~~~~~~-7"},
      {"??~~01~~", "??~~01~~"},  // a year that begins with "?" stays as typed
      {"~?~~01~~", "????01~~"},
      {"20?61224", nullptr},
      {"2026?224", nullptr},
      {"20261224", "20261224"},
      {"YYYYMMDD", "        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto outcome = reports::complete_criterion_date(c.typed, screen::Date{2026, 12, 24});
    // A null expectation marks a refusal, which must also carry message number 38.
    if (c.stored == nullptr) {
      EXPECT_FALSE(outcome.accepted());
      EXPECT_EQ(outcome.refusal.message, 38);
    } else {
      // An ASSERT, because the next line dereferences the value.
      ASSERT_TRUE(outcome.accepted());
      EXPECT_EQ(*outcome.value, c.stored);
    }
  }
}

}  // namespace
