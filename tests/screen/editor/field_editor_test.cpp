// The editor of one field: entry by type, help keys, the pick-list key, and the checks by kind
// (code lookups against a small P3.DAT, value lists, number ranges).
#include "screen/editor/field_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"
#include "screen/editor/field_value.h"
#include "screen/editor/form_values.h"
#include "platform/recmgr/recmgr.h"
#include "store/create_file.h"
#include "store/record_file.h"

namespace {

using namespace screen;
using editor_test::EditorFixture;
using editor_test::text_field;
using terminal::Key;

constexpr int kDescRow = 8, kDescColumn = 30;

class FieldEditorTest : public EditorFixture {
 protected:
  // A code table shaped like P3.DAT: key "1" + the code blank-padded to 9, description at offset
  // 12. The field's code is shorter than the key, as it is for most tables.
  void make_code_table() {
    create("P3.DAT", 10, 40, 40);
    int file = 0;
    ASSERT_EQ(store::open_file(file, "P3.DAT", recmgr::kOpenNormal), 0);
    auto rec = store_test::make_record(40, "1AB       ", "Alpha Beta");
    ASSERT_EQ(store::write_record(file, "1AB       ", rec), 0);
    ASSERT_EQ(store::close_file(file), 0);
  }

  FieldSpec lookup_field(int kind, const char* file = "P3.DAT") {
    FieldSpec f = text_field(5, 10, 2, 0, 1);
    f.check_kind = kind;
    f.lookup = {file, "1", 12, 20, kDescRow, kDescColumn};
    return f;
  }

  Key edit(int n = 0) {
    const FieldDescriptor field = form_buffer().field(n);
    return edit_field(field, records_, field.row(), field.column());
  }
};

TEST_F(FieldEditorTest, KindOneLookupAcceptsABlankValueWithoutLookingItUp) {
  load_form({lookup_field(kCheckLookup, "NOSUCH.DAT")});
  keys().push(terminal::kEnter);
  EXPECT_EQ(edit(), terminal::kEnter);
  EXPECT_EQ(keys().overruns(), 0);
  EXPECT_EQ(keys().bells(), 0);

  // A code that cannot be looked up (the file is missing) is refused and edited again.
  keys().push_text("zz");
  keys().push(terminal::kEsc);
  EXPECT_EQ(edit(), terminal::kEsc);
  EXPECT_EQ(keys().bells(), 1);
  EXPECT_EQ(kit().text(kDescRow, kDescColumn, 9), "Not Found");
}

TEST_F(FieldEditorTest, LookupShowsTheDescriptionOrRefusesByKind) {
  make_code_table();
  load_form({lookup_field(kCheckLookup), lookup_field(kCheckLookupNeverRefuses)});
  keys().push_text("ab");
  EXPECT_EQ(edit(0), terminal::kEnter);
  EXPECT_EQ(value(0, 0, 2), "AB");
  EXPECT_EQ(kit().text(kDescRow, kDescColumn, 20), "Alpha Beta          ");

  keys().push_text("XY");
  keys().push_text("AB");
  EXPECT_EQ(edit(0), terminal::kEnter);  // XY is refused, AB then accepted
  EXPECT_EQ(keys().bells(), 1);

  keys().push_text("XY");
  EXPECT_EQ(edit(1), terminal::kEnter);  // kind 5 refuses nothing and says nothing
  EXPECT_EQ(value(0, 0, 2), "XY");
  EXPECT_EQ(kit().text(kDescRow, kDescColumn, 20), std::string(20, ' '));
  EXPECT_EQ(keys().bells(), 1);
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(FieldEditorTest, ShownValuesBringTheirDescriptions) {
  make_code_table();
  FieldSpec missing = lookup_field(kCheckLookup);
  missing.row = 6;
  missing.value_offset = 10;
  missing.lookup.description_row = kDescRow + 1;
  load_form({lookup_field(kCheckLookup), missing});
  set_value(0, 0, "AB");
  set_value(0, 10, "ZZ");
  show_values(0, kToLastField, records_);
  EXPECT_EQ(kit().text(kDescRow, kDescColumn, 10), "Alpha Beta");
  EXPECT_EQ(kit().text(kDescRow + 1, kDescColumn, 9), "Not Found");
  blank_values(0);
  EXPECT_EQ(kit().text(kDescRow, kDescColumn, 20), std::string(20, ' '));
}

TEST_F(FieldEditorTest, ValueListAndNumberRangeChecks) {
  FieldSpec list = text_field(5, 10, 2, 0, 1);
  list.check_kind = kCheckList;
  list.value_list = "/PM/NE/GT/";
  FieldSpec range = text_field(6, 10, 3, 10, field_type::kInteger);
  range.check_kind = kCheckRange;
  range.least = 1;
  range.greatest = 100;
  load_form({list, range});

  keys().push_text("nx");
  keys().push_text("ne");
  EXPECT_EQ(edit(0), terminal::kEnter);
  EXPECT_EQ(value(0, 0, 2), "NE");
  EXPECT_EQ(keys().bells(), 1);

  keys().push_text("500");
  keys().push(terminal::kEnter);
  keys().push_text("50");
  keys().push(terminal::kEnter);
  EXPECT_EQ(edit(1), terminal::kEnter);
  EXPECT_EQ(bytes::get_i16(buffers_[0], 10), 50);
  EXPECT_EQ(keys().bells(), 2);
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(FieldEditorTest, HelpKeysShowTheirPagesAndEditAgain) {
  FieldSpec f = text_field(5, 10, 4, 0);
  f.help_id = "FL-157";
  screen::FormWriter writer("HELPFM", "");
  writer.set_key(3, "Print", "FK-330");
  writer.add_field(f);
  ASSERT_EQ(form_buffer().load(writer.record()), 0);

  // HELP.SYS with the two pages, each text placed at row 4, column 1.
  create("HELP.SYS", 6, 100, 20);
  int help = 0;
  ASSERT_EQ(store::open_file(help, "HELP.SYS", recmgr::kOpenNormal), 0);
  for (const char* id : {"FL-157", "FK-330"}) {
    const std::string body = std::string(12, ' ') + "\x1b\x01\x04" + "Page " + id;
    ASSERT_EQ(store::write_record(help, id, store_test::make_record(20 + 3 + 11 + 1, id, body)), 0);
  }
  ASSERT_EQ(store::close_file(help), 0);

  std::string field_page, key_page;
  keys().push(terminal::kF1);
  keys().push_action([&] { field_page = kit().text(4, 1, 11); });
  keys().push(Key{'x'});
  keys().push(terminal::function_key(3, terminal::Shift::kShift));
  keys().push_action([&] { key_page = kit().text(4, 1, 11); });
  keys().push(Key{'x'});
  keys().push_text("ok");
  keys().push(terminal::kEnter);
  EXPECT_EQ(edit(), terminal::kEnter);
  EXPECT_EQ(field_page, "Page FL-157");
  EXPECT_EQ(key_page, "Page FK-330");
  EXPECT_EQ(value(0, 0, 4), "ok  ");
  EXPECT_EQ(keys().overruns(), 0);

  // A function key without a label has no help: its Shift key goes back to the caller.
  const Key shift_f4 = terminal::function_key(4, terminal::Shift::kShift);
  keys().push(shift_f4);
  EXPECT_EQ(edit(), shift_f4);
}

TEST_F(FieldEditorTest, EscAndF2LeaveWithoutTheCheckAndF7OpensTheList) {
  load_form({lookup_field(kCheckLookup, "NOSUCH.DAT")});
  set_value(0, 0, "QQ");
  for (Key key : {terminal::kEsc, terminal::kF2}) {
    keys().push(key);
    EXPECT_EQ(edit(), key);
  }
  EXPECT_EQ(keys().bells(), 0);

  // The list's file cannot be opened: no code is chosen and the field is edited again.
  keys().push({terminal::kF7, terminal::kEsc});
  EXPECT_EQ(edit(), terminal::kEsc);
  EXPECT_EQ(value(0, 0, 2), "QQ");
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(FieldEditorTest, EntryByType) {
  FieldSpec date = text_field(5, 10, 8, 0, field_type::kDate);
  FieldSpec logical = text_field(6, 10, 1, 10, field_type::kLogical);
  FieldSpec numeric = text_field(7, 10, 5, 20, field_type::kNumeric);
  numeric.width = 1;
  FieldSpec tiny = text_field(8, 10, 3, 30, field_type::kTinyInteger);
  load_form({date, logical, numeric, tiny});

  keys().push_text("02151993");
  edit(0);
  EXPECT_EQ(value(0, 0, 8), "19930215");
  keys().push_text("xy");
  edit(1);
  EXPECT_EQ(value(0, 10, 1), "Y");
  keys().push_text("12.5");
  keys().push(terminal::kEnter);
  edit(2);
  EXPECT_EQ(bytes::get_f64(buffers_[0], 20), 12.5);
  keys().push_text("300");
  keys().push({terminal::kEnter, Key{'x'}});
  keys().push_text("-12");
  keys().push(terminal::kEnter);
  edit(3);
  EXPECT_EQ(static_cast<std::int8_t>(buffers_[0][30]), -12);
  EXPECT_EQ(kit().text(8, 10, 4), "-12 ");  // its own display form: 3 columns, then the entry's rest

  FieldSpec zero = text_field(9, 10, 4, 40, field_type::kInteger);
  load_form({zero});
  bytes::put_i16(buffers_[0], 40, 0);
  keys().push(terminal::kEnter);
  edit(0);
  EXPECT_EQ(kit().text(9, 10, 6), std::string(6, ' '));  // an Integer of 0 shows as blanks
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(FieldEditorTest, AValueOutsideItsRecordIsNotEdited) {
  load_form({text_field(5, 10, 20, 190), [] {
               FieldSpec f = text_field(6, 10, 4, 0);
               f.record_number = 3;
               return f;
             }()});
  std::string notice;
  keys().push_action([&] { notice = kit().row(22); });
  keys().push(Key{'x'});
  EXPECT_EQ(edit(0), terminal::kEsc);
  EXPECT_NE(notice.find("outside its record"), std::string::npos);
  EXPECT_EQ(value(0, 190, 10), std::string(10, ' '));

  records_[3] = {};  // the screen does not use pointer 3
  keys().push(Key{'x'});
  EXPECT_EQ(edit(1), terminal::kEsc);
  EXPECT_EQ(keys().overruns(), 0);
}

}  // namespace
