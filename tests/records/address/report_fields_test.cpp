// The report field table from the dictionary, the value table over a record, and the values of
// references by type.
#include <gtest/gtest.h>

#include "records/address/address_block.h"
#include "records/address/report_fields.h"
#include "tests/records/codes/codes_fixture.h"

namespace {

using records::ReportField;

// Each test builds its own field table from the demo's contact dictionary, so tests can pass
// different flags without touching shared state.
class ReportFieldsTest : public codes_test::CodesFixture {
 protected:
  void SetUp() override {
    CodesFixture::SetUp();
    ASSERT_EQ(store::open_file(file_, "DEMO\\DDB.SYS", recmgr::kOpenReadOnly), 0);
    ASSERT_EQ(screen::read_dictionary(file_, screen::dictionary_rec::kContactKey, dictionary_), 0);
  }
  int file_ = 0;
  screen::Dictionary dictionary_;
};

TEST_F(ReportFieldsTest, ReportFieldsComeBeforeTheDatabaseFields) {
  const records::ReportFieldTable t = records::build_report_field_table(dictionary_);
  ASSERT_NE(t.field(1), nullptr);
  // Names of the report fields are padded to 15 characters, unlike the dictionary names checked
  // further down.
  EXPECT_EQ(t.field(1)->name, "System Date    ");
  EXPECT_EQ(t.field(3)->type, 6);
  // Eight consecutive numbers, 4 to 11, hold the lines of the address block, each 37 characters
  // wide.
  EXPECT_EQ(t.field(4)->name, "Address Block 1");
  EXPECT_EQ(t.field(11)->name, "Address Block 8");
  EXPECT_EQ(t.field(11)->length, 37);
  EXPECT_EQ(t.field(16)->type, 8);
  // end() is one past the last number, so valid numbers run from 1 to end() - 1, and both 0 and
  // end() give a null pointer.
  EXPECT_EQ(t.field(20)->name, "Completed By   ");
  // 21 on: the dictionary's fields in order.
  EXPECT_EQ(t.end(), 21 + dictionary_.field_count());
  EXPECT_EQ(t.field(21)->name, "Record Number");
  EXPECT_EQ(t.field(50)->name, "Country");
  // Position 363 in the record less the two bytes of the length word.
  EXPECT_EQ(t.field(50)->value_offset, 363 - 2);
  EXPECT_EQ(t.field(0), nullptr);
  EXPECT_EQ(t.field(t.end()), nullptr);

  const records::ReportFieldTable company = records::build_report_field_table(dictionary_, true, true);
  EXPECT_EQ(company.field(3)->type, 7);  // the definition editor's record count
  // These numbers keep their places without a definition: field() still returns an entry, so a
  // caller must ask defined() as well as test for null.
  for (int n = 12; n <= 20; ++n) {
    EXPECT_FALSE(company.field(n)->defined()) << n;
    EXPECT_EQ(company.field(n)->name, "N/A            ");
  }
}

TEST_F(ReportFieldsTest, ValuesLieInTheRecordWithTheirStoredSizes) {
  const records::ReportFieldTable t = records::build_report_field_table(dictionary_);
  std::vector<std::uint8_t> rec(512, 0);
  const records::FieldValueTable values = records::build_field_value_table(t, rec, screen::NationalSettings{});
  // A value is a view into the record and not a copy, so the record must outlive the table. The
  // length word here is 0, which shows that the limit comes from the size of the buffer passed in.
  EXPECT_EQ(values.value(50).data(), rec.data() + 363);
  EXPECT_EQ(values.value(50).size(), 2u);
  EXPECT_EQ(values.value(29).size(), 10u);  // telephone
  EXPECT_EQ(values.value(58).size(), 8u);   // dollar
  EXPECT_EQ(values.value(59).size(), 2u);   // integer
  EXPECT_TRUE(values.value(4).empty());     // report fields are the caller's
  screen::NationalSettings euro;
  euro.euro_phone = true;
  // The same field takes 20 bytes instead of 10 when the settings ask for European telephone
  // numbers, so a table must be built with the settings its record was stored under.
  EXPECT_EQ(records::build_field_value_table(t, rec, euro).value(29).size(), 20u);
  // A record too short for a field gives it no value.
  std::vector<std::uint8_t> short_rec(300, 0);
  // With 300 bytes, the country at 363 lies past the end and is empty, while field 22 still fits.
  const records::FieldValueTable cut = records::build_field_value_table(t, short_rec);
  EXPECT_TRUE(cut.value(50).empty());
  EXPECT_FALSE(cut.value(22).empty());
}

TEST(ReferenceTextTest, ValuesByType) {
  struct Case {
    const char* what;
    int type;
    int length;
    int decimals;
    std::vector<std::uint8_t> value;
    // 0 stands for a reference without a letter.
    char letter;
    const char* expected;
  };
  auto f64 = [](double d) {
    std::vector<std::uint8_t> v(8);
    bytes::put_f64(v, 0, d);
    return v;
  };
  auto text = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // Integers are stored low byte first, so 2C 01 is 0x012C, or 300; the tiny integer is one signed
  // byte, so FB is -5. Length limits text but not formatted numbers: the numeric case has length 7
  // and prints 12 characters. A dollar value of two bytes cannot hold its eight-byte number and
  // prints as zero rather than reading past its end.
  const Case cases[] = {
      {"integer", 6, 5, 0, {0x2C, 0x01}, 0, "300"},
      {"integer zero", 6, 5, 0, {0, 0}, 0, "0"},
      {"negative tiny integer", 14, 3, 0, {0xFB}, 0, "-5"},
      {"numeric", 7, 7, 2, f64(1234567.891), 0, "1,234,567.89"},
      {"dollar", 8, 5, 2, f64(42), 0, "$42.00"},
      {"percent", 9, 3, 2, f64(7.5), 0, "7.50%"},
      {"time", 13, 4, 0, text("0930"), 0, "09:30"},
      {"blank time", 13, 4, 0, text("    "), 0, ""},
      {"telephone", 11, 10, 0, text("6175550142"), 0, "(617) 555-0142"},
      {"date E", 10, 8, 0, text("19991231"), 'E', "1999"},
      {"date without a letter", 10, 8, 0, text("19991231"), 0, "12/31/99"},
      {"an impossible date by name", 10, 8, 0, text("19991341"), 'A', ""},
      {"text to its length", 0, 4, 0, text("ABCDEFG"), 0, "ABCD"},
      {"text up to a NUL", 0, 6, 0, {'A', 'B', 0, 'C', ' ', ' '}, 0, "AB"},
      {"text at most 35", 0, 60, 0, text(std::string(50, 'x')), 0, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {"a value shorter than its field", 8, 5, 2, {1, 2}, 0, "$0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The members not named here keep their defaults, since reference_text gets the value bytes
    // directly and needs no offset.
    const ReportField field{"F", c.type, c.length, c.decimals};
    EXPECT_EQ(records::reference_text(field, c.value, c.letter, screen::NationalSettings{}), c.expected);
  }
}

}  // namespace
