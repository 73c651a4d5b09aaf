// The data dictionary: records, validation, storage sizes, display texts, listed lengths and code
// descriptions, on small DDB.SYS and P3.DAT files.
#include "screen/output/dictionary.h"

#include <string>
#include <vector>

#include "output_fixture.h"
#include "layouts/dictionary_layout.h"

namespace {

using output_test::coded_field_record;
using output_test::dictionary_record;
using output_test::FieldSpec;
using output_test::OutputFixture;
using screen::FieldType;

// Columns are name, type, length, decimals and offset of the value. The offsets advance by storage
// size, not by length: Phone has length 10 but takes 20 bytes, 32 to 51, and Sales takes 8 bytes
// for its 7 digits. The tests address fields by their index here, so a new entry belongs at the
// end, and a changed size moves all later offsets and kDataLength.
const std::vector<FieldSpec> kFields = {
    {"Company", FieldType::alpha, 30, 0, 0},        // 0
    {"State", FieldType::coded, 2, 0, 30},          // 1
    {"Phone", FieldType::phone, 10, 0, 32},         // 2
    {"Sales", FieldType::numeric, 7, 2, 52},        // 3
    {"Visits", FieldType::integer, 5, 0, 60},       // 4, two occurrences: 60 and 62
    {"Since", FieldType::date, 8, 0, 64},           // 5
    {"Call at", FieldType::time, 4, 0, 72},         // 6
    {"Discount", FieldType::percent, 3, 0, 76},     // 7
    {"Budget", FieldType::dollar, 6, 0, 84},        // 8
    {"Rank", FieldType::tiny_integer, 3, 0, 92},    // 9
    {"Zip", FieldType::zoned, 5, 0, 93},            // 10
    {"Region", FieldType::alpha_upper, 3, 0, 98},   // 11
    {"Active", FieldType::logical, 1, 0, 101},      // 12
    {"Telex", FieldType::intl_phone, 12, 0, 102},   // 13
};
// Two bytes stand before the values. The last value, Telex, starts at 102 and takes 20 bytes,
// which makes 122.
constexpr int kDataLength = 2 + 122;

// Tests create their files first and then call read, which opens DDB.SYS once and keeps the handle
// for later calls in the same test.
class DictionaryTest : public OutputFixture {
 protected:
  // DDB.SYS with the dictionary record of kFields and coded-field records; P3.DAT with codes.
  void make_database() {
    make_file("DDB.SYS", 16, static_cast<int>(screen::dictionary_rec::kBufferSize), 62,
              {{std::string(screen::dictionary_rec::kContactKey), dictionary_record(screen::dictionary_rec::kContactKey, kFields)},
               {"FSTATE", coded_field_record("STATE", 'F', 'S')},
               {"FREGION", coded_field_record("REGION", 'N', 'R')}});
    // Filled with blanks so that the parts of the record not set below read as padding, not as
    // NULs.
    std::vector<std::uint8_t> code(32, ' ');
    bytes::put_u16(code, 0, 32);
    // The key of a code is the table letter from the coded-field record followed by the code
    // itself: 'S' for STATE and "NY" give "SNY".
    bytes::set_text(code, {2, 10}, "SNY");
    bytes::set_text(code, screen::code_rec::description, "New York");
    // The record's key is padded with blanks to the full key length of 10.
    make_file("P3.DAT", 10, 256, 32, {{"SNY       ", code}});
  }
  // Reads the contact dictionary from DDB.SYS, opened read-only on the first read.
  std::int16_t read(screen::Dictionary& d) {
    // The file must exist before the first read. Later calls reuse the handle and do not open the
    // file again.
    if (ddb_ == 0) ddb_ = open("DDB.SYS", recmgr::kOpenReadOnly);
    return screen::read_dictionary(ddb_, screen::dictionary_rec::kContactKey, d);
  }
  // 0 means not opened yet, so a test that uses the handle directly must call read first.
  int ddb_ = 0;
};

TEST_F(DictionaryTest, ReadsTheRecordAndItsFieldDefinitions) {
  make_database();
  screen::Dictionary d;
  ASSERT_EQ(read(d), 0);
  // Fatal, because the checks below index fields that would not exist in a shorter dictionary.
  ASSERT_EQ(d.field_count(), static_cast<int>(kFields.size()));
  const screen::FieldDefinition sales = d.field(3);
  EXPECT_EQ(sales.number, 3);
  EXPECT_EQ(sales.name, "Sales");
  EXPECT_TRUE(sales.is_type(FieldType::numeric));
  EXPECT_EQ(sales.length, 7);
  EXPECT_EQ(sales.decimals, 2);
  EXPECT_EQ(sales.value_offset, 52);
  EXPECT_EQ(d.field(6).name, "Call at");
  EXPECT_FALSE(d.field(-1).valid());
  EXPECT_FALSE(d.field(static_cast<int>(kFields.size())).valid());

  // The dictionary still holds the fields of the first read. A failed read must empty it, so that
  // no caller goes on with definitions from an earlier record.
  EXPECT_EQ(screen::read_dictionary(ddb_, screen::dictionary_rec::kCompanyKey, d), recmgr::kKeyNotFound);
  EXPECT_EQ(d.field_count(), 0);
}

// The third argument of dictionary_record sets the count stored in the record, whatever number of
// fields is really there. Counts from 0 to 200 are in range and are then held against the record's
// size, so 200 is refused for lack of room but 201 for the count itself. 0xFFFF reads as -1 in a
// signed 16-bit word. A count below the real number of fields is accepted.
TEST_F(DictionaryTest, ARecordWhoseFieldsDoNotFitIsRefused) {
  const std::vector<FieldSpec> three(kFields.begin(), kFields.begin() + 3);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> record;
    std::int16_t status;
  };
  // Forty bytes with a matching length word: the record is consistent but ends before the place of
  // the field count.
  std::vector<std::uint8_t> short_record(40, 0);
  bytes::put_u16(short_record, 0, 40);
  std::vector<std::uint8_t> long_word = dictionary_record("fPROSPECT", three, 20);
  bytes::put_u16(long_word, 0, 4000);  // the length word claims more than the bytes there are
  const std::vector<Case> cases = {
      {"count past the record", dictionary_record("fPROSPECT", three, 4), screen::kDictionaryPastRecord},
      {"count 200 in a short record", dictionary_record("fPROSPECT", three, 200), screen::kDictionaryPastRecord},
      {"count past the bytes given", long_word, screen::kDictionaryPastRecord},
      {"negative count", dictionary_record("fPROSPECT", three, 0xFFFF), screen::kDictionaryBadFieldCount},
      {"count above 200", dictionary_record("fPROSPECT", three, 201), screen::kDictionaryBadFieldCount},
      {"no room for the count", short_record, screen::kDictionaryPastRecord},
      {"fewer fields than the record holds", dictionary_record("fPROSPECT", three, 2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen::Dictionary d;
    EXPECT_EQ(d.load(c.record), c.status);
    // Each refusal must leave no fields behind and have a text to show for its status.
    if (c.status != 0) {
      EXPECT_EQ(d.field_count(), 0);
      EXPECT_FALSE(d.field(0).valid());
      EXPECT_FALSE(screen::dictionary_error_text(c.status).empty());
    }
  }

  // The same through the file.
  make_file("DDB.SYS", 16, 4462, 62, {{"fPROSPECT  ", dictionary_record("fPROSPECT  ", three, 150)}});
  // A count of 150 is within the limit of 200, so the refusal can only come from the record's
  // size. The file is made before the first read, which is the one that opens it.
  screen::Dictionary d;
  EXPECT_EQ(read(d), screen::kDictionaryPastRecord);
  EXPECT_EQ(d.field_count(), 0);
}

// Types 6 to 14 have a fixed size that ignores the length, such as 2 for type 6 and 8 for types 7
// to 10. The others, including the unknown 15 and 200, take the length itself, here 7.
TEST(DictionaryRulesTest, StorageSizesByType) {
  // type: storage size for a length of 7
  const std::vector<std::pair<int, int>> sizes = {{0, 7},  {1, 7},  {2, 7},  {3, 7},  {4, 7},  {5, 7},
                                                  {6, 2},  {7, 8},  {8, 8},  {9, 8},  {10, 8}, {11, 20},
                                                  {12, 20}, {13, 4}, {14, 1}, {15, 7}, {200, 7}};
  for (auto [type, size] : sizes) EXPECT_EQ(screen::field_storage_size(type, 7), size) << type;
}

// Numeric, dollar and percent lengths count digits, commas, point and decimals but no sign: 7.2 is
// 7 digits, 2 commas, the point and 2 decimals, 12 in all. Integers do count a sign, so length 5
// gives 5 + 1 + 1 = 7. A phone is listed with the 14 characters of its punctuated form, a time
// with the 5 of "09:30".
TEST(DictionaryRulesTest, TypeNamesAndListedLengths) {
  const screen::NationalSettings plain;
  screen::NationalSettings europhon;
  europhon.euro_phone = true;
  struct Case {
    FieldType type;
    int length, decimals;
    const char* name;
    int listed;
  };
  const std::vector<Case> cases = {
      {FieldType::alpha, 30, 0, "Alpha", 30},      {FieldType::alpha_upper, 4, 0, "ALPHA", 4},
      {FieldType::coded, 2, 0, "ALPHA", 2},        {FieldType::logical, 1, 0, "Logical", 1},
      {FieldType::zoned, 5, 0, "Zoned", 5},        {FieldType::integer, 5, 0, "Integer", 7},
      {FieldType::integer, 1, 0, "Integer", 2},    {FieldType::numeric, 7, 2, "Numeric", 12},
      {FieldType::numeric, 4, 0, "Numeric", 5},    {FieldType::dollar, 6, 2, "Dollar", 10},
      {FieldType::percent, 3, 2, "Percent", 6},    {FieldType::date, 8, 0, "Date", 8},
      {FieldType::phone, 10, 0, "Phone Number", 14}, {FieldType::intl_phone, 20, 0, "Int'l Phone Number", 20},
      {FieldType::time, 4, 0, "Time", 5},          {FieldType::tiny_integer, 2, 0, "Tiny Integer", 3},
  };
  for (const Case& c : cases) {
    screen::FieldDefinition f;
    f.number = 0;
    f.type = static_cast<int>(c.type);
    f.length = c.length;
    f.decimals = c.decimals;
    EXPECT_EQ(screen::field_type_name(f.type, plain), c.name) << f.type;
    EXPECT_EQ(screen::listed_length(f, plain), c.listed) << f.type << " " << c.length << "." << c.decimals;
  }
  // The phone setting changes both the name and the listed length of the same definition: 14
  // characters become 20.
  screen::FieldDefinition phone;
  phone.number = 0;
  phone.type = static_cast<int>(FieldType::phone);
  phone.length = 10;
  EXPECT_EQ(screen::field_type_name(phone.type, europhon), "Int'l Phone Number");
  EXPECT_EQ(screen::listed_length(phone, europhon), 20);
  EXPECT_EQ(screen::field_type_name(15, plain), "?");
}

TEST_F(DictionaryTest, DisplayTextsOfEveryType) {
  make_database();
  screen::Dictionary d;
  ASSERT_EQ(read(d), 0);
  // Fields not set below stay zero. Region relies on this: its NULs must come out as three blanks.
  std::vector<std::uint8_t> rec(kDataLength, 0);
  // Offsets in the dictionary count from the first value, which lies two bytes into the record.
  auto at = [&](int field) { return 2 + d.field(field).value_offset; };
  bytes::set_text(rec, {static_cast<std::size_t>(at(0)), 30}, "Acme Ltd");
  bytes::set_text(rec, {static_cast<std::size_t>(at(1)), 2}, "NY");
  // Writes all 20 stored bytes although the field's length is 10, since the European form shows
  // the whole storage.
  bytes::set_text(rec, {static_cast<std::size_t>(at(2)), 20}, "2125551234");
  bytes::put_f64(rec, at(3), 1234567.5);
  bytes::put_i16(rec, at(4), 0);
  bytes::put_i16(rec, at(4) + 2, 1234);  // the second occurrence
  bytes::set_text(rec, {static_cast<std::size_t>(at(5)), 8}, "19930215");
  bytes::set_text(rec, {static_cast<std::size_t>(at(6)), 4}, "0930");
  bytes::put_f64(rec, at(7), 12.5);
  bytes::put_f64(rec, at(8), 1500.0);
  // A tiny integer is one signed byte, so -5 is stored as 251 and must be read back with its sign.
  rec[static_cast<std::size_t>(at(9))] = static_cast<std::uint8_t>(-5);
  bytes::set_text(rec, {static_cast<std::size_t>(at(10)), 5}, "01234");
  bytes::set_text(rec, {static_cast<std::size_t>(at(12)), 1}, "Y");
  // Sixteen characters in a field of length 12: the display stops at the length, after "+44 20
  // 7946 ", even though the storage holds more.
  bytes::set_text(rec, {static_cast<std::size_t>(at(13)), 20}, "+44 20 7946 0000");

  screen::NationalSettings plain;
  screen::NationalSettings euro;
  euro.euro_date = true;
  euro.euro_phone = true;
  // The settings are held by reference, so plain and euro have to be declared before the table and
  // outlive it.
  struct Case {
    int field;
    int occurrence;
    const screen::NationalSettings& settings;
    std::string expected;
  };
  // Percent and dollar show two decimals although kFields gives them none. Budget has 6 digits, so
  // its width is 6 + 1 comma + 3 for ".00" + 1 for the sign = 11.
  const std::vector<Case> cases = {
      {0, 0, plain, "Acme Ltd" + std::string(22, ' ')},
      {1, 0, plain, "NY"},
      {2, 0, plain, "(212) 555-1234"},
      {2, 0, euro, "2125551234          "},
      {3, 0, plain, " 1,234,567.50"},
      {4, 0, plain, "       "},   // integer 0 shows as blanks
      {4, 1, plain, "  1,234"},   // occurrence 1 lies one storage size on
      {5, 0, plain, "02/15/1993"},
      {5, 0, euro, "15/02/1993"},
      {6, 0, plain, "09:30"},
      {7, 0, plain, "  12.50"},   // percent: 2 decimals in the field's digits
      {8, 0, plain, "   1,500.00"},
      {9, 0, plain, " -5"},
      {10, 0, plain, "01234"},
      {11, 0, plain, "   "},      // zeros in a text field stop the text
      {12, 0, plain, "Y"},
      {13, 0, plain, "+44 20 7946 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen::field_display_text(d.field(c.field), rec, c.occurrence, c.settings), c.expected)
        << d.field(c.field).name << " occurrence " << c.occurrence;
  }
}

// A missing value keeps the width it would have had, 13 for Sales and 10 for a date, so columns
// stay aligned. State starts at byte 32 and takes 2 bytes, so occurrence 4 would start at 32 + 4 *
// 2 = 40, exactly the end of the record. A field number that does not exist has no width, and its
// text is empty.
TEST_F(DictionaryTest, ValuesOutsideTheRecordShowAsBlanks) {
  make_database();
  screen::Dictionary d;
  ASSERT_EQ(read(d), 0);
  std::vector<std::uint8_t> short_rec(40, 'x');  // holds Company and State only
  EXPECT_EQ(screen::field_display_text(d.field(3), short_rec, 0, {}), std::string(13, ' '));
  EXPECT_EQ(screen::field_display_text(d.field(5), short_rec, 0, {}), std::string(10, ' '));
  EXPECT_EQ(screen::field_display_text(d.field(1), short_rec, 0, {}), "xx");
  EXPECT_EQ(screen::field_display_text(d.field(1), short_rec, 4, {}), "  ");  // occurrence past the end
  EXPECT_TRUE(screen::field_value(d.field(1), short_rec, -1).empty());
  EXPECT_EQ(screen::field_display_text(d.field(99), short_rec, 0, {}), "");
}

TEST_F(DictionaryTest, CodeDescriptions) {
  make_database();
  make_standard_messages();
  screen::Dictionary d;
  ASSERT_EQ(read(d), 0);
  // Copied only after read, which is what opens the file and sets the handle.
  const int ddb = ddb_;
  const int p3 = open("P3.DAT", recmgr::kOpenReadOnly);
  using Kind = screen::CodeDescription::Kind;

  screen::CodeDescription r = screen::code_description(d, ddb, p3, 1, "NY");
  EXPECT_EQ(r.kind, Kind::description);
  EXPECT_EQ(r.text, "New York            ");

  // A code missing from the table is an ordinary result, not a failure: 20 blanks, the same width
  // as a description that was found.
  r = screen::code_description(d, ddb, p3, 1, "ZZ");  // a code not in the table
  EXPECT_EQ(r.kind, Kind::description);
  EXPECT_EQ(r.text, std::string(20, ' '));

  r = screen::code_description(d, ddb, p3, 11, "NTH");  // a coded-field record not marked coded
  EXPECT_EQ(r.kind, Kind::not_coded);
  EXPECT_EQ(r.text, "Field 11 (Region) is not coded");

  r = screen::code_description(d, ddb, p3, 0, "Acme");  // no coded-field record
  EXPECT_EQ(r.kind, Kind::no_record);
  EXPECT_EQ(r.text, std::string(20, ' '));

  // Field 40 lies past the 14 defined ones and is answered like a field without a coded-field
  // record.
  r = screen::code_description(d, ddb, p3, 40, "NY");
  EXPECT_EQ(r.kind, Kind::no_record);

  // Kept for the end because nothing after it can look up a code. The old handle number is passed
  // on purpose to force a read error.
  store::close_file(p3).ignore();
  r = screen::code_description(d, ddb, p3, 1, "NY");  // the code file is gone: the caller checks
  EXPECT_EQ(r.kind, Kind::failed);
  EXPECT_NE(r.status, 0);
}

// A backslash is added only when the directory is not empty and does not already end in a
// backslash or a colon, so "D:" stays relative to the drive's current directory. A given path is
// used unchanged if its last part is DDB.SYS or DCB.SYS in either case. Any other name, such as
// NOTES.SYS, is ignored, and the flag picks the file.
TEST(DictionaryPathTest, DirectoryNameAndGivenNames) {
  EXPECT_EQ(screen::dictionary_path("C:\\KW3\\DATA", false), "C:\\KW3\\DATA\\DDB.SYS");
  EXPECT_EQ(screen::dictionary_path("C:\\KW3\\DATA", true), "C:\\KW3\\DATA\\DCB.SYS");
  EXPECT_EQ(screen::dictionary_path("C:\\KW3\\", false), "C:\\KW3\\DDB.SYS");
  EXPECT_EQ(screen::dictionary_path("D:", false), "D:DDB.SYS");
  EXPECT_EQ(screen::dictionary_path("", true), "DCB.SYS");
  EXPECT_EQ(screen::dictionary_path("C:\\KW3", false, "..\\OTHER\\DDB.SYS"), "..\\OTHER\\DDB.SYS");
  EXPECT_EQ(screen::dictionary_path("C:\\KW3", false, "dcb.sys"), "dcb.sys");
  EXPECT_EQ(screen::dictionary_path("C:\\KW3", true, "NOTES.SYS"), "C:\\KW3\\DCB.SYS");
}

}  // namespace
