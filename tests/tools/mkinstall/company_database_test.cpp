// The company databases mkinstall builds: the demo database FIRMS beside DEMO, and an empty one
// added with --database NAME --company. Each is read as the company screens read it: the control
// records of VOLUME.SYS, the forms, and the keys that lead from a company to its contacts and to
// their activities.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "layouts/activity.h"
#include "layouts/company.h"
#include "layouts/contact.h"
#include "layouts/volume_records.h"
#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/file_check.h"
#include "records/companies/company_links.h"
#include "screen/editor/form_record.h"
#include "store/check_io.h"
#include "store/record_file.h"
#include "tests/tools/mkinstall/installation_fixture.h"

namespace mkinstall::testing {
namespace {

namespace fs = std::filesystem;
namespace co = records::company_rec;
namespace ct = records::contact_rec;
using Bytes = std::vector<std::uint8_t>;

Bytes read(int file, std::string_view key) {
  Bytes rec(static_cast<std::size_t>(store::file_block(file)->record_length));
  EXPECT_EQ(store::read_record(file, key, rec), 0) << std::string(key);
  rec.resize(std::min<std::size_t>(rec.size(), bytes::record_length_word(rec)));
  return rec;
}

// Every record of the file by the key, in its order; false when there is no such key.
bool read_by_key(int file, std::int16_t key_number, std::vector<Bytes>& out) {
  out.clear();
  const std::int16_t started = store::start_read(file, key_number, "");
  if (started != 0 && started != 9 && started != 4) return false;
  Bytes rec(static_cast<std::size_t>(store::file_block(file)->record_length));
  while (store::read_forward(file, 0, rec) == 0)
    out.emplace_back(rec.begin(), rec.begin() + std::min<std::size_t>(rec.size(), bytes::record_length_word(rec)));
  return true;
}

// The records of a company by the key leading from it, as the company screens walk them.
std::vector<Bytes> company_records(int file, std::int16_t key, bytes::Field field, std::string_view company) {
  std::vector<Bytes> out;
  Bytes rec(static_cast<std::size_t>(store::file_block(file)->record_length));
  EXPECT_EQ(records::walk_company_records(file, key, field, company, rec,
                                          [&](records::LinkStep&) {
                                            out.emplace_back(rec.begin(), rec.begin() + bytes::record_length_word(rec));
                                            return std::int16_t{0};
                                          }),
            0);
  return out;
}

screen::Form volume_form(int volume, std::string_view code, std::string_view database, Bytes& form_bytes) {
  const Bytes rec = read(volume, core::volume_key(code, database));
  screen::Form form;
  if (rec.size() <= core::database_form_rec::kForm) return form;
  form_bytes.assign(rec.begin() + core::database_form_rec::kForm, rec.end());
  bytes::put_u16(form_bytes, 0, static_cast<std::uint16_t>(form_bytes.size()));
  EXPECT_EQ(form.load(form_bytes), 0) << code;
  return form;
}

// One installation for the tests of the demo company database.
class CompanyDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ASSERT_EQ(build_installation(demo_options(dir_->path() / "inst")), "");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    in_ = std::make_unique<InDir>(dir_->path() / "inst");
    store::set_user_count(1);
    store::init_file_table().ignore();
  }
  void TearDown() override {
    store::close_all_files().ignore();
    in_.reset();
  }
  int open(std::string_view path) {
    int file = 0;
    EXPECT_EQ(store::open_file(file, path, recmgr::kOpenReadOnly), 0) << path;
    return file;
  }

  static TempDir* dir_;
  std::unique_ptr<InDir> in_;
};
TempDir* CompanyDemo::dir_ = nullptr;

// What a company database must hold for the company screen, its contact screen and the listings,
// record by record of VOLUME.SYS.
TEST_F(CompanyDemo, ControlRecordsAndFormsOfTheCompanyDatabase) {
  const int volume = open("VOLUME.SYS");
  const std::string db = "FIRMS";
  EXPECT_EQ(bytes::text(read(volume, core::volume_key("00", db)), core::catalogue_rec::description),
            "Demo companies of Harbourline");
  const Bytes settings = read(volume, core::volume_key("01", db));
  EXPECT_EQ(bytes::text(settings, core::volume_rec::company_database), "Y");
  EXPECT_EQ(bytes::text(settings, core::volume_rec::database_directory), "FIRMS");
  EXPECT_EQ(bytes::text(read(volume, core::volume_key("30", db)), core::volume_rec::letters_directory), "FIRMS");
  // The contact file's keys: 0, three lookup keys, then the company number (key 4); the company
  // file's: 0 and three lookup keys.
  EXPECT_EQ(records::contact_company_key(read(volume, core::volume_key("05", db))), 4);
  EXPECT_EQ(read(volume, core::volume_key("35", db)).at(records::company_link::kCompanyKeyCountByte), 4);
  EXPECT_EQ(read(volume, core::volume_key("35", db)).size(), 246u);
  // A contact database's control record counts its keys alike.
  EXPECT_EQ(records::contact_company_key(read(volume, core::volume_key("05", "DEMO"))), 4);
  EXPECT_EQ(bytes::text(read(volume, core::volume_key("40", db)), {14, 80}).substr(0, 18), "Number     Company");
  EXPECT_GT(bytes::get_u16(read(volume, core::volume_key("37", db)), 30 + 2), 0);  // a second column
  // The records it shares with DEMO, under its own name.
  for (const char* code : {"03", "04", "07", "09", "10", "41"}) {
    const Bytes mine = read(volume, core::volume_key(code, db)), demo = read(volume, core::volume_key(code, "DEMO"));
    ASSERT_GT(mine.size(), 14u) << code;
    EXPECT_EQ(Bytes(mine.begin() + 14, mine.end()), Bytes(demo.begin() + 14, demo.end())) << code;
  }

  struct FormCase {
    const char* code;
    const char* name;
    std::vector<std::pair<int, std::size_t>> fields;  // place on the form, value offset
  };
  const std::vector<FormCase> forms{
      {"31", "COMPNY", {{0, co::number.offset}, {1, co::name.offset}, {7, co::postal_code.offset}, {8, co::country.offset},
                        {9, co::telephone.offset}, {10, co::fax.offset}}},
      {"32", "CUSTOM", {{0, co::kFixedLength}}},
      // The contact form of a company database: its fields where the contact form "02" has them.
      {"34", "MAIN  ", {{1, ct::company.offset}, {7, ct::postal_code.offset}, {9, ct::prefix.offset}, {12, ct::last_name.offset},
                        {15, ct::title.offset}, {17, ct::fax.offset}, {19, ct::country.offset}}},
  };
  for (const FormCase& c : forms) {
    Bytes form_bytes;
    const screen::Form form = volume_form(volume, c.code, db, form_bytes);
    EXPECT_EQ(form.name(), c.name) << c.code;
    for (auto [place, offset] : c.fields) {
      ASSERT_LT(place, form.field_count()) << c.code;
      EXPECT_EQ(form.field(place).value_offset(), offset) << c.code << " field " << place;
    }
  }
  Bytes form_bytes;
  const screen::Form page1 = volume_form(volume, "31", db, form_bytes);
  EXPECT_EQ(page1.field(8).lookup().prefix, "6");  // the country table
  bool counter = false;
  for (int n = 0; n < page1.field_count(); ++n) counter = counter || page1.field(n).record_number() == 1;
  EXPECT_TRUE(counter) << "the count of companies";
  // Page 3 holds no fields, so the screen passes it over.
  EXPECT_LE(read(volume, core::volume_key("33", db)).size() - core::database_form_rec::kForm, 470u);
  Bytes contact_bytes;
  const screen::Form contact_form = volume_form(volume, "34", db, contact_bytes);
  Bytes demo_bytes;
  const screen::Form demo_page = volume_form(volume, "02", "DEMO", demo_bytes);
  for (int n = 0; n < 20; ++n) EXPECT_EQ(contact_form.field(n).value_offset(), demo_page.field(n).value_offset()) << n;

  // The forms of CONTROL.SYS the company screens load.
  const int control = open("CONTROL.SYS");
  for (const char* name : {"CMPSYS", "KWPM16", "KWPM13"}) {
    screen::Form form;
    EXPECT_EQ(form.load(read(control, name)), 0) << name;
  }
}

TEST_F(CompanyDemo, CompaniesWithTheirContactsAndActivities) {
  const int volume = open("VOLUME.SYS");
  const int p1 = open("FIRMS\\P1.DAT");
  const int p2 = open("FIRMS\\P2.DAT");
  const int p4 = open("FIRMS\\P4.DAT");
  const std::int16_t company_key = records::contact_company_key(read(volume, core::volume_key("05", "FIRMS")));
  std::vector<Bytes> companies, contacts, activities;
  ASSERT_TRUE(read_by_key(p2, 0, companies));
  ASSERT_TRUE(read_by_key(p1, 0, contacts));
  ASSERT_TRUE(read_by_key(p4, 0, activities));
  ASSERT_EQ(companies.size(), 50u);

  // Companies and contacts share one counter: no number is both, and the numbering record holds
  // the last.
  std::set<std::string> numbers;
  std::uint32_t highest = 0;
  for (const auto* list : {&companies, &contacts})
    for (const Bytes& r : *list) {
      EXPECT_TRUE(numbers.insert(std::string(bytes::raw_text(r, co::number))).second) << bytes::raw_text(r, co::number);
      highest = std::max<std::uint32_t>(highest, std::stoul(std::string(bytes::raw_text(r, co::number))));
    }
  EXPECT_EQ(bytes::get_u32(read(volume, core::volume_key("06", "FIRMS")), 14), highest);

  std::map<std::string, std::string> company_of;  // contact number -> company number
  int using_address = 0, own_address = 0;
  std::size_t walked_contacts = 0, walked_activities = 0;
  for (const Bytes& company : companies) {
    const std::string number(bytes::raw_text(company, co::number));
    const auto mine = company_records(p1, company_key, ct::company_number, number);
    EXPECT_GE(mine.size(), 3u) << number;
    EXPECT_LE(mine.size(), 8u) << number;
    walked_contacts += mine.size();
    for (const Bytes& c : mine) {
      company_of[std::string(bytes::raw_text(c, ct::number))] = number;
      EXPECT_EQ(bytes::raw_text(c, ct::company), bytes::raw_text(company, co::name));
      EXPECT_EQ(bytes::raw_text(c, ct::rep), bytes::raw_text(company, co::rep));
      const std::string_view uses = bytes::raw_text(c, ct::uses_company_address);
      ASSERT_TRUE(uses == "Y" || uses == "N");
      if (uses == "Y") {
        ++using_address;
        EXPECT_EQ(bytes::raw_text(c, ct::company_block), bytes::raw_text(company, co::address_block));
        EXPECT_EQ(bytes::raw_text(c, ct::country), bytes::raw_text(company, co::country));
      } else {
        ++own_address;
      }
    }
    // P4.DAT key 1 leads from the company to the activities of all its contacts.
    const auto acts = company_records(p4, records::company_link::kActivityCompanyKey,
                                      records::activity_rec::company, number);
    walked_activities += acts.size();
    for (const Bytes& a : acts)
      EXPECT_EQ(company_of[std::string(bytes::raw_text(a, {2, 10}))], number) << "an activity of another company's contact";
  }
  EXPECT_EQ(walked_contacts, contacts.size());
  EXPECT_EQ(walked_activities, activities.size());
  EXPECT_GT(using_address, 50);
  EXPECT_GT(own_address, 20);
  // Every activity belongs to a contact, and carries its company's number.
  for (const Bytes& a : activities) {
    const std::string contact(bytes::raw_text(a, {2, 10}));
    ASSERT_TRUE(company_of.count(contact)) << contact;
    EXPECT_EQ(bytes::raw_text(a, records::activity_rec::company), company_of[contact]);
  }
  // The company file's lookup keys: name, city and postal code; no fifth key.
  std::vector<Bytes> by_key;
  for (std::int16_t key = 1; key <= 3; ++key) {
    ASSERT_TRUE(read_by_key(p2, key, by_key)) << key;
    EXPECT_EQ(by_key.size(), companies.size()) << key;
  }
  EXPECT_FALSE(read_by_key(p2, 4, by_key));
  EXPECT_FALSE(read_by_key(p1, company_key + 1, by_key));
}

TEST(CompanyDatabase, AddedEmptyWithItsFilesAndRecordsAndTheCheckPasses) {
  TempDir dir;
  const fs::path root = dir.path() / "office";
  const BuildOptions options = demo_options(root, false);
  ASSERT_EQ(build_installation(options), "");
  ASSERT_EQ(add_database(options, "north", DatabaseKind::company), "");
  EXPECT_NE(add_database(options, "NORTH", DatabaseKind::company), "");  // there already
  EXPECT_NE(add_database(options, "FIRMS", DatabaseKind::contacts), "");

  InDir in(root);
  store::set_user_count(1);
  ASSERT_EQ(store::init_file_table(), 0);
  std::map<std::string, Bytes> volume;
  {
    std::vector<Record> all;
    ASSERT_EQ(read_record_file("VOLUME.SYS", all), "");
    for (Record& r : all) volume[r.key] = std::move(r.bytes);
  }
  const std::string north = core::padded_database_name("NORTH");
  for (const char* code : {"00", "01", "04", "05", "06", "07", "10", "30", "31", "32", "33", "34", "35", "37", "40", "41"})
    EXPECT_TRUE(volume.count(code + north)) << "record " << code;
  EXPECT_FALSE(volume.count("08" + north));  // rep control stays off
  EXPECT_EQ(bytes::text(volume["00" + north], core::catalogue_rec::description), "Company database NORTH");
  EXPECT_EQ(bytes::text(volume["01" + north], core::volume_rec::company_database), "Y");
  EXPECT_EQ(bytes::text(volume["30" + north], core::volume_rec::database_directory), "NORTH");
  EXPECT_EQ(bytes::get_u32(volume["06" + north], 14), 0u);
  EXPECT_EQ(records::contact_company_key(volume["05" + north]), 4);

  struct FileCase {
    const char* path;
    int keys;  // the file's keys, key 0 included
  };
  for (const FileCase& f : std::vector<FileCase>{{"NORTH\\P1.DAT", 5}, {"NORTH\\P2.DAT", 4}, {"NORTH\\P4.DAT", 2},
                                                 {"NORTH\\P3.DAT", 2}, {"NORTH\\DDB.SYS", 1}, {"NORTH\\DCB.SYS", 1},
                                                 {"NORTH\\P5.DAT", 1}, {"NORTH\\CP5.DAT", 1}, {"NORTH\\CP6.DAT", 1},
                                                 {"NORTH\\CP7.DAT", 1}}) {
    int file = 0;
    ASSERT_EQ(store::open_file(file, f.path, recmgr::kOpenReadOnly), 0) << f.path;
    std::vector<Bytes> records;
    EXPECT_TRUE(read_by_key(file, static_cast<std::int16_t>(f.keys - 1), records)) << f.path;
    EXPECT_FALSE(read_by_key(file, static_cast<std::int16_t>(f.keys), records)) << f.path;
    const std::string_view path = f.path;
    const bool empty = !path.ends_with("P3.DAT") && !path.ends_with("DDB.SYS") && !path.ends_with("DCB.SYS");
    EXPECT_EQ(store::file_block(file)->record_count == 0, empty) << f.path;
    (void)store::close_file(file);
  }
  (void)store::close_all_files();
  const recmgr::InstallationReport report = recmgr::check_installation(root.string(), false);
  EXPECT_TRUE(report.ok()) << recmgr::describe(report);
  EXPECT_TRUE(std::any_of(report.files.begin(), report.files.end(),
                          [](const recmgr::FileReport& f) { return f.path.find("NORTH") != std::string::npos; }));
}

}  // namespace
}  // namespace mkinstall::testing
