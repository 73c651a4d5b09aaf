// Drawing a form and its values: the form text with its moves, the scrolling-field markers, the
// key line, values shown, blanked and reset with their defaults, and the F7 list labels.
#include "screen/editor/form_values.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "screen/editor/field_value.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/list_label.h"
#include "screen/editor/text_entry.h"

namespace {

using namespace screen;
using editor_test::EditorFixture;
using editor_test::text_field;

// Adds nothing to the fixture but a suite name; the screen, the record buffers and the loaded form
// all come from EditorFixture.
class FormValuesTest : public EditorFixture {};

TEST_F(FormValuesTest, DrawFormWritesTheTextMarkersAndKeyLine) {
  FieldSpec scrolling = text_field(6, 12, 10, 0);
  // The scrolling marker goes in the column just after the field, column plus length, when the
  // width exceeds the length: here 12 + 10 = 22. The same sum gives 26 for the telephone field and
  // 79 for the one at the edge, and both of those must stay blank.
  scrolling.width = 30;
  FieldSpec phone = text_field(7, 12, 14, 40, field_type::kPhone);
  phone.width = 20;
  FieldSpec at_edge = text_field(8, 70, 9, 60);
  at_edge.width = 20;
  // A move is the byte 1b, then the column, then the row: 05 06 puts "Name:" at row 6, column 5,
  // and 4e 09 starts at row 9, column 78. The last literal is split because a hex escape would
  // otherwise take "ab" as more digits.
  screen::FormWriter writer("DRAWFM", "\x1b\x05\x06Name:\x1b\x05\x07Phone:\x1b\x4e\x09" "ab");
  writer.set_key(1, "Help");
  writer.set_key(10, "Save");
  writer.add_field(scrolling);
  writer.add_field(phone);
  writer.add_field(at_edge);
  ASSERT_EQ(form_buffer().load(writer.record()), 0);
  // Both cells are filled before drawing, so the checks can tell what draw_form clears from what
  // was blank anyway.
  kit().cells.write_text(12, 40, "stale", 0x07);
  kit().cells.write_text(12, 0, "#", 0x07);

  draw_form();
  EXPECT_EQ(kit().text(6, 5, 5), "Name:");
  EXPECT_EQ(kit().attr(6, 5), kit().colours().on_fill(kit().colours().normal));
  EXPECT_EQ(kit().text(7, 5, 6), "Phone:");
  EXPECT_EQ(kit().text(9, 78, 2), "ab");
  EXPECT_EQ(kit().text(10, 0, 1), " ");  // past column 79 the text would go on at row 10
  EXPECT_EQ(kit().ch(6, 22), static_cast<char>(kMarkerCharacter));
  EXPECT_EQ(kit().ch(7, 26), ' ');   // no marker for a telephone field
  EXPECT_EQ(kit().ch(8, 79), ' ');   // none past column 78
  EXPECT_EQ(kit().text(12, 40, 5), "     ");
  EXPECT_EQ(kit().text(12, 0, 1), "#");  // column 0 is outside the working area
  EXPECT_EQ(kit().text(22, 2, 7), "F1 Help");
  EXPECT_EQ(kit().text(23, 62, 8), "F10 Save");
}

TEST_F(FormValuesTest, FormTextWrapsAndStopsAtACutShortMove) {
  // The text starts at column 78, so two characters fit on row 5 and the rest go on at column 0 of
  // row 6. The closing move has its column byte but no row byte. The size is passed along because
  // no terminator marks the end.
  const std::string text = std::string("\x1b\x4e\x05") + "abcd" + "\x1b\x01";
  draw_form_text(bytes::ConstBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  EXPECT_EQ(kit().text(5, 78, 2), "ab");
  EXPECT_EQ(kit().text(6, 0, 2), "cd");
}

TEST_F(FormValuesTest, ShowValuesByTypeFirstFieldWithItsTrailingBlanks) {
  FieldSpec name = text_field(5, 10, 8, 0);
  FieldSpec city = text_field(6, 10, 8, 10);
  FieldSpec amount = text_field(7, 10, 7, 20, field_type::kNumeric);
  // For a numeric field the width sets the decimals. Seven digits, two commas, the point and two
  // decimals after a leading blank make the 13 columns checked below.
  amount.width = 2;
  FieldSpec secret = text_field(8, 10, 6, 30);
  secret.mode = 2;
  FieldSpec when = text_field(9, 10, 8, 40, field_type::kDate);
  load_form({name, city, amount, secret, when});
  set_value(0, 0, "Ann     ");
  set_value(0, 10, "Rome    ");
  // A number is stored as an eight-byte double whatever the field's length, so this one takes
  // bytes 20 to 27.
  bytes::put_f64(buffers_[0], 20, 1234567.5);
  set_value(0, 30, "hidden");
  set_value(0, 40, "19930215");
  // The old x's show which cells show_values writes: a value drawn without its trailing blanks
  // leaves them standing.
  kit().cells.write_text(5, 10, "xxxxxxxx", 0x07);
  kit().cells.write_text(6, 10, "xxxxxxxx", 0x07);

  show_values(0, kToLastField, records_);
  EXPECT_EQ(kit().text(5, 10, 8), "Ann     ");
  EXPECT_EQ(kit().text(6, 10, 8), "Romexxxx");  // later fields without their trailing blanks
  EXPECT_EQ(kit().text(7, 10, 13), " 1,234,567.50");
  EXPECT_EQ(kit().text(8, 10, 6), "      ");
  EXPECT_EQ(kit().text(9, 10, 10), "02/15/1993");
  EXPECT_EQ(kit().attr(5, 10), kit().colours().on_fill(kit().colours().highlight));

  // Blanking starts at field index 1, so the first field stays on the screen.
  blank_values(1);
  EXPECT_EQ(kit().text(5, 10, 3), "Ann");
  EXPECT_EQ(kit().text(6, 10, 8), std::string(8, ' '));
  EXPECT_EQ(kit().text(7, 10, 13), std::string(13, ' '));
  EXPECT_EQ(value(0, 10, 4), "Rome");  // the values stay
}

TEST_F(FormValuesTest, ResetValuesEmptiesAndCopiesDefaults) {
  FieldSpec text = text_field(5, 10, 6, 0);
  text.has_default = true;
  text.default_value = "ABCDEF";
  FieldSpec shown_only = text_field(6, 10, 4, 10);
  shown_only.mode = 0;
  FieldSpec date = text_field(7, 10, 8, 20, field_type::kDate);
  date.has_default = true;
  // This default is worked out from the current date rather than copied; a plain copy would leave
  // the tildes in the record.
  date.default_value = "~~~~~~-7";
  FieldSpec number = text_field(8, 10, 5, 30, field_type::kNumeric);
  FieldSpec wide = text_field(9, 10, 30, 40);
  wide.has_default = true;
  wide.default_value = std::string(30, 'w');
  load_form({text, shown_only, date, number, wide});
  set_value(0, 10, "keep");
  bytes::put_f64(buffers_[0], 30, 9.5);
  // Old text fills all 30 bytes, so the check shows that the six bytes after the copied part are
  // blanked too.
  set_value(0, 40, std::string(30, 'o'));

  reset_values(0, kToLastField, records_);
  EXPECT_EQ(value(0, 0, 6), "ABCDEF");
  EXPECT_EQ(value(0, 10, 4), "keep");      // mode 0 is not reset
  EXPECT_EQ(value(0, 20, 8), "19930208");  // today (15 February 1993) a week back
  EXPECT_EQ(bytes::get_f64(buffers_[0], 30), 0.0);
  EXPECT_EQ(value(0, 40, 30), std::string(24, 'w') + std::string(6, ' '));  // at most 24 bytes

  EXPECT_EQ(default_copy_size(form_buffer().field(4)), 24u);
}

TEST_F(FormValuesTest, MultiLineDefaultsCopyNoMoreThanTheDefaultHolds) {
  FieldSpec notes = text_field(5, 10, 5, 0, kTypeLinesInPlace);
  // Four lines of five bytes lie one after another in the record, 20 bytes from offset 0.
  notes.lines = 4;
  notes.has_default = true;
  notes.default_value = "notes";
  load_form({notes});
  // length x lines is 20, but the descriptor holds only length bytes of default.
  EXPECT_EQ(default_copy_size(form_buffer().field(0)), 5u);
  reset_values(0, kToLastField, records_);
  EXPECT_EQ(value(0, 0, 20), "notes" + std::string(15, ' '));

  // Offset 5 is the start of the second line, which is shown one row lower in the same column.
  set_value(0, 5, "line2");
  show_values(0, kToLastField, records_);
  EXPECT_EQ(kit().text(5, 10, 5), "notes");
  EXPECT_EQ(kit().text(6, 10, 5), "line2");
}

TEST(ListLabel, NamedAfterTheFileAndPrefix) {
  struct Case {
    const char* file;
    const char* prefix;
    const char* label;
  };
  // Known pairs give a label of exactly 12 characters, and a lower-case file name matches too.
  // With an unlisted prefix the caller's own label comes back unchanged, without padding.
  const Case cases[] = {
      {"P3.DAT", "1", "List        "},   {"p7.dat", "T", "List Tasks  "},   {"CP5.DAT", "E", "List Exports"},
      {"P5.DAT", "I", "List Imports"},   {"P5.DAT", "L", "List Letters"},   {"P5.DAT", "R", "List Reports"},
      {"P5.DAT", "X", "List Trnsfer"},   {"P5.DAT", "Q", "kept"},           {"PARM.SYS", "F", "List Forms  "},
      {"PARM.SYS", "P", "List Printer"}, {"PARM.SYS", "x", "kept"},         {"CODES.SYS", "A", "List Options"},
  };
  for (const Case& c : cases) EXPECT_EQ(list_label(c.file, c.prefix, "kept"), c.label) << c.file << " " << c.prefix;
}

}  // namespace
