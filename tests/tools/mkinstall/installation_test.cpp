// The installation built from data/: every file opens through the record file layer and its
// records decode with the layouts the programs read them with.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "layouts/dictionary_layout.h"
#include "layouts/file_parameter_layout.h"
#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "screen/editor/form_record.h"
#include "store/check_io.h"
#include "store/create_file.h"
#include "store/record_file.h"
#include "tests/tools/mkinstall/installation_fixture.h"
#include "tools/mkinstall/collating_source.h"
#include "tools/mkinstall/record_files.h"

namespace mkinstall::testing {
namespace {

namespace fs = std::filesystem;

// The installation is built once for the whole suite, and each test enters it, opens its own file
// table and closes it again. This works because the tests open the shared files read-only; a test
// that writes needs an installation of its own, as the InstallationBuild tests have.
class Installation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    std::string error = build_installation(demo_options(dir_->path() / "inst"));
    ASSERT_EQ(error, "");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // The order matters: the file table opens BTPARMS.SYS at its start and the tests name files
  // relative to the installation, so the current directory has to be changed first.
  void SetUp() override {
    in_ = std::make_unique<InDir>(dir_->path() / "inst");
    store::set_user_count(1);
    store::init_file_table().ignore();
  }
  // Files are closed while the current directory is still the installation. Resetting in_ then
  // restores the previous directory, so by the time the suite deletes the temporary directory the
  // process no longer stands in it.
  void TearDown() override {
    store::close_all_files().ignore();
    in_.reset();
  }

  // Opens a file read-only; a failure fails the test.
  int open(std::string_view path) {
    // The number stays 0 unless open_file sets it. EXPECT_EQ records a failure but doesn't stop
    // the test, so a caller that can't go on without the file asserts that the number is not 0.
    int file = 0;
    EXPECT_EQ(store::open_file(file, path, recmgr::kOpenReadOnly), 0) << path;
    return file;
  }
  // Reads one record by key 0 into a buffer of the file's record length, then cuts it to the
  // length in the record's own length word. The size() checks in the tests therefore see the
  // stored length. The min keeps a length word greater than the buffer from enlarging the result.
  std::vector<std::uint8_t> read(int file, std::string_view key) {
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(store::file_block(file)->record_length));
    EXPECT_EQ(store::read_record(file, key, rec), 0) << std::string(key);
    rec.resize(std::min<std::size_t>(rec.size(), bytes::record_length_word(rec)));
    return rec;
  }
  // Reads in the order of the given key, from the place start leads to up to the first non-zero
  // status. It does not stop where the records matching start end, so a caller that wants one
  // group must cut the result itself. An empty start reads the file from its beginning.
  std::vector<std::vector<std::uint8_t>> read_all(int file, std::int16_t key_number, std::string_view start = "") {
    std::vector<std::vector<std::uint8_t>> out;
    EXPECT_TRUE(store::passes_check(store::start_read(file, key_number, start)));
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(store::file_block(file)->record_length));
    while (store::read_forward(file, 0, rec) == 0) {
      out.emplace_back(rec.begin(), rec.begin() + std::min<std::size_t>(rec.size(), bytes::record_length_word(rec)));
    }
    return out;
  }

  // Static because GoogleTest makes a new fixture object for each test, while the directory has to
  // outlive them; in_ belongs to the single test.
  static TempDir* dir_;
  std::unique_ptr<InDir> in_;
};
TempDir* Installation::dir_ = nullptr;

using bytes::upper;

TEST_F(Installation, EveryRecordFileOpensThroughTheRecordFileLayer) {
  for (std::string_view path : {"MESSAGES.SYS", "HELP.SYS", "CONTROL.SYS", "MENU.SYS", "PARM.SYS", "VOLUME.SYS",
                                "CODES.SYS", "DEMO\\DDB.SYS", "DEMO\\P1.DAT", "DEMO\\P3.DAT", "DEMO\\P4.DAT"}) {
    int file = open(path);
    // Stops here on a failed open, before file_block is asked about a number that no open has
    // given.
    ASSERT_NE(file, 0) << path;
    EXPECT_GT(store::file_block(file)->record_count, 0u) << path;
    store::close_file(file).ignore();
  }
  // These files must exist and open even though the build puts no records in them.
  for (std::string_view path : {"DEMO\\P5.DAT", "DEMO\\P6.DAT", "DEMO\\P7.DAT"}) {
    int file = open(path);
    ASSERT_NE(file, 0) << path;
    EXPECT_EQ(store::file_block(file)->record_count, 0u) << path;
    store::close_file(file).ignore();
  }
  // Plain files beside them.
  std::ifstream alt("UPPER.ALT", std::ios::binary);
  std::vector<char> sequence((std::istreambuf_iterator<char>(alt)), std::istreambuf_iterator<char>());
  // 265 is 9 leading bytes and 256 entries, one for each byte value. The entry for 'a' (97) is
  // therefore at 9 + 97 = 106, and holds 'A': lower case sorts as upper case, while a digit sorts
  // as itself.
  ASSERT_EQ(sequence.size(), 265u);
  // Where char is signed, the byte 0xAC would compare as -84, hence the cast.
  EXPECT_EQ(static_cast<unsigned char>(sequence[0]), 0xAC);
  EXPECT_EQ(sequence[9 + 'a'], 'A');
  EXPECT_EQ(sequence[9 + '1'], '1');
  EXPECT_TRUE(fs::exists("LOGO.KW3"));
  EXPECT_TRUE(fs::exists("transfer.cfg"));
}

TEST_F(Installation, MessagesAreKeyedByTheirFourDigits) {
  int file = open("MESSAGES.SYS");
  auto rec = read(file, "0007");
  // The text starts at offset 14, after the key and the rest of the record's head, and c_text ends
  // it at its zero byte.
  EXPECT_EQ(bytes::c_text(rec, {14, rec.size() - 14}), "Please wait...");
  rec = read(file, "0159");
  EXPECT_NE(bytes::c_text(rec, {14, rec.size() - 14}).find("%d"), std::string_view::npos);
  // Without a buffer read_record only tells whether the key exists. A number that has no message
  // must be reported as not found, not answered with a neighbouring record.
  EXPECT_EQ(store::read_record(file, "0001"), recmgr::kKeyNotFound);
}

TEST_F(Installation, HelpPagesBeginWithAPositionAndChainBothWays) {
  int file = open("HELP.SYS");
  auto first = read(file, "MN-013");
  ASSERT_GT(first.size(), 23u);
  EXPECT_EQ(first[20], 27);  // Esc, column, row
  EXPECT_EQ(first[21], 3);  // the title, indented two places
  EXPECT_EQ(first[22], 4);
  // Offset 8 names the page before and offset 14 the page after, 6 characters each. The first page
  // of a chain has blanks at 8; MN-013 names MN-113 as its next page, and MN-113 must name MN-013
  // in return.
  EXPECT_EQ(bytes::text(first, {8, 6}), "");
  EXPECT_EQ(bytes::text(first, {14, 6}), "MN-113");
  auto second = read(file, "MN-113");
  EXPECT_EQ(bytes::text(second, {8, 6}), "MN-013");
  // The shared page of the database fields.
  EXPECT_EQ(store::read_record(file, "FLD#??"), 0);
}

TEST_F(Installation, FormsLoadIntoTheFormBuffer) {
  int file = open("CONTROL.SYS");
  screen::Form form;
  ASSERT_EQ(form.load(read(file, "UCFM10")), 0);
  EXPECT_EQ(form.name(), "UCFM10");
  EXPECT_EQ(bytes::text(form.buffer(), screen::form_rec::key_label(7)), "List");
  EXPECT_EQ(bytes::text(form.buffer(), screen::form_rec::key_help(7)), "FK-107");
  // Must stop the test on a mismatch, because the lines below address fields 0 and 1.
  ASSERT_EQ(form.field_count(), 2);
  EXPECT_EQ(form.field(0).row(), 8);
  EXPECT_EQ(form.field(0).column(), 26);
  EXPECT_EQ(form.field(0).length(), 3);
  EXPECT_EQ(form.field(1).value_offset(), 9u);  // the description, from the record's offset 3
  EXPECT_EQ(form.field(1).length(), 20);
  // Loading into the same object replaces the first form, so field(0) now means the field of
  // UCFMYY.
  ASSERT_EQ(form.load(read(file, "UCFMYY")), 0);
  EXPECT_EQ(form.field(0).check(), screen::kCheckList);
  EXPECT_EQ(form.field(0).value_list(), "/1/2/");
}

// Every function of the main loop's dispatch table is on a menu that MAIN reaches, with a page.
TEST_F(Installation, MainMenuReachesEveryFunctionWithAHelpPage) {
  int menus = open("MENU.SYS");
  int help = open("HELP.SYS");
  std::set<int> codes;
  // A walk over the menus with a stack of names still to read. The seen list keeps a menu that can
  // be reached by two ways, or that leads back to an earlier one, from being read again, so the
  // walk ends.
  std::vector<std::string> todo{"MAIN"}, seen;
  while (!todo.empty()) {
    std::string name = todo.back();
    todo.pop_back();
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    std::string key = name;
    // Menu keys are padded with blanks to 10 characters. The two code menus belong to a database,
    // whose name, padded alike, follows: "CODES     DEMO      ".
    key.resize(10, ' ');
    if (name == "CODES" || name == "MORE CODES") key += "DEMO      ";
    auto rec = read(menus, key);
    const int count = bytes::get_i16(rec, 68);
    ASSERT_GT(count, 0) << name;
    // The menu has a head of 70 bytes, with the entry count at 68, and 54 bytes for each entry: 10
    // entries make 70 + 540 = 610 bytes. A size that disagrees with the count stops the test
    // before entries are read past the end.
    ASSERT_EQ(rec.size(), 70u + 54u * static_cast<std::size_t>(count)) << name;
    for (int i = 0; i < count; ++i) {
      // Within an entry the text is at 0 (30 characters), the help page at 30 (6) and the action
      // at 42 (11).
      const std::size_t at = 70 + 54 * static_cast<std::size_t>(i);
      std::string action(bytes::text(rec, {at + 42, 11}));
      std::string page(bytes::text(rec, {at + 30, 6}));
      EXPECT_EQ(store::read_record(help, page), 0) << "help " << page << " of " << bytes::text(rec, {at, 30});
      // '^' leads to another menu and '*' to a selection code of the main loop. For a blank
      // action, action[0] is the string's terminating zero, which matches neither.
      if (action[0] == '^') todo.push_back(action.substr(1));
      if (action[0] == '*') codes.insert(std::stoi(action.substr(1)));
    }
  }
  std::set<int> dispatched{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                           23, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 41, 42, 43, 44, 45, 46, 47};
  // The comparison goes one way: each dispatched code must be found on a menu, but a menu code
  // outside the set is not reported here.
  for (int code : dispatched) EXPECT_TRUE(codes.count(code)) << "selection code " << code;
  // The company functions are on the menu a company database adds to OUTPUT.
  auto company = read(menus, "COMPTASK  ");
  EXPECT_EQ(bytes::get_i16(company, 68), 4);
}

TEST_F(Installation, UsersAndTheirDatabaseAccess) {
  int menus = open("MENU.SYS");
  // The key is a single zero byte. The length has to be given, since a view made from the literal
  // alone would end at the zero and be empty.
  auto users = read(menus, std::string_view("\0", 1));
  // 22 bytes of head and 60 places of 58 bytes: 22 + 60 * 58 = 3502. The second user therefore
  // starts at 22 + 58 = 80, and a record with the key 1 would be needed only after 60 users.
  ASSERT_EQ(users.size(), 3502u);
  EXPECT_EQ(bytes::text(users, {22, 3}), "SUP");
  EXPECT_EQ(bytes::text(users, {22 + 4, 30}), "System Supervisor");
  EXPECT_EQ(bytes::text(users, {22 + 38, 10}), "DEMO");
  EXPECT_EQ(bytes::text(users, {22 + 58, 3}), "JMS");
  EXPECT_EQ(store::read_record(menus, std::string_view("\1", 1)), recmgr::kKeyNotFound);  // 4 users fit one record
  int volume = open("VOLUME.SYS");
  auto access = read(volume, "08DEMO      ");
  // Access entries are 6 bytes long from offset 14: the user's code (3), a letter (1) and a 16-bit
  // number (2). The first entry has its number at 14 + 4 = 18; the fourth starts at 14 + 6 * 3 =
  // 32 and has its letter at 35.
  EXPECT_EQ(bytes::text(access, {14, 3}), "SUP");
  EXPECT_EQ(bytes::get_i16(access, 18), 96);
  EXPECT_EQ(bytes::text(access, {14 + 6 * 3, 3}), "TLW");
  EXPECT_EQ(bytes::text(access, {14 + 6 * 3 + 3, 1}), "B");
}

TEST_F(Installation, ParameterRecords) {
  int parm = open("PARM.SYS");
  auto system = read(parm, "*******");
  // The name that stands here is the printer record's key without its leading P: DOTMAT is read
  // below as PDOTMAT.
  EXPECT_EQ(bytes::text(system, {14, 6}), "DOTMAT");
  EXPECT_EQ(bytes::text(system, {38, 1}), "Y");
  EXPECT_EQ(bytes::text(system, {104, 10}), "NNNNNNNNNN");
  auto startup = read(parm, "STARTUP");
  EXPECT_EQ(startup.size(), 258u);
  EXPECT_EQ(bytes::get_u16(startup, 10), 7);   // normal
  EXPECT_EQ(bytes::get_u16(startup, 18), 1);   // background
  EXPECT_EQ(bytes::text(startup, {20, 10}), "DEMO");
  auto modem = read(parm, "*MODEM ");
  EXPECT_EQ(bytes::text(modem, {9, 40}), "AT Z");
  auto printer = read(parm, "PDOTMAT");
  EXPECT_EQ(printer.size(), 820u);
  // Printer strings are 30 bytes each from offset 40, so number 23, counted from 0, lies at 730;
  // 26 of them fill the record's 820 bytes. The literal is two characters, Esc and '@', because
  // '@' is no hex digit and ends the escape.
  EXPECT_EQ(bytes::c_text(printer, {40 + 30 * 23, 30}), "\x1B@");
  EXPECT_EQ(store::read_record(parm, "x1"), 0);
  auto letter = read(parm, "FLETTER");
  EXPECT_EQ(letter.size(), 132u);
  EXPECT_EQ(bytes::get_i16(letter, 42), 66);  // lines per page
  EXPECT_EQ(bytes::text(letter, {46, 1}), "N");  // single sheets
}

TEST_F(Installation, ControlRecordsOfTheDemoDatabase) {
  int volume = open("VOLUME.SYS");
  // Keys in VOLUME.SYS are a two-digit record code followed by the database name padded to 10
  // characters.
  EXPECT_EQ(bytes::text(read(volume, "00DEMO      "), {14, 30}), "Demo contacts of Harbourline");
  auto settings = read(volume, "01DEMO      ");
  EXPECT_EQ(bytes::text(settings, {4, 10}), "DEMO");
  EXPECT_EQ(bytes::text(settings, {44, 66}), "DEMO");
  EXPECT_EQ(bytes::text(settings, {256, 2}), "US");
  EXPECT_EQ(bytes::text(settings, {287, 1}), "N");
  EXPECT_EQ(bytes::text(settings, {288, 10}), "INDUSTRY");
  EXPECT_EQ(bytes::text(settings, {299, 1}), "A");
  EXPECT_EQ(settings[300], 9);
  // The last number given to a contact. It has to agree with the sample data, whose 200 contacts
  // are numbered 1 to 200; otherwise the next contact added would not get the number after the
  // last.
  EXPECT_EQ(bytes::get_u32(read(volume, "06DEMO      "), 14), 200u);
  EXPECT_EQ(read(volume, "05DEMO      ").size(), 246u);

  // A database form: the record from offset 12, its length word the record's length - 12.
  auto page1 = read(volume, "02DEMO      ");
  std::vector<std::uint8_t> form_bytes(page1.begin() + 12, page1.end());
  bytes::put_u16(form_bytes, 0, static_cast<std::uint16_t>(page1.size() - 12));
  screen::Form form;
  ASSERT_EQ(form.load(form_bytes), 0);
  EXPECT_EQ(form.name(), "MAIN  ");
  // The contact screen checks fields by their place on page 1.
  EXPECT_EQ(form.field(1).value_offset(), 12u);    // company
  EXPECT_EQ(form.field(7).value_offset(), 154u);   // postal code
  EXPECT_EQ(form.field(9).value_offset(), 189u);   // prefix
  EXPECT_EQ(form.field(12).value_offset(), 215u);  // last name
  EXPECT_EQ(form.field(15).value_offset(), 265u);  // title
  EXPECT_EQ(form.field(16).record_number(), 1);    // the count of contacts
  EXPECT_EQ(form.field(17).value_offset(), 373u);  // fax
  EXPECT_EQ(form.field(19).title(), "Country");
  EXPECT_EQ(form.field(19).value_offset(), 363u);
  EXPECT_EQ(form.field(19).lookup().prefix, "6");
  // Page 3 holds no fields, so the screen passes it over.
  EXPECT_LE(read(volume, "09DEMO      ").size(), 470u);
  auto territory = read(volume, "41DEMO      ");
  // Territory entries are 24 bytes from offset 14, with the rep at 20 within the entry. The second
  // one, at 38, starts the range of RBK at postal code 40000, the same limit that
  // ContactsAndTheirActivities checks on the contacts.
  EXPECT_EQ(bytes::text(territory, {14 + 24, 10}), "40000");
  EXPECT_EQ(bytes::text(territory, {14 + 24 + 20, 3}), "RBK");
}

TEST_F(Installation, ContactDictionaryLiesOverTheContactRecord) {
  namespace dr = screen::dictionary_rec;
  namespace fd = screen::field_def;
  int ddb = open("DEMO\\DDB.SYS");
  auto dict = read(ddb, dr::kContactKey);
  const int count = bytes::get_i16(dict, dr::kFieldCount);
  // Fields are numbered from 21, so 40 fields are the numbers 21 to 60, and a field's place in the
  // record is its number less 21.
  EXPECT_EQ(count, 40);
  // Field 50 (the 30th, numbered from 21) is the country code at record offset 363.
  const std::size_t country = dr::field_offset(50 - 21);
  EXPECT_EQ(bytes::text(dict, {country + fd::name.offset, fd::name.width}), "Country");
  // The dictionary counts value offsets from behind the record's 2-byte length word, while the
  // forms count from the record's start. The country code is stored here as 361 and found at 363.
  EXPECT_EQ(bytes::get_u16(dict, country + fd::kValueOffset) + 2, 363);
  EXPECT_EQ(dict[country + fd::kType], 3);
  EXPECT_EQ(bytes::get_u16(dict, dr::field_offset(27 - 21) + fd::kValueOffset) + 2, 152);  // state
  EXPECT_EQ(dict[dr::field_offset(43 - 21) + fd::kOption], 0);  // the rep field reads as a rep code
  auto coded = read(ddb, "FCOUNTRY        ");
  EXPECT_EQ(coded[screen::coded_field_rec::kCodedFlag], 'F');
  // The prefix that selects the country table in P3.DAT; CodeTablesInCodeAndDescriptionOrder reads
  // it under "6US".
  EXPECT_EQ(coded[screen::coded_field_rec::kTablePrefix], '6');
}

TEST_F(Installation, ContactsAndTheirActivities) {
  int p1 = open("DEMO\\P1.DAT");
  int p4 = open("DEMO\\P4.DAT");
  auto contacts = read_all(p1, 0);
  ASSERT_EQ(contacts.size(), 200u);
  // Numbers are right-justified in 10 characters, so that the text order of the key is also the
  // numeric order: "         9" comes before "        10".
  EXPECT_EQ(bytes::raw_text(contacts[0], {2, 10}), "         1");
  EXPECT_EQ(bytes::raw_text(contacts[199], {2, 10}), "       200");
  // Key 3 of the contact file is the last name, in upper-case order.
  auto by_last = read_all(p1, 3);
  // Checked before the order, so that a contact left out of key 3 can't go unnoticed.
  ASSERT_EQ(by_last.size(), 200u);
  for (std::size_t i = 1; i < by_last.size(); ++i)
    EXPECT_LE(upper(bytes::raw_text(by_last[i - 1], {215, 20})), upper(bytes::raw_text(by_last[i], {215, 20})));

  std::set<std::string> names;
  std::size_t with_activities = 0;
  for (const auto& c : contacts) {
    names.insert(std::string(bytes::text(c, {199, 15})) + " " + std::string(bytes::text(c, {215, 20})));
    EXPECT_EQ(bytes::text(c, {363, 2}), "US");
    // The territory table of the database gave each contact its rep by postal code.
    const char zip = bytes::text(c, {154, 10})[0];
    // By the first digit of the postal code: '2' gives JMS, '5' gives RBK and '8' gives TLW.
    EXPECT_EQ(bytes::text(c, {325, 4}), zip < '4' ? "JMS" : zip < '7' ? "RBK" : "TLW") << bytes::text(c, {154, 10});
    EXPECT_EQ(bytes::text(c, {164, 20}).size(), 10u);  // ten digits of a national number
    std::string number(bytes::raw_text(c, {2, 10}));
    // Key 0 of the activity file begins with the contact number, so the contact's activities stand
    // together from here. The list runs on to the end of the file, which is why the loop below
    // stops at the first other number.
    auto acts = read_all(p4, 0, number);
    std::string latest;
    for (auto it = acts.begin(); it != acts.end() && bytes::raw_text(*it, {2, 10}) == number; ++it)
      latest = std::max(latest, std::string(bytes::raw_text(*it, {12, 8})));
    // The contact repeats the greatest of the 8-character values its activities hold at offset 12,
    // or has blanks when it has no activities. The two files are built separately readable, so a
    // change in one must be followed in the other.
    if (latest.empty()) {
      EXPECT_EQ(bytes::text(c, {303, 8}), "") << number;
    } else {
      ++with_activities;
      EXPECT_EQ(bytes::raw_text(c, {303, 8}), latest) << number;
    }
  }
  EXPECT_GT(names.size(), 150u);  // the names are varied, not one contact repeated
  EXPECT_GT(with_activities, 100u);
  // Every activity belongs to a contact; key 1 (the company number) holds them all as duplicates.
  auto activities = read_all(p4, 0);
  for (const auto& a : activities) EXPECT_EQ(store::read_record(p1, bytes::raw_text(a, {2, 10})), 0);
  EXPECT_EQ(read_all(p4, 1).size(), activities.size());
}

TEST_F(Installation, CodeTablesInCodeAndDescriptionOrder) {
  int p3 = open("DEMO\\P3.DAT");
  // Key 0 is the table's one-character prefix and the code padded to 9. Record lengths differ
  // between tables: a rep has 330 bytes, a country 256.
  auto rep = read(p3, "2JMS      ");
  EXPECT_EQ(rep.size(), 330u);
  EXPECT_EQ(bytes::text(rep, {127, 30}), "Joan M. Sorensen");
  EXPECT_EQ(bytes::text(rep, {32, 10}), "9");
  auto country = read(p3, "6US       ");
  EXPECT_EQ(country.size(), 256u);
  EXPECT_NE(bytes::text(country, {32 + 25 * 6, 25}).find("[28]"), std::string_view::npos);
  // Key 1: prefix, description, code.
  auto by_description = read_all(p3, 1, "0");
  std::vector<std::string> activities;
  for (const auto& r : by_description)
    if (r[2] == '0') activities.emplace_back(bytes::raw_text(r, {12, 20}));
  // An empty or one-entry list would count as sorted and prove nothing.
  ASSERT_GT(activities.size(), 3u);
  EXPECT_TRUE(std::is_sorted(activities.begin(), activities.end()));
}

TEST_F(Installation, FileParametersAreRegisteredInEachDirectory) {
  namespace fp = store::file_parameter_rec;
  // The program directory's BTPARMS.SYS is the one the table opened at its start.
  int system = 0;
  // The status says the file is open already, yet the number is set to the open file, and the
  // reads below use it.
  EXPECT_EQ(store::open_file(system, "BTPARMS.SYS", recmgr::kOpenReadOnly), store::kAlreadyOpen);
  EXPECT_EQ(store::read_record(system, "MESSAGES.SYS"), 0);
  // File names are right-justified in 12 characters. A database's files are registered in its own
  // directory, so P1.DAT must be missing here and present in DEMO.
  EXPECT_EQ(store::read_record(system, "      P1.DAT"), recmgr::kKeyNotFound);
  int params = open("DEMO\\BTPARMS.SYS");
  auto p1 = read(params, "      P1.DAT");
  EXPECT_EQ(bytes::get_u16(p1, fp::key_length.offset), 10);
  // The greatest record length of the contact file; the rebuild test below sizes its buffers by
  // it.
  EXPECT_EQ(bytes::get_u16(p1, fp::maximum_length.offset), 5290);
  EXPECT_EQ(bytes::get_u16(p1, fp::user_count.offset), 0);
}

// A copy of data/ that a test may change.
fs::path copy_of_data(const TempDir& dir) {
  fs::path data = dir.path() / "data";
  fs::copy(source_dir() + "/data", data, fs::copy_options::recursive);
  return data;
}

// Replaces the first occurrence of from, which need not be a whole line. The text is read
// completely before the ofstream truncates the same file. A missing text ends only this function,
// not the test that called it.
void replace_line(const fs::path& file, std::string_view from, std::string_view to) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), to);
  std::ofstream(file) << text;
}

TEST(InstallationBuild, ABrokenSourceLeavesNothingBehind) {
  TempDir dir;
  fs::path data = copy_of_data(dir);
  // Field 29 is now followed by 31, so the build must stop at that line and name the file, the
  // line and the number it expected.
  replace_line(data / "demo/dictionary.txt", "field 30 \"Extension\"", "field 31 \"Extension\"");
  BuildOptions o = demo_options(dir.path() / "inst");
  o.data_directory = data.string();
  std::string error = build_installation(o);
  EXPECT_NE(error.find("demo/dictionary.txt:13: expected field number 30"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "inst"));
  // Nothing with .building- in its name may stay beside the target either, so the directory that
  // holds both is searched.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".building-"), std::string::npos) << entry.path();
}

TEST(InstallationBuild, ARebuildKeepsTheDatabasesUnlessAskedToReplaceThem) {
  TempDir dir;
  fs::path data = copy_of_data(dir);
  BuildOptions o = demo_options(dir.path() / "inst");
  o.data_directory = data.string();
  ASSERT_EQ(build_installation(o), "");

  // Opens and closes a file table of its own on each call, so no record file stays open while
  // build_installation runs between the calls. It takes the directory because it also reads the
  // installation set aside.
  auto company_of_contact_1 = [&](const fs::path& inst) {
    InDir in(inst);
    store::init_file_table().ignore();
    int file = 0;
    EXPECT_EQ(store::open_file(file, "DEMO\\P1.DAT", recmgr::kOpenNormal), 0);
    std::vector<std::uint8_t> rec(5290);
    EXPECT_EQ(store::read_record(file, "         1", rec), 0);
    std::string company(bytes::text(rec, {12, 30}));
    store::close_all_files().ignore();
    return company;
  };
  {
    InDir in(dir.path() / "inst");
    store::init_file_table().ignore();
    int file = 0;
    ASSERT_EQ(store::open_file(file, "DEMO\\P1.DAT", recmgr::kOpenNormal), 0);
    std::vector<std::uint8_t> rec(5290);
    ASSERT_EQ(store::read_record(file, "         1", rec), 0);
    // The buffer has the greatest length; cutting it to the length word writes the record back at
    // the length it had.
    rec.resize(bytes::record_length_word(rec));
    bytes::set_text(rec, {12, 30}, "Changed By The Office");
    ASSERT_EQ(store::write_record(file, "         1", rec), 0);
    store::close_all_files().ignore();
  }
  {
    // The logon log, which the program makes itself and registers in BTPARMS.SYS.
    InDir in(dir.path() / "inst");
    // The build doesn't make this file, so its entry in BTPARMS.SYS survives only if a rebuild
    // carries over entries it did not write itself.
    ASSERT_EQ(store::create_file("LOG.KW3", 4, 128, 128), 0);
  }
  replace_line(data / "messages.txt", "0007 Please wait...", "0007 One moment, please...");
  // Without replace_all the rebuild must bring the new message text and still keep both the
  // changed contact and the log.
  ASSERT_EQ(build_installation(o), "");
  {
    InDir in(dir.path() / "inst");
    store::init_file_table().ignore();
    int log = 0;
    EXPECT_EQ(store::open_file(log, "LOG.KW3", recmgr::kOpenNormal), 0);  // still registered
    store::close_all_files().ignore();
  }
  EXPECT_EQ(company_of_contact_1(dir.path() / "inst"), "Changed By The Office");
  std::string error;
  std::string messages = dump_file((dir.path() / "inst" / "MESSAGES.SYS").string(), error);
  EXPECT_NE(messages.find("0007 One moment, please..."), std::string::npos) << error;

  o.replace_all = true;
  ASSERT_EQ(build_installation(o), "");
  EXPECT_NE(company_of_contact_1(dir.path() / "inst"), "Changed By The Office");
  // Replacing everything sets the old installation aside whole under this name, so the office's
  // change is gone from inst but can still be read here.
  EXPECT_EQ(company_of_contact_1(dir.path() / "inst.previous-1"), "Changed By The Office");
}

TEST(InstallationBuild, AFileIsWrittenWholeOrNotAtAll) {
  TempDir dir;
  Collating identity;
  // The counter is an int because a std::uint8_t would wrap at 255 and never reach 256. The bare
  // directory gets this table, in which each byte sorts as itself, as its UPPER.ALT before the
  // file table is opened there.
  for (int b = 0; b < 256; ++b) identity.map[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
  const std::vector<std::uint8_t> sequence = collating_file(identity);
  std::ofstream(dir.path() / "UPPER.ALT", std::ios::binary)
      .write(reinterpret_cast<const char*>(sequence.data()), static_cast<std::streamsize>(sequence.size()));
  InDir in(dir.path());
  store::set_user_count(1);
  store::init_file_table().ignore();
  auto record = [](std::string key, std::uint8_t fill) {
    Record r{key, std::vector<std::uint8_t>(20, fill)};
    // The key goes to bytes 2 to 5, behind the length word; the remaining bytes keep the fill
    // value, which tells the records apart.
    std::copy(key.begin(), key.end(), r.bytes.begin() + 2);
    finish_record(r.bytes);
    return r;
  };
  const FileShape shape{4, 64, 16, {}};
  // The repeated key comes last, after two records that could be written. The file must still be
  // left with no records, not with those two.
  std::string error = write_record_file("TWICE.DAT", shape, {record("0001", 1), record("0002", 2), record("0001", 3)});
  EXPECT_NE(error.find("key 0001 given twice"), std::string::npos) << error;
  std::vector<Record> left;
  EXPECT_EQ(read_record_file("TWICE.DAT", left), "");
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(write_record_file("ONCE.DAT", shape, {record("0001", 1), record("0002", 2)}), "");
  EXPECT_EQ(read_record_file("ONCE.DAT", left), "");
  EXPECT_EQ(left.size(), 2u);
  store::close_all_files().ignore();
}

TEST(InstallationBuild, TheSampleDataIsTheSameOnEveryBuild) {
  TempDir dir;
  ASSERT_EQ(build_installation(demo_options(dir.path() / "a", false)), "");
  ASSERT_EQ(build_installation(demo_options(dir.path() / "b", false)), "");
  // Compares the dumps, that is the records as text, rather than the bytes of the files. These are
  // paths of the file system, hence the slash in place of the backslash the record file layer
  // takes.
  for (std::string_view file : {"DEMO/P1.DAT", "DEMO/P4.DAT"}) {
    std::string error_a, error_b;
    std::string a = dump_file((dir.path() / "a" / file).string(), error_a);
    std::string b = dump_file((dir.path() / "b" / file).string(), error_b);
    EXPECT_EQ(error_a, "");
    // Two empty dumps would be equal too, so the size shows that there was something to compare.
    EXPECT_GT(a.size(), 10000u);
    EXPECT_EQ(a, b) << file;
  }
  // Without --users there are no user records.
  std::string error;
  // The line break before the word limits the search to lines that begin with it, so a menu text
  // that contains it doesn't match.
  EXPECT_EQ(dump_file((dir.path() / "a" / "MENU.SYS").string(), error).find("\nuser "), std::string::npos);
  // A dump that failed could lack user lines as well, so the line above counts only together with
  // an empty error.
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace mkinstall::testing
