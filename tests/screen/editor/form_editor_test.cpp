// The form editor: moving between fields by the ending keys, fields that are not entered, fields
// that hand the form back, the keys that end the form, and the F7 label of lookup fields.
#include "screen/editor/form_editor.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_navigation.h"
#include "screen/editor/form_values.h"
#include "screen/editor/list_label.h"

namespace {

using namespace screen;
using editor_test::EditorFixture;
using editor_test::text_field;
using terminal::Key;

// Five fields: two on row 5, two on row 7, one on row 9, in columns 10 and 40.
std::vector<FieldSpec> grid() {
  return {text_field(5, 10, 4, 0), text_field(5, 40, 4, 10), text_field(7, 10, 4, 20), text_field(7, 40, 4, 30),
          text_field(9, 10, 4, 40)};
}

class FormEditorTest : public EditorFixture {
 protected:
  Key run(int current, int last = 0) {
    return edit_form(0, last, current, out_current_, out_next_, records_);
  }
  int out_current_ = -1;
  int out_next_ = -1;
};

TEST_F(FormEditorTest, NavigationByEndingKey) {
  load_form(grid());
  struct Case {
    int from;
    Key key;
    int to;
    Key becomes;
  };
  const Case cases[] = {
      {4, terminal::kTab, 0, terminal::kTab},  // from the last field of the last row to the first
      {0, terminal::kTab, 1, terminal::kTab},       {1, terminal::kTab, 2, terminal::kTab},
      {2, terminal::kShiftTab, 1, terminal::kShiftTab}, {0, terminal::kShiftTab, 4, terminal::kShiftTab},
      {3, terminal::kShiftTab, 2, terminal::kShiftTab}, {3, terminal::kUp, 1, terminal::kUp},
      {0, terminal::kUp, 4, terminal::kUp},         {0, terminal::kDown, 2, terminal::kDown},
      {1, terminal::kDown, 3, terminal::kDown},     {3, terminal::kDown, 4, terminal::kDown},
      {2, terminal::kHome, 0, terminal::kEnter},    {2, terminal::kEnd, 4, terminal::kLeft},
      {4, terminal::kEnter, 0, terminal::kEnter},   {0, terminal::kLeft, 4, terminal::kLeft},
      {1, terminal::kRight, 2, terminal::kRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(terminal::key_name(c.key) + " from " + std::to_string(c.from));
    Key key = c.key;
    EXPECT_EQ(next_field(form_buffer(), 0, 4, c.from, key), c.to);
    EXPECT_EQ(key, c.becomes);
  }
}

TEST_F(FormEditorTest, TabFromTheLastFieldGoesToTheFirst) {
  load_form(grid());
  keys().push({terminal::kTab, terminal::kEsc});
  EXPECT_EQ(run(4), terminal::kEsc);
  EXPECT_EQ(out_current_, 0);
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(FormEditorTest, FieldsNotEnteredArePassedInTheDirectionOfTheKey) {
  auto fields = grid();
  fields[1].mode = 0;
  fields[4].mode = 0;
  load_form(fields);
  keys().push(terminal::kEnter);  // 0 -> 2 over 1
  keys().push(terminal::kLeft);   // 2 -> 0 over 1
  keys().push(terminal::kEnd);    // to the last entered field: 3
  keys().push(terminal::kEnter);  // past the last entered field comes the first
  keys().push(terminal::kF10);
  EXPECT_EQ(run(0), terminal::kF10);
  EXPECT_EQ(out_current_, 0);
  EXPECT_EQ(keys().overruns(), 0);

  keys().push(terminal::kEsc);
  run(1);  // starting on a field that is not entered moves on as Enter does
  EXPECT_EQ(out_current_, 2);
}

TEST_F(FormEditorTest, FormEndsOnEscF2AndExtendedKeysAndReturnsAfterKindFour) {
  for (Key key : {terminal::kEsc, terminal::kF2, terminal::kF9, terminal::kPgDn, Key{0x82}}) {
    load_form(grid());
    keys().push(key);
    EXPECT_EQ(run(2), key);
    EXPECT_EQ(out_current_, 2);
  }

  auto fields = grid();
  fields[1].check_kind = kCheckReturns;
  load_form(fields);
  keys().push_text("abcd");  // the last character ends the field as Enter
  EXPECT_EQ(run(1), terminal::kEnter);
  EXPECT_EQ(out_current_, 1);
  EXPECT_EQ(out_next_, 2);
  EXPECT_EQ(value(0, 10, 4), "abcd");
}

TEST_F(FormEditorTest, LookupFieldsNameTheirListOnF7WhileTheFormRuns) {
  auto fields = grid();
  fields[0].check_kind = kCheckLookup;
  fields[0].lookup = {"P7.DAT", "T", 2, 0, 0, 0};
  screen::FormWriter writer("LISTFM", "");
  writer.set_key(kListKey, "Own F7");
  for (const auto& f : fields) writer.add_field(f);
  ASSERT_EQ(form_buffer().load(writer.record()), 0);

  std::string on_lookup, after_lookup;
  keys().push_action([&] { on_lookup = kit().text(kListLabelRow, kListLabelColumn, 12); });
  keys().push(terminal::kEnter);  // a blank code passes without a lookup
  keys().push_action([&] { after_lookup = kit().text(kListLabelRow, kListLabelColumn, 12); });
  keys().push(terminal::kEsc);
  run(0);
  EXPECT_EQ(on_lookup, "List Tasks  ");
  EXPECT_EQ(after_lookup, std::string(12, ' '));
  EXPECT_EQ(form_buffer().label(kListKey), "Own F7      ");
  EXPECT_EQ(kit().text(kListLabelRow, kListLabelColumn, 12), "Own F7      ");
}

TEST_F(FormEditorTest, NothingToEditAnswersEscWithoutReadingAKey) {
  auto fields = grid();
  for (auto& f : fields) f.mode = 0;
  load_form(fields);
  EXPECT_EQ(run(0), terminal::kEsc);
  screen::form_buffer().clear();
  EXPECT_EQ(run(0), terminal::kEsc);
  EXPECT_EQ(keys().reads(), 0);
}

TEST_F(FormEditorTest, TabAmongFieldsNotEnteredCannotSpin) {
  // Stored order puts the row's right-hand field first, so Tab from it finds nothing to its right
  // or below and goes to "the first field": itself. Not entered, it must not hold the form there.
  std::vector<FieldSpec> fields = {text_field(5, 40, 4, 0), text_field(5, 10, 4, 10)};
  fields[0].mode = 0;
  load_form(fields);
  keys().push(terminal::kTab);  // from field 1, at its first character
  keys().push(terminal::kEsc);
  EXPECT_EQ(run(1), terminal::kEsc);
  EXPECT_EQ(out_current_, 1);
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(FormEditorTest, WindowFieldsGoToTheirWindows) {
  FieldSpec notes = text_field(5, 10, 30, 0, kTypeLinesWindow);
  notes.title = "Notes";
  notes.lines = 3;
  FieldSpec repeating = text_field(6, 10, 4, 100);
  repeating.title = "Codes";
  repeating.lines = 3;
  load_form({notes, repeating, text_field(7, 10, 4, 150)});
  std::string notes_title, codes_title;
  keys().push_action([&] { notes_title = kit().row(3); });
  keys().push(terminal::kEsc);
  keys().push_action([&] { codes_title = kit().row(3); });
  keys().push(terminal::kEsc);
  keys().push(terminal::kEsc);
  EXPECT_EQ(run(0), terminal::kEsc);
  EXPECT_EQ(out_current_, 2);  // each window answered Enter
  EXPECT_NE(notes_title.find("Notes"), std::string::npos);
  EXPECT_NE(codes_title.find("Codes"), std::string::npos);
  EXPECT_EQ(keys().overruns(), 0);
}

}  // namespace

namespace {

// A whole form on the screen: drawn, shown, filled in, with the key line below.
TEST_F(FormEditorTest, GoldenScreenOfAFilledInForm) {
  screen::FormWriter writer("GOLDEN", "\x1b\x02\x05Name:\x1b\x02\x06" "City:");
  writer.set_key(1, "Help");
  writer.set_key(10, "Save");
  FieldSpec name = text_field(5, 8, 10, 0);
  name.width = 20;
  writer.add_field(name);
  writer.add_field(text_field(6, 8, 10, 20, 1));
  ASSERT_EQ(form_buffer().load(writer.record()), 0);
  draw_form();
  show_values(0, kToLastField, records_);

  keys().push_text("Ann");
  keys().push(terminal::kEnter);
  keys().push_text("rome");
  keys().push(terminal::kEnter);
  keys().push(terminal::kF10);
  EXPECT_EQ(run(0), terminal::kF10);
  EXPECT_EQ(kit().row(5), "  Name: Ann       \x10");
  EXPECT_EQ(kit().row(6), "  City: ROME");
  EXPECT_EQ(kit().row(22),
            "  F1 Help        F2             F3             F4             F5");
  EXPECT_EQ(kit().row(23), "  F6             F7             F8             F9             F10 Save");
  EXPECT_EQ(value(0, 0, 20), "Ann" + std::string(17, ' '));
  EXPECT_EQ(value(0, 20, 10), "ROME      ");
  EXPECT_EQ(keys().overruns(), 0);
}

}  // namespace
