// The field listing and picker (list_fields): pages, letters, PgUp, the coded mark, listed
// lengths, and the screen put back afterwards.
#include <string>
#include <vector>

#include "output_fixture.h"
#include "screen/output/dictionary.h"
#include "screen/output/regions.h"

namespace {

using output_test::coded_field_record;
using output_test::dictionary_record;
using output_test::FieldSpec;
using output_test::OutputFixture;
using screen::FieldType;

// A row of the full listing: the letter at column 2, the number in brackets at 4, the name from
// 10 (at least 10 wide), three blanks and the type, the listed length ending at column 59.
std::string listing_row(char letter, const std::string& number, const std::string& name, const std::string& type,
                        const std::string& length) {
  std::string row = std::string("  ") + letter + " [" + number + "] " + name;
  if (name.size() < 10) row += std::string(10 - name.size(), ' ');
  row += "   " + type;
  row.resize(58, ' ');
  return row + length;
}

class FieldListingTest : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    make_standard_messages();
  }
  // A dictionary of the fields, in DDB.SYS with coded-field records for the names given.
  screen::Dictionary make_dictionary(const std::vector<FieldSpec>& fields,
                                     const std::vector<std::pair<std::string, char>>& coded = {}) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> records = {
        {"fPROSPECT  ", dictionary_record("fPROSPECT  ", fields)}};
    for (const auto& [name, flag] : coded) records.emplace_back("F" + name, coded_field_record(name, flag, 'X'));
    make_file("DDB.SYS", 16, 4462, 62, records);
    screen::Dictionary d;
    EXPECT_EQ(d.load(dictionary_record("fPROSPECT  ", fields)), 0);
    return d;
  }
  static std::vector<FieldSpec> numbered_fields(int count) {
    std::vector<FieldSpec> fields;
    for (int i = 0; i < count; ++i) fields.push_back({"Field" + std::to_string(i), FieldType::alpha, 10, 0, 10 * i});
    return fields;
  }
  // A pause in the script: no key is waiting until the reader passes it.
  void pause(std::function<void()> look = [] {}) { kit().keys.push_action(std::move(look)); }
  // Everything except the message rows, which a box restores separately.
  void fill_screen() {
    for (int row = 0; row < terminal::kScreenRows; ++row)
      for (int col = 0; col < terminal::kScreenColumns; ++col)
        kit().cells.set_cell(row, col, {static_cast<char>('a' + (row + col) % 26), static_cast<std::uint8_t>(row + col)});
  }
  // The screen as it was, but for the clock, which runs while a message waits.
  void expect_screen(const terminal::Screen& before) {
    for (int row = 0; row < terminal::kScreenRows; ++row)
      for (int col = 0; col < terminal::kScreenColumns; ++col)
        if (row != 2 || col < 68) {
          ASSERT_EQ(kit().cells.cell(row, col), before.cell(row, col)) << row << "," << col;
        }
  }
};

TEST_F(FieldListingTest, FullListingShowsTypesCodedMarksAndListedLengths) {
  const std::vector<FieldSpec> fields = {
      {"Company", FieldType::alpha, 30, 0, 0},      {"Phone", FieldType::phone, 10, 0, 30},
      {"Sales", FieldType::numeric, 7, 2, 50},      {"Region", FieldType::alpha_upper, 3, 0, 58},
      {"State", FieldType::coded, 2, 0, 61},        {"Zip", FieldType::zoned, 5, 0, 63},
      {"A fifteen chars", FieldType::integer, 5, 0, 68}, {"Area", FieldType::zoned, 3, 0, 70}};
  screen::Dictionary d = make_dictionary(fields, {{"REGION", 'f'}, {"ZIP", 'N'}, {"AREA", 'F'}});
  fill_screen();
  const terminal::Screen before = kit().cells;
  const auto& colours = kit().colours();

  pause([&] {
    EXPECT_EQ(kit().text(4, 0, 62), "    Field Description       Type" + std::string(24, ' ') + "Length");
    EXPECT_EQ(kit().row(5), listing_row('A', " 21", "Company", "Alpha", "30"));
    EXPECT_EQ(kit().row(6), listing_row('B', " 22", "Phone", "Phone Number", "14"));
    EXPECT_EQ(kit().row(7), listing_row('C', " 23", "Sales", "Numeric", "12"));
    EXPECT_EQ(kit().row(8), listing_row('D', " 24", "Region", "ALPHA, Coded", " 3"));
    EXPECT_EQ(kit().row(9), listing_row('E', " 25", "State", "ALPHA, Coded", " 2"));
    EXPECT_EQ(kit().row(10), listing_row('F', " 26", "Zip", "Zoned", " 5"));  // its record is not marked coded
    EXPECT_EQ(kit().row(11), listing_row('G', " 27", "A fifteen chars", "Integer", " 7"));
    EXPECT_EQ(kit().row(12), listing_row('H', " 28", "Area", "Zoned, Coded", " 3"));
    EXPECT_EQ(kit().row(13), "");
    EXPECT_EQ(kit().attr(5, 2), colours.on_fill(colours.normal));
    EXPECT_TRUE(kit().attr_run(5, 4, 16, colours.on_fill(colours.highlight)));
    EXPECT_EQ(kit().attr(5, 58), colours.on_fill(colours.normal));
    EXPECT_EQ(kit().row(22), "  End: letter or PgUp");  // all fields fit: message 73
  });
  kit().keys.push(terminal::kEsc);
  EXPECT_EQ(screen::list_fields(d, 0, 8, 21, "DDB.SYS", true), 0);
  expect_screen(before);
  EXPECT_EQ(kit().keys.overruns(), 0);
  // The dictionary file was opened for the listing and closed again.
  for (int n = store::kFirstFileNumber; n <= store::kLastFileNumber; ++n)
    if (const store::OpenFileBlock* block = store::file_block(n)) {
      EXPECT_NE(block->path, "DDB.SYS");
    }
}

TEST_F(FieldListingTest, EuroPhoneListsPhoneNumbersAsInternational) {
  screen::Dictionary d = make_dictionary({{"Phone", FieldType::phone, 10, 0, 0}});
  screen::ui().national.euro_phone = true;
  pause([&] { EXPECT_EQ(kit().row(5), listing_row('A', "  1", "Phone", "Int'l Phone Number", "20")); });
  kit().keys.push(terminal::kEsc);
  EXPECT_EQ(screen::list_fields(d, 0, 1, 1, "DDB.SYS", true), 0);
}

TEST_F(FieldListingTest, PagesLettersAndPgUp) {
  screen::Dictionary d = make_dictionary(numbered_fields(20));
  // Page 1: fields 0 to 15, A to P, then message 19.
  pause([&] {
    EXPECT_EQ(kit().text(5, 2, 17), "A [  0] Field0   ");
    EXPECT_EQ(kit().text(20, 2, 17), "P [ 15] Field15  ");
    EXPECT_EQ(kit().row(22), "  More: letter, PgUp, Esc");
  });
  kit().keys.push(' ');
  // Page 2: fields 16 to 19 as A to D, the rest of the page cleared, then message 73.
  pause([&] {
    EXPECT_EQ(kit().text(5, 2, 17), "A [ 16] Field16  ");
    EXPECT_EQ(kit().text(8, 2, 17), "D [ 19] Field19  ");
    EXPECT_EQ(kit().row(9), "");
    EXPECT_EQ(kit().row(22), "  End: letter or PgUp");
  });
  kit().keys.push(terminal::kPgUp);
  pause([&] { EXPECT_EQ(kit().text(5, 2, 17), "A [  0] Field0   "); });
  kit().keys.push(terminal::kPgUp);  // not before the first field
  pause([&] { EXPECT_EQ(kit().text(5, 2, 17), "A [  0] Field0   "); });
  kit().keys.push(terminal::kPgDn);  // any other key: the next page
  pause();
  kit().keys.push('b');  // lower case chooses too
  EXPECT_EQ(screen::list_fields(d, 0, 20, 0, "DDB.SYS", true), 17);
  EXPECT_EQ(kit().keys.overruns(), 0);
}

TEST_F(FieldListingTest, EscOnAFullPageEndsAndALetterChoosesOnIt) {
  screen::Dictionary d = make_dictionary(numbered_fields(20));
  pause();
  kit().keys.push(terminal::kEsc);
  EXPECT_EQ(screen::list_fields(d, 0, 20, 21, "DDB.SYS", true), 0);
  pause();
  kit().keys.push(terminal::kPgUp);  // never before the first field listed
  pause([&] { EXPECT_EQ(kit().text(5, 2, 17), "A [ 25] Field4   "); });
  kit().keys.push('C');
  EXPECT_EQ(screen::list_fields(d, 4, 20, 21, "DDB.SYS", true), 4 + 2 + 21);
  EXPECT_EQ(kit().keys.overruns(), 0);
}

TEST_F(FieldListingTest, AKeyWaitingStopsThePageAndIsDropped) {
  screen::Dictionary d = make_dictionary(numbered_fields(20));
  kit().keys.push('x');  // waiting before the listing starts: stops it after one line
  pause([&] {
    EXPECT_EQ(kit().text(5, 2, 17), "A [  0] Field0   ");
    EXPECT_EQ(kit().row(6), "");
    EXPECT_EQ(kit().row(22), "  More: letter, PgUp, Esc");
  });
  kit().keys.push(' ');  // the next page starts after the line shown
  pause([&] { EXPECT_EQ(kit().text(5, 2, 17), "A [  1] Field1   "); });
  kit().keys.push('a');
  EXPECT_EQ(screen::list_fields(d, 0, 20, 0, "DDB.SYS", true), 1);
}

TEST_F(FieldListingTest, PickerBesideTheCursorAndEmptyLinesChooseNothing) {
  screen::Dictionary d = make_dictionary(numbered_fields(3));
  fill_screen();
  const terminal::Screen before = kit().cells;
  kit().cells.set_cursor(10, 20);  // left of column 40: the window stands at column 42
  pause([&] {
    EXPECT_NE(kit().text(3, 40, 27).find("Fields "), std::string::npos) << kit().text(3, 40, 27);
    EXPECT_EQ(kit().text(3, 40, 1), "\xDC");
    EXPECT_EQ(kit().text(4, 42, 23), "A [ 22] Field0         ");
    EXPECT_EQ(kit().text(6, 42, 23), "C [ 24] Field2         ");
    EXPECT_EQ(kit().text(7, 42, 23), std::string(23, ' '));
    EXPECT_EQ(kit().text(21, 40, 1), "\xDF");
  });
  kit().keys.push('E');  // a letter with no field on its line
  EXPECT_EQ(screen::list_fields(d, 0, 3, 22, "DDB.SYS", false), 0);
  expect_screen(before);

  kit().cells.set_cursor(10, 50);  // right of it: at column 3
  pause([&] { EXPECT_EQ(kit().text(4, 3, 23), "A [ 22] Field0         "); });
  kit().keys.push('c');
  EXPECT_EQ(screen::list_fields(d, 0, 3, 22, "DDB.SYS", false), 24);
}

TEST_F(FieldListingTest, PickerPagesHoldSeventeenLines) {
  screen::Dictionary d = make_dictionary(numbered_fields(20));
  kit().cells.set_cursor(0, 0);
  pause([&] {
    EXPECT_EQ(kit().text(20, 42, 7), "Q [ 16]");
    EXPECT_EQ(kit().row(22), "  More: letter, PgUp, Esc");
  });
  kit().keys.push(' ');
  pause([&] { EXPECT_EQ(kit().text(4, 42, 7), "A [ 17]"); });
  kit().keys.push('c');
  EXPECT_EQ(screen::list_fields(d, 0, 20, 0, "DDB.SYS", false), 19);
}

TEST_F(FieldListingTest, NoMemoryToSaveTheScreenShowsMessage30) {
  screen::Dictionary d = make_dictionary(numbered_fields(3));
  screen::detail::fail_next_region_saves(1);
  pause([&] { EXPECT_EQ(kit().row(22), "  Not enough memory"); });
  kit().keys.push(' ');
  EXPECT_EQ(screen::list_fields(d, 0, 3, 0, "DDB.SYS", true), 0);
  EXPECT_EQ(kit().row(5), "");
}

TEST_F(FieldListingTest, ADictionaryFileAlreadyOpenStaysOpen) {
  screen::Dictionary d = make_dictionary({{"Region", FieldType::alpha_upper, 3, 0, 0}}, {{"REGION", 'F'}});
  const int file = open("DDB.SYS", recmgr::kOpenReadOnly);
  pause([&] { EXPECT_EQ(kit().row(5), listing_row('A', "  0", "Region", "ALPHA, Coded", " 3")); });
  kit().keys.push(terminal::kEsc);
  EXPECT_EQ(screen::list_fields(d, 0, 1, 0, "DDB.SYS", true), 0);
  EXPECT_NE(store::file_block(file), nullptr);
}

}  // namespace
