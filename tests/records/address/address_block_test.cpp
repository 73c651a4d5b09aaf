// Address blocks of a contact and of a company, from templates written for each case into the
// demo database's code file, with the demo dictionary's fields.
#include <gtest/gtest.h>

#include "records/address/address_block.h"
#include "records/address/report_fields.h"
#include "screen/output/dictionary.h"
#include "tests/records/codes/codes_fixture.h"

namespace {

using records::AddressBlock;

// Every record built here has this length, so each numbered field the tests fill lies inside it; a
// field past the end of a record would get no value.
constexpr std::size_t kRecordSize = 512;

// The contact exists in memory alone, while the country templates go through the code file, which
// is where the builder finds them by the contact's country code. A case therefore changes contact_
// or the country record, or both, and then asks for a block.
class AddressBlockTest : public codes_test::CodesFixture {
 protected:
  void SetUp() override {
    CodesFixture::SetUp();
    dictionary_file_ = 0;
    ASSERT_EQ(store::open_file(dictionary_file_, "DEMO\\DDB.SYS", recmgr::kOpenReadOnly), 0);
    ASSERT_EQ(screen::read_dictionary(dictionary_file_, screen::dictionary_rec::kContactKey, dictionary_), 0);
    // The field table needs the dictionary, and fresh_contact() at the end of SetUp needs the
    // field table to find its places, so these steps keep their order.
    fields_ = records::build_report_field_table(dictionary_);
    code_file_ = open("DEMO\\P3.DAT");
    fresh_contact();
  }

  void fresh_contact() {
    // Blanks, not NULs, stand for empty fields here, so every field not set below is blank text.
    contact_.assign(kRecordSize, ' ');
    set(32, "MR.");
    set(33, "John");
    set(34, "Q");
    set(35, "Smith");
    set(37, "PRESIDENT");
    set(22, "Acme Tools");
    set(23, "12 Main Street");
    set(26, "Boston");
    set(27, "MA");
    set(28, "02110");
    set(50, "ZZ");
    set(51, "19930105");
    // Numbers lie in the record in binary form, eight bytes for the dollar amount and two for the
    // integer, so they bypass set(), which writes text.
    bytes::put_f64(contact_, place(58), 12345.5);
    bytes::put_i16(contact_, place(59), 250);
  }

  // A field's value_offset does not count the two-byte length word at the start of a record, hence
  // the 2. The field must exist, since the pointer is used unchecked.
  std::size_t place(int number) { return 2 + static_cast<std::size_t>(fields_.field(number)->value_offset); }
  // An empty text blanks the field. ASSERT_NE leaves this helper alone, not the test that called
  // it.
  void set(int number, std::string_view text) {
    const records::ReportField* f = fields_.field(number);
    ASSERT_NE(f, nullptr) << number;
    bytes::set_text(contact_, {place(number), static_cast<std::size_t>(f->length)}, text);
  }
  // The country ZZ with these template lines.
  void country(const std::vector<std::string>& lines, std::string_view code = "ZZ") {
    // Prefix '6' marks country records. Writing the same code again replaces the earlier template,
    // which is how one test can run many templates under ZZ.
    auto rec = codes_test::code_of('6', code, "Testland", records::country_rec::kLength);
    for (std::size_t i = 0; i < lines.size(); ++i)
      bytes::set_text(rec, records::country_rec::template_line(i), lines[i]);
    put_code_record(rec);
  }
  // Checks the full width of each line before it cuts the blanks at the end. Blanks at the start
  // stay, so expected lines must show them, but blanks at the end of a line cannot be tested
  // through this helper.
  std::vector<std::string> lines(const AddressBlock& block) {
    std::vector<std::string> out;
    for (int i = 0; i < block.count(); ++i) {
      std::string l(block.line(i));
      EXPECT_EQ(l.size(), records::kAddressLineWidth);
      while (!l.empty() && l.back() == ' ') l.pop_back();
      out.push_back(l);
    }
    // The lines after the last are NUL throughout.
    for (int i = block.count(); i < records::kAddressLines; ++i)
      for (char c : block.lines[static_cast<std::size_t>(i)]) EXPECT_EQ(c, '\0');
    return out;
  }
  std::vector<std::string> contact_block(bool option) {
    // A new builder for each call matters: a builder keeps the country record it has read and
    // would go on using the template of the case before.
    records::AddressBlockBuilder builder(code_file_, screen::NationalSettings{});
    return lines(builder.contact_block(contact_, fields_, records::build_field_value_table(fields_, contact_), option));
  }

  screen::Dictionary dictionary_;
  int dictionary_file_ = 0;
  int code_file_ = 0;
  records::ReportFieldTable fields_;
  std::vector<std::uint8_t> contact_;
};

using Lines = std::vector<std::string>;

TEST_F(AddressBlockTest, TemplatesGiveTheirLines) {
  struct Case {
    const char* what;
    Lines templ;
    int changed;  // a field made blank for the case, or 0
    bool option;
    Lines expected;
  };
  // The cut case shows the width rule: "12 Main Street" has 14 characters, two of them make 28,
  // and the third gives its first 9, "12 Main S", to reach 37. In the first squeezed case field 34
  // is blank, so its "." has nothing to follow and goes with the extra blank. A comma left first
  // turns into a blank, so ", MA  02110" starts with two blanks.
  const Case cases[] = {
      {"an empty line goes and the lines below move up", {"[33] [35]", "[24]", "", "[26], [27]  [28]"}, 0, true,
       {"John Smith", "Boston, MA  02110"}},
      {"[37] with the option off", {"[33] [35]", "[37]", "[22]"}, 0, false, {"John Smith", "Acme Tools"}},
      {"[37] with the option on", {"[33] [35]", "[37]", "[22]"}, 0, true, {"John Smith", "PRESIDENT", "Acme Tools"}},
      {"squeezed: an empty initial and its stray \".\"", {"[32] [33] [34]. [35]"},
       34, true, {"MR. John Smith"}},
      {"squeezed: an empty first field", {"[32] [33] [34]. [35]"}, 32, true,
       {"John Q. Smith"}},
      {"a comma left first by an empty city", {"[26], [27]  [28]"}, 26, true,
       {"  MA  02110"}},
      {"a comma between words and an empty field", {"[33], [24], [35]"}, 0, true, {"John, Smith"}},
      {"dates", {"[51A]", "[51]", "[51B]", "[51C]", "[51E]", "[51F]"}, 0, true,
       {"January 5, 1993", "01/05/93", "Tuesday January 5, 1993", "Tuesday", "1993", "01/05/1993"}},
      {"a blank date", {"[51A]x", "[51]"}, 51, true, {"x"}},
      {"descriptions", {"[27D]", "[50d]"}, 0, true, {"Massachusetts", "Testland"}},
      {"numbers", {"[58] [59]"}, 0, true, {"$12,345.50 250"}},
      {"a \"+\" first", {"+[33]"}, 0, true, {" John"}},
      {"cut to 37 characters", {"[23][23][23]"}, 0, true, {"12 Main Street12 Main Street12 Main S"}},
      {"an unclosed \"[\"", {"Dear [33"}, 0, true, {"Dear John"}},
      {"a field beyond the dictionary", {"[250]", "[0]x", "[abc]y"}, 0, true, {"x", "y"}},
      {"a reference of 25 characters", {"[22222222222222222222222]", "[33]"}, 0, true, {"John"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the field blanked by the case before.
    fresh_contact();
    if (c.changed != 0) set(c.changed, "");
    country(c.templ);
    EXPECT_EQ(contact_block(c.option), c.expected);
  }
}

// No country record is written here, so the lines come from the demo database's own US record,
// whose first line has no "." after the initial. The empty second address line drops out.
TEST_F(AddressBlockTest, BlankCountryUsesTheUnitedStatesTemplate) {
  set(50, "");
  EXPECT_EQ(contact_block(true), (Lines{"MR. John Q Smith", "PRESIDENT", "Acme Tools", "12 Main Street", "Boston, MA  02110"}));
  // Turning the option off removes the line of field 37 and leaves the others as they were.
  EXPECT_EQ(contact_block(false), (Lines{"MR. John Q Smith", "Acme Tools", "12 Main Street", "Boston, MA  02110"}));
}

TEST_F(AddressBlockTest, MissingCountryRecordLeavesTheBlockEmpty) {
  set(50, "QQ");
  EXPECT_EQ(contact_block(true), Lines{});
}

// The record changes on disk between two calls to one builder. The second call still gives "John"
// from the kept copy, and forget_country() makes the third read the new template.
TEST_F(AddressBlockTest, KeptCountryRecordServesTheNextBlockOfTheSameCountry) {
  country({"[33]"});
  records::AddressBlockBuilder builder(code_file_, screen::NationalSettings{});
  // The values point into contact_, so the contact must stay in place while they are used.
  const auto values = records::build_field_value_table(fields_, contact_);
  EXPECT_EQ(lines(builder.contact_block(contact_, fields_, values, true)), Lines{"John"});
  country({"[35]"});
  EXPECT_EQ(lines(builder.contact_block(contact_, fields_, values, true)), Lines{"John"});
  builder.forget_country();
  EXPECT_EQ(lines(builder.contact_block(contact_, fields_, values, true)), Lines{"Smith"});
}

TEST_F(AddressBlockTest, CompanyBlockMapsTheContactNumbersToTheCompanyFields) {
  // A company dictionary of its own: 22 name, 27 state, 33 contact, 34 marks nothing, 38
  // country, 40 fax; the rest left out.
  records::ReportFieldTable company;
  auto field = [&](int n, int type, int length, int offset) {
    // The last number is the offset without the length word, as put() below adds 2 to it.
    company.set(n, records::ReportField{"F" + std::to_string(n), type, length, 0, 2, offset});
  };
  field(22, 0, 30, 10);
  field(26, 0, 20, 40);
  field(27, 3, 2, 60);
  field(33, 0, 20, 100);
  field(34, 0, 10, 120);
  field(38, 3, 2, 211);
  field(40, 11, 10, 140);
  // Field 50 gets "US" on purpose: [50] must give "ZZ" from field 38, which shows that the number
  // was mapped and not taken as it stands.
  field(50, 0, 2, 180);
  std::vector<std::uint8_t> rec(kRecordSize, ' ');
  auto put = [&](int n, std::string_view text) {
    const records::ReportField* f = company.field(n);
    bytes::set_text(rec, {2 + static_cast<std::size_t>(f->value_offset), static_cast<std::size_t>(f->length)}, text);
  };
  put(22, "Acme Tools");
  put(26, "Boston");
  put(27, "MA");
  put(33, "Jane Roe");
  put(34, "Sales");
  put(38, "ZZ");
  put(40, "6175550199");
  put(50, "US");
  // Here [43] gives field 33, [44] field 34, [50] field 38 and [52] field 40, while [45] and [37]
  // give nothing. The [37] line therefore disappears, and eight template lines make seven. [34] is
  // empty too, although field 34 holds "Sales", and the wide gaps after it shrink to single
  // blanks.
  country({"[22]", "  [43]  x", "[44]   [45]", "[50] [50D] [27D]", "[52]", "[37]", "[26]  +", "[34]a   b   c"});
  records::AddressBlockBuilder builder(code_file_, screen::NationalSettings{});
  const auto values = records::build_field_value_table(company, rec);
  EXPECT_EQ(lines(builder.company_block(rec, company, values)),
            (Lines{"Acme Tools", "Jane Roe  x", "Sales", "ZZ Testland Massachusetts", "6175550199", "Boston  +", "a b c"}));
}

}  // namespace
