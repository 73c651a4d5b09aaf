// The demo database of any size: mkinstall --contacts writes contacts as they are made, the same
// ones a default build makes, and a stream that repeats a key is refused.
#include <filesystem>
#include <map>

#include "tests/records/contacts/contact_fixture.h"
#include "tools/mkinstall/demo_database.h"
#include "layouts/volume_records.h"
#include "tools/mkinstall/installation.h"

namespace contacts_test {
namespace {

// The reader returns an error text that is empty when all went well. A failure is reported here,
// so a caller that expects an empty file can't mistake a failed read for one.
std::vector<mkinstall::Record> records_of(const std::string& path) {
  std::vector<mkinstall::Record> out;
  EXPECT_EQ(mkinstall::read_record_file(path, out), "");
  return out;
}

TEST(DemoDatabase, ACountOfContactsGivesThoseContactsTheirActivitiesAndTheNumbering) {
  TempDir dir;
  const auto small = dir.path() / "small", large = dir.path() / "large";
  ASSERT_EQ(mkinstall::build_installation(mkinstall::testing::demo_options(small, false)), "");
  mkinstall::BuildOptions options = mkinstall::testing::demo_options(large, false);
  options.contacts = 1500;
  ASSERT_EQ(mkinstall::build_installation(options), "");

  std::vector<mkinstall::Record> small_contacts, large_contacts, small_activities, large_activities;
  {
    // The store's paths are relative to the current directory, so each installation is read inside
    // a block of its own. The files are closed before the block ends, because both installations
    // use the same file names.
    InDir in(small);
    store::set_user_count(1);
    ASSERT_EQ(store::init_file_table(), 0);
    small_contacts = records_of("DEMO\\P1.DAT");
    small_activities = records_of("DEMO\\P4.DAT");
    (void)store::close_all_files();
  }
  std::uint32_t last_number = 0;
  {
    InDir in(large);
    ASSERT_EQ(store::init_file_table(), 0);
    large_contacts = records_of("DEMO\\P1.DAT");
    large_activities = records_of("DEMO\\P4.DAT");
    // The last number issued is four bytes at offset 14 of the numbering record, behind the
    // two-byte length word and the twelve-byte key.
    for (const auto& r : records_of("VOLUME.SYS"))
      if (r.key == core::volume_key(core::numbering_rec::kPrefix, "DEMO")) last_number = bytes::get_u32(r.bytes, 14);
    (void)store::close_all_files();
  }
  EXPECT_EQ(small_contacts.size(), 200u);
  ASSERT_EQ(large_contacts.size(), 1500u);
  EXPECT_EQ(last_number, 1500u);
  // The same seed makes the same first 200 contacts, with the same activities.
  std::map<std::string, std::vector<std::uint8_t>> large_by_key;
  for (const auto& r : large_contacts) large_by_key[r.key] = r.bytes;
  // A key missing from the large database gives an empty record from the map, which differs from
  // the small one's, so a missing contact fails here too.
  for (const auto& r : small_contacts) EXPECT_EQ(large_by_key[r.key], r.bytes) << r.key;
  std::size_t large_of_first_200 = 0;
  // An activity's key starts with the ten-character contact number. The conversion skips its
  // leading blanks, so "       200" counts as 200 and the activities of contacts 201 to 1500 are
  // left out.
  for (const auto& r : large_activities)
    if (std::stoi(r.key.substr(0, 10)) <= 200) ++large_of_first_200;
  EXPECT_EQ(large_of_first_200, small_activities.size());
  EXPECT_GT(large_activities.size(), small_activities.size());
}

class DemoStreamFiles : public InstallationFixture {};

TEST_F(DemoStreamFiles, AStreamThatGivesAKeyTwiceIsRefused) {
  ASSERT_EQ(store::init_file_table(), 0);
  mkinstall::Record a;
  a.key = "KEY1";
  a.bytes.assign(20, ' ');
  bytes::set_text(a.bytes, {2, 4}, "KEY1");
  mkinstall::finish_record(a.bytes);
  // The callback hands out the same record on its first two calls and ends the stream on the
  // third. The second time its key equals the one before, which the writer must refuse with an
  // error text.
  int given = 0;
  const std::string bad = mkinstall::write_record_stream(
      "DEMO\\TWICE.DAT", {4, 20, 20, {}},
      [&](const mkinstall::Record*& next) {
        next = &a;
        return given++ < 2;
      },
      false);
  EXPECT_NE(bad.find("given twice"), std::string::npos) << bad;
}

TEST(DemoDatabase, TheCountIsDigitsUpToTheLimit) {
  int n = -1;
  EXPECT_TRUE(mkinstall::parse_contact_count("100000", n));
  EXPECT_EQ(n, 100000);
  EXPECT_TRUE(mkinstall::parse_contact_count("0", n));
  EXPECT_EQ(n, 0);
  // Refused are an empty text, a sign, a letter after digits, a number over the limit, and one too
  // large for an int, which must not wrap round to a smaller number that would pass.
  for (const char* bad : {"", "-5", "12a", "1000001", "99999999999"}) EXPECT_FALSE(mkinstall::parse_contact_count(bad, n)) << bad;
}

}  // namespace
}  // namespace contacts_test

namespace contacts_test {
namespace {

TEST(AddDatabase, AnEmptyDatabaseJoinsTheCatalogueAndTheOthersStayAsTheyWere) {
  TempDir dir;
  const auto root = dir.path() / "office";
  mkinstall::BuildOptions options = mkinstall::testing::demo_options(root, false);
  // A new installation is built first; a second database joins an existing one.
  ASSERT_EQ(mkinstall::add_database(options, "sales"), "");
  std::vector<mkinstall::Record> volume_before, demo_before;
  {
    InDir in(root);
    ASSERT_EQ(store::init_file_table(), 0);
    volume_before = records_of("VOLUME.SYS");
    demo_before = records_of("DEMO\\P1.DAT");
    (void)store::close_all_files();
  }
  ASSERT_EQ(mkinstall::add_database(options, "NORTH-2"), "");
  // The database was added as "sales", so names are compared without regard to case. The other two
  // are refused for their form: one has path characters, and the other has eleven letters where a
  // name has room for ten.
  EXPECT_NE(mkinstall::add_database(options, "SALES"), "");     // there already
  EXPECT_NE(mkinstall::add_database(options, "..\\DEMO"), "");  // not a name
  EXPECT_NE(mkinstall::add_database(options, "ELEVENCHARS"), "");

  InDir in(root);
  ASSERT_EQ(store::init_file_table(), 0);
  const auto volume_after = records_of("VOLUME.SYS");
  std::map<std::string, std::vector<std::uint8_t>> after;
  for (const auto& r : volume_after) after[r.key] = r.bytes;
  // Each earlier volume record must be there unchanged, byte for byte; one that was lost would
  // show as an empty record from the map. Records added for the new database are allowed.
  for (const auto& r : volume_before) EXPECT_EQ(after[r.key], r.bytes) << "changed: " << r.key;
  EXPECT_EQ(records_of("DEMO\\P1.DAT").size(), demo_before.size());
  EXPECT_TRUE(records_of("NORTH-2\\P1.DAT").empty());
  EXPECT_FALSE(records_of("NORTH-2\\P3.DAT").empty());  // the code tables
  const std::string north = core::padded_database_name("NORTH-2");
  for (const char* code : {"00", "01", "02", "03", "06", "07", "10", "41"})
    EXPECT_TRUE(after.count(code + north)) << "record " << code << " of NORTH-2";
  // The numbering of the new database starts at 0. The counter goes up before a number is used, so
  // its first contact will get number 1.
  EXPECT_EQ(bytes::get_u32(after["06" + north], 14), 0u);
  EXPECT_EQ(bytes::text(after["01" + north], core::volume_rec::database_directory), "NORTH-2");
  EXPECT_FALSE(after.count("08" + north));  // rep control stays off
  // Its code-table menus.
  bool codes_menu = false;
  // The menu keys are searched for the name anywhere in them, so one menu record of the new
  // database is enough.
  for (const auto& r : records_of("MENU.SYS")) codes_menu = codes_menu || r.key.find("NORTH-2") != std::string::npos;
  EXPECT_TRUE(codes_menu);
  (void)store::close_all_files();
}

}  // namespace
}  // namespace contacts_test
