// Finding the user-defined code tables in VOLUME.SYS.
#include <gtest/gtest.h>

#include "layouts/system_files_layout.h"
#include "layouts/volume_records.h"
#include "records/codes/code_tables.h"
#include "tests/records/codes/codes_fixture.h"

namespace {

namespace v = core::volume_rec;

// One user field as a test describes it. The width is written as given, even outside the valid
// range, so that the lookup's own limits can be tested.
struct Entry {
  std::string name;
  char kind;
  char prefix;
  int width;
};

class UserTableTest : public codes_test::CodesFixture {
 protected:
  // Writes the database's record "01" (or "30") with these entries, cut to length bytes.
  void entries(std::string_view record_prefix, const std::vector<Entry>& list,
               std::size_t length = v::kUserFieldsLength) {
    std::vector<std::uint8_t> rec(v::kUserFieldsLength, 0);
    const int n = open("VOLUME.SYS");
    const std::string key = core::volume_key(record_prefix, "DEMO");
    // The settings record holds other data as well, so it is read first and just its entries are
    // replaced. The company fields record is built from zeros.
    if (record_prefix == v::kSettingsPrefix) {
      ASSERT_EQ(store::read_record(n, key, rec), 0);
    }
    bytes::set_text(rec, {2, 12}, key);
    // Clears every entry, or the demo's INDUSTRY and SOURCE would remain after a shorter list.
    for (std::size_t i = 0; i < v::kUserFieldEntryCount; ++i)
      std::fill_n(rec.begin() + static_cast<std::ptrdiff_t>(v::kUserFieldEntries + v::kUserFieldEntrySize * i),
                  v::kUserFieldEntrySize, 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto e = bytes::Bytes(rec).subspan(v::kUserFieldEntries + v::kUserFieldEntrySize * i, v::kUserFieldEntrySize);
      bytes::set_text(e, v::user_field::name, list[i].name);
      e[v::user_field::kKind] = static_cast<std::uint8_t>(list[i].kind);
      e[v::user_field::kPrefix] = static_cast<std::uint8_t>(list[i].prefix);
      e[v::user_field::kWidth] = static_cast<std::uint8_t>(list[i].width);
    }
    // The length word must agree with the number of bytes written, since a cut record is how the
    // tests make an entry end too early.
    bytes::put_u16(rec, 0, static_cast<std::uint16_t>(length));
    ASSERT_EQ(store::write_record(n, key, std::span(rec).first(length)), 0);
    EXPECT_EQ(store::close_file(n), 0);
  }
  // Puts the whole result in one string: prefix, width, name and a Z for a zoned field, or "*"
  // when there is no such table.
  std::string table(int number) {
    int width = 0;
    std::string name;
    bool zoned = false;
    const char prefix = records::find_user_table(database, number, width, name, &zoned);
    if (prefix == records::kNoTable) return "*";
    return std::string(1, prefix) + " " + std::to_string(width) + " " + name + (zoned ? " Z" : "");
  }
};

TEST_F(UserTableTest, DemoDatabaseHasIndustryAndSource) {
  // User tables count from 9; the numbers below belong to the built-in tables, so 8 finds nothing
  // here.
  EXPECT_EQ(table(9), "A 9 INDUSTRY");
  EXPECT_EQ(table(10), "B 6 SOURCE");
  EXPECT_EQ(table(11), "*");
  EXPECT_EQ(table(8), "*");
  const records::CodeTable t = records::code_table(database, 9);
  EXPECT_EQ(t.form, "UCFMXX");
  EXPECT_EQ(t.title, "INDUSTRY Codes");
}

TEST_F(UserTableTest, DistinctPrefixesFromTheExclamationMarkNumberTheTables) {
  // BLANK and DIGIT get no number: a blank lies below '!', and digits serve as prefixes of
  // built-in tables. REGION is thus 9, and AGAIN, with the same prefix R, neither takes a number
  // nor changes the width of 4. BANG becomes 10 and WIDE 11, their widths 0 and 40 held to 1 and
  // 9.
  entries(v::kSettingsPrefix, {{"BLANK", 'A', ' ', 3},
                               {"DIGIT", 'A', '5', 3},
                               {"REGION", 'Z', 'R', 4},
                               {"AGAIN", 'A', 'R', 2},
                               {"BANG", 'A', '!', 0},
                               {"WIDE", 'A', 'W', 40}});
  EXPECT_EQ(table(9), "R 4 REGION Z");
  // A width outside 1 to 9 is held to that range.
  EXPECT_EQ(table(10), "! 1 BANG");
  EXPECT_EQ(table(11), "W 9 WIDE");
  EXPECT_EQ(table(12), "*");
}

TEST_F(UserTableTest, ShortRecordHasOnlyTheEntriesItHolds) {
  // Two entries in the record; the second does not end within its length.
  entries(v::kSettingsPrefix, {{"FIRST", 'A', 'F', 3}, {"SECOND", 'A', 'S', 3}},
          v::kUserFieldEntries + v::kUserFieldEntrySize + 10);
  EXPECT_EQ(table(9), "F 3 FIRST");
  // SECOND has 10 bytes in the record, less than a full entry, so it is ignored although its name
  // begins there.
  EXPECT_EQ(table(10), "*");
  // A record of the plain settings length ends before any entry.
  entries(v::kSettingsPrefix, {}, v::kSettingsLength);
  EXPECT_EQ(table(9), "*");
}

TEST_F(UserTableTest, CompanyDatabaseSearchesItsCompanyFieldsAfterTheContactFields) {
  entries(v::kCompanyFieldsPrefix, {{"INDUSTRY", 'A', 'A', 9}, {"SIZE", 'Z', 'S', 2}});
  // The new record is there already, but a contact database does not look at it.
  EXPECT_EQ(table(11), "*");
  database.company = true;
  EXPECT_EQ(table(10), "B 6 SOURCE");
  // The company's INDUSTRY has prefix A, which the contact fields have already used, so it gets no
  // new number and SIZE follows SOURCE directly.
  EXPECT_EQ(table(11), "S 2 SIZE Z");
  EXPECT_EQ(table(12), "*");
}

}  // namespace
