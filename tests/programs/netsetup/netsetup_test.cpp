// netsetup: the directory an installed database points to, the records it copies into VOLUME.SYS
// and MENU.SYS, and its dialogue with what bad input gets.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "core/menus/menu_record.h"
#include "layouts/file_parameter_layout.h"
#include "store/file_catalogue.h"
#include "netsetup_fixture.h"
#include "programs/netsetup/directory_path.h"
#include "programs/netsetup/volume_install.h"
#include "programs/netsetup/volume_setup.h"
#include "tests/core/menus/menu_fixture.h"

namespace {

using netsetup::CurrentDirectory;
using netsetup_test::InstallationFixture;
using netsetup_test::Record;
using netsetup_test::volume_record;
namespace vr = core::volume_rec;
namespace fs = std::filesystem;

TEST(DatabaseDirectory, NamesBecomePathsAsTheirFormSays) {
  struct Case {
    const char* name;
    CurrentDirectory current;
    const char* path;
  };
  const Case cases[] = {
      {"SALES", {0, "\\srv\\kw3"}, "\\srv\\kw3\\SALES"},
      {"SALES\\EAST", {'X', "X:\\KW3"}, "X:\\KW3\\SALES\\EAST"},
      {"SALES", {'X', "X:\\"}, "X:\\SALES"},
      {"C:\\DATA", {'X', "X:\\KW3"}, "C:\\DATA"},
      {"B:", {0, "\\srv"}, "B:"},
      {"\\DATA", {'X', "X:\\KW3"}, "X:\\DATA"},
      {"\\DATA", {0, "\\srv\\kw3"}, "\\DATA"},
      {"/srv/data", {0, "\\home"}, "/srv/data"},
  };
  for (const Case& c : cases) EXPECT_EQ(netsetup::database_directory(c.name, c.current), c.path) << c.name;
}

TEST_F(InstallationFixture, TheCurrentDirectoryIsOnTheDriveThatHoldsIt) {
  fs::create_directories("BRANCH/EAST");
  const fs::path inside = fs::current_path() / "BRANCH" / "EAST";
  // Drive Q is mapped to the installation directory, so the part of the path below it,
  // BRANCH/EAST, is what should follow "Q:".
  ASSERT_EQ(::setenv("VENDALO_DRIVE_Q", (dir_ / "inst").c_str(), 1), 0);
  fs::current_path(inside);
  const CurrentDirectory on_drive = netsetup::current_directory();
  ::unsetenv("VENDALO_DRIVE_Q");
  const CurrentDirectory plain = netsetup::current_directory();
  // The directory is restored before the checks, and both answers are already held in variables,
  // so a failed check leaves nothing changed behind.
  fs::current_path(dir_ / "inst");
  EXPECT_EQ(on_drive.drive, 'Q');
  EXPECT_EQ(on_drive.text, "Q:\\BRANCH\\EAST");
  EXPECT_EQ(plain.drive, 0);
  // The path is resolved to its canonical form because the system reports the current directory
  // without symbolic links, and the temporary directory may be reached through one.
  std::string expected = fs::canonical(inside).string();
  for (char& c : expected)
    if (c == '/') c = '\\';
  EXPECT_EQ(plain.text, expected);
}

// A prepared database BRANCH: its catalogue entry, settings, a control record, a "30" record and
// its two code menus.
std::vector<Record> branch_records() {
  // Six records in total, a number the tests below rely on. The catalogue entry is made only 64
  // bytes long, so that installing has to lengthen it to hold the directories.
  std::vector<Record> records{volume_record("00", "BRANCH", 64, "Branch office contacts"),
                              volume_record("01", "BRANCH", 300, "Branch Office Ltd"),
                              volume_record("05", "BRANCH", 246),
                              volume_record("30", "BRANCH", 250)};
  // An old directory is put in so that a test can tell replacing it from merely filling an empty
  // field. The text in the "05" record serves the opposite purpose: it has to survive the copy.
  bytes::set_text(records[1].bytes, vr::database_directory, "A:\\OLD");
  bytes::set_text(records[2].bytes, {44, 20}, "kept as it is");
  // The saved menus are keyed by the database name padded to ten characters and the mark C1 or C2.
  // Installing files them in MENU.SYS under different keys, C1 as the Codes menu and C2 as the
  // More Codes menu.
  for (const auto& [mark, text] : {std::pair{"C1", "Branch Activities"}, std::pair{"C2", "Branch Industries"}}) {
    Record menu;
    menu.bytes = menu_test::menu_record(std::string("BRANCH    ") + mark, {{text, "*11"}});
    menu.key = std::string("BRANCH    ") + mark;
    records.push_back(std::move(menu));
  }
  return records;
}

TEST_F(InstallationFixture, APlainNameGivesAllThreeDirectoriesTheCurrentDirectoryAndTheName) {
  save_file("BRANCH", branch_records());
  const std::string directory = netsetup::database_directory("BRANCH", netsetup::current_directory());
  std::vector<std::string> shown;
  const netsetup::InstallReport report =
      netsetup::install_volumes("BRANCH", directory, [&](std::string_view key) { shown.emplace_back(key); });
  EXPECT_EQ(report.result, netsetup::InstallResult::kInstalled);
  // Four volume records and two menus.
  EXPECT_EQ(report.copied, 6);
  EXPECT_EQ(netsetup_test::fatal_errors(), 0);
  std::string expected = (dir_ / "inst").string() + "/BRANCH";
  for (char& c : expected)
    if (c == '/') c = '\\';
  EXPECT_EQ(directory, expected);

  const std::vector<Record> volume = records_of("VOLUME.SYS");
  // The "05" record is left out here because it carries no directories; its content is checked
  // separately below.
  for (const char* prefix : {"00", "01", "30"}) {
    const Record* r = find(volume, core::volume_key(prefix, "BRANCH"));
    ASSERT_NE(r, nullptr) << prefix;
    for (const bytes::Field f : {vr::database_directory, vr::activity_directory, vr::letters_directory})
      EXPECT_EQ(bytes::text(r->bytes, f), directory) << prefix;
  }
  // The catalogue entry was too short for the directories: it grew, and kept its description.
  const Record* catalogue = find(volume, core::volume_key("00", "BRANCH"));
  EXPECT_EQ(bytes::text(catalogue->bytes, {14, 30}), "Branch office contacts");
  EXPECT_EQ(bytes::record_length_word(catalogue->bytes), 242);
  const Record* control = find(volume, core::volume_key("05", "BRANCH"));
  EXPECT_EQ(bytes::text(control->bytes, {44, 20}), "kept as it is");
  // The callback receives the keys in the order of copying, the catalogue entry first and the
  // menus last. A menu is reported under its new key, the menu name followed by the padded
  // database name, and not under the saved BRANCH C2 key.
  EXPECT_EQ(shown.front(), "00BRANCH    ");
  EXPECT_EQ(shown.back(), "MORE CODESBRANCH    ");
}

TEST_F(InstallationFixture, TheCodeMenusAreTheOnesTheMenuProcessorReads) {
  save_file("BRANCH", branch_records());
  // The empty callback shows that reporting progress is optional.
  ASSERT_EQ(netsetup::install_volumes("BRANCH", "X:\\BRANCH", {}).result, netsetup::InstallResult::kInstalled);
  const std::vector<Record> menus = records_of("MENU.SYS");
  for (const auto& [name, text] : {std::pair{core::kCodesMenu, "Branch Activities"}, std::pair{core::kMoreCodesMenu, "Branch Industries"}}) {
    const Record* menu = find(menus, core::menu_key(name, "BRANCH"));
    ASSERT_NE(menu, nullptr) << name;
    // The key field inside the record must hold the new key too, not the saved one with its mark.
    EXPECT_EQ(bytes::raw_text(menu->bytes, core::menu_rec::key), core::menu_key(name, "BRANCH"));
    // Asserted before item 0 is read, since a menu without items has none to look at.
    ASSERT_EQ(core::item_count(menu->bytes), 1);
    EXPECT_EQ(bytes::text(core::menu_item(bytes::ConstBytes(menu->bytes), 0), core::menu_item_rec::text), text);
  }
}

class InstalledMenusTest : public menu_test::MenuFixture {};

// The menu processor itself, on an installation netsetup put the database into: its Codes menu.
TEST_F(InstalledMenusTest, FindTheInstalledCodeMenu) {
  mkinstall::BuildOptions options;
  options.data_directory = VENDALO_DATA_DIRECTORY;
  options.target = (dir_ / "inst").string();
  ASSERT_EQ(mkinstall::build_installation(options), "");
  fs::current_path(dir_ / "inst");
  fs::create_directories("BRANCH");
  ASSERT_EQ(mkinstall::write_record_file("BRANCH\\VOLUME.SAV", {12, 4244, 14, {}}, branch_records()), "");
  ASSERT_EQ(netsetup::install_volumes("BRANCH", "X:\\BRANCH", {}).result, netsetup::InstallResult::kInstalled);
  // The name is padded to ten characters, as in the record keys. If the database's records were
  // not found the session would drop it, which the check on "select" below would show.
  session.database_name = "BRANCH    ";
  std::vector<std::string> seen;
  keys({terminal::kRight, terminal::kRight});
  // The action stands in the queue between the keys, so the screen is read after both moves to the
  // right and before Esc closes the menu. The 17 columns are the length of "Branch Activities".
  kit_->keys.push_action([&] { seen.push_back(kit_->text(4, 17, 17)); });
  keys({terminal::kEsc, terminal::kLeft, terminal::kLeft, 'q'});
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(services.called("select BRANCH    ")) << "the database was dropped";
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "Branch Activities");
}

TEST_F(InstallationFixture, InstallingTwiceReplacesTheRecords) {
  save_file("BRANCH", branch_records());
  ASSERT_EQ(netsetup::install_volumes("BRANCH", "X:\\BRANCH", {}).result, netsetup::InstallResult::kInstalled);
  const std::vector<Record> volume = records_of("VOLUME.SYS");
  const std::vector<Record> menus = records_of("MENU.SYS");
  ASSERT_EQ(netsetup::install_volumes("BRANCH", "X:\\BRANCH", {}).result, netsetup::InstallResult::kInstalled);
  // Equal counts mean that the second installation neither added duplicates nor lost a record. The
  // comparison of bytes further down also shows that a record already lengthened is not changed
  // again.
  EXPECT_EQ(records_of("VOLUME.SYS").size(), volume.size());
  EXPECT_EQ(records_of("MENU.SYS").size(), menus.size());
  // The list is kept in a variable because find returns a pointer into it; a pointer into a
  // temporary list would dangle after the statement.
  const std::vector<Record> after = records_of("VOLUME.SYS");
  const Record* again = find(after, core::volume_key("01", "BRANCH"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->bytes, find(volume, core::volume_key("01", "BRANCH"))->bytes);
}

// The sample that mkinstall writes beside the demo database installs over the demo's own records.
TEST_F(InstallationFixture, TheSampleVolumeSaveInstallsTheDemoDatabase) {
  const std::size_t before = records_of("VOLUME.SYS").size();
  ASSERT_EQ(netsetup::install_volumes("DEMO", "X:\\DEMO", {}).result, netsetup::InstallResult::kInstalled);
  const std::vector<Record> volume = records_of("VOLUME.SYS");
  // The demo's records are there before the installation, so an unchanged count means they were
  // replaced under the same keys. The letters directory then shows that the new content arrived.
  EXPECT_EQ(volume.size(), before);
  EXPECT_EQ(bytes::text(find(volume, core::volume_key("01", "DEMO"))->bytes, vr::letters_directory), "X:\\DEMO");
  const std::vector<Record> menus = records_of("MENU.SYS");
  EXPECT_NE(find(menus, core::menu_key(core::kMoreCodesMenu, "DEMO")), nullptr);
}

// The writes of a network installation: VOLUME.SYS and MENU.SYS count their user while they are
// open, and no longer afterwards.
TEST_F(InstallationFixture, NetworkWritesCountTheUserWhileTheFilesAreOpen) {
  save_file("BRANCH", branch_records());
  // Reads the user count straight from the file's entry in BTPARMS.SYS. A missing entry gives -1,
  // which keeps it apart from a count of 0.
  const auto users_of = [](std::string_view name) {
    store_test::DirectFile parameters("BTPARMS.SYS");
    std::vector<std::uint8_t> rec;
    std::uint16_t length = 0;
    if (parameters.get(store::catalogue::file_parameter_key(name), rec, length) != 0) return -1;
    return static_cast<int>(bytes::get_u16(rec, store::file_parameter_rec::user_count.offset));
  };
  store::set_user_count(netsetup::kNetworkUsers);
  std::vector<int> counts;
  ASSERT_EQ(netsetup::install_volumes("BRANCH", "X:\\BRANCH", [&](std::string_view key) {
              // The counts are taken from inside the callback, while the installation is still
              // running. At the catalogue entry no menu has been copied yet, so 1 for MENU.SYS
              // shows that both files are open from the start. If the callback missed that key,
              // counts would stay empty and the comparison would fail.
              if (key.substr(0, 2) == "00") counts = {users_of("VOLUME.SYS"), users_of("MENU.SYS")};
            }).result,
            netsetup::InstallResult::kInstalled);
  EXPECT_EQ(counts, (std::vector<int>{1, 1}));
  EXPECT_EQ(users_of("VOLUME.SYS"), 0);
  EXPECT_EQ(users_of("MENU.SYS"), 0);
}

// A record whose length word ends inside its key would be stored under the key its bytes make,
// not its own: it is left out and counted.
TEST_F(InstallationFixture, ARecordShorterThanItsKeyIsNotCopied) {
  save_file("BRANCH", branch_records());
  {
    // The inner block ends the life of this file object before install_volumes opens the same
    // file.
    store_test::DirectFile save("BRANCH\\VOLUME.SAV");
    // The file's fixed part is its least length, 14, and 4 bytes more.
    Record bad = volume_record("07", "BRANCH", 18);
    // A length of 6 covers the two bytes of the length word and four of the key, "07BR"; the whole
    // key of 12 needs a length of at least 14.
    bytes::put_u16(bad.bytes, 0, 6);
    ASSERT_EQ(save.insert(bad.bytes), 0);
  }
  const netsetup::InstallReport report = netsetup::install_volumes("BRANCH", "X:\\BRANCH", {});
  EXPECT_EQ(report.result, netsetup::InstallResult::kInstalled);
  EXPECT_EQ(report.skipped, 1);
  // The skipped record is counted apart, so copied is still the six good ones.
  EXPECT_EQ(report.copied, 6);
  const std::vector<Record> volume = records_of("VOLUME.SYS");
  EXPECT_EQ(find(volume, core::volume_key("07", "BRANCH")), nullptr);
  // Looks for zero bytes after the two-character prefix in each key, the trace a cut-off key would
  // leave even if it were filed under a name the search above does not try.
  for (const Record& r : volume) EXPECT_EQ(r.key.substr(2).find('\0'), std::string::npos) << "a key made of a short record";
}

// The record manager answers 46 for a file it may not write; nothing is copied then.
std::int16_t volume_sys_read_only(std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data,
                                  std::uint16_t& len, std::span<std::uint8_t> key, std::int16_t key_number) {
  // For an open, the key buffer holds the path. It is taken by length, 64 bytes at most, and not
  // as a terminated string; searching it for the file name is enough.
  const std::string path(reinterpret_cast<const char*>(key.data()), std::min<std::size_t>(key.size(), 64));
  // Only an open in normal mode is refused, the mode being passed as the key number. Other modes,
  // files and operations go on to the real record manager.
  if (op == recmgr::kOpen && key_number == recmgr::kOpenNormal && path.find("VOLUME.SYS") != std::string::npos)
    return recmgr::kAccessDenied;
  return recmgr::call(op, pos, data, len, key, key_number);
}

TEST_F(InstallationFixture, AReadOnlyVolumeFileIsReportedAndNothingCopied) {
  save_file("BRANCH", branch_records());
  const std::vector<Record> menus = records_of("MENU.SYS");
  store::set_engine_call(volume_sys_read_only);
  netsetup_test::ScriptKeys keys;
  // The answer n, the name and Enter; with no argument given to run_setup, the dialogue has to ask
  // for the name.
  keys.type("nBRANCH\r");
  terminal::Screen cells;
  netsetup::SetupTerminal io{cells, keys};
  const netsetup::SetupOutcome outcome = netsetup::run_setup(io, std::nullopt);
  // The real record manager is put back before the files are read again below.
  store::set_engine_call(nullptr);
  EXPECT_FALSE(outcome.installed);
  EXPECT_EQ(cells.text(12, 10, 25), "Unable to open VOLUME.SYS");
  EXPECT_EQ(cells.cell(12, 10).attr, netsetup::kBrightAttribute);
  // MENU.SYS could have been opened for writing, so its unchanged count shows that the refusal of
  // VOLUME.SYS stops the menus as well.
  EXPECT_EQ(records_of("MENU.SYS").size(), menus.size());
  EXPECT_EQ(find(records_of("VOLUME.SYS"), core::volume_key("00", "BRANCH")), nullptr);
}

TEST_F(InstallationFixture, TheDialogueAsksUntilVolumeSaveIsFound) {
  save_file("BRANCH", branch_records());
  netsetup_test::ScriptKeys keys;
  std::vector<std::string> seen;
  keys.type("xYnowhere\r");  // x is no answer; Y is
  keys.keys.push_back(' ');  // the key after "VOLUME.SAV not found?"
  keys.type("branch\r");
  terminal::Screen cells;
  // Notes the screen just before handing on each key, so seen[i] is what stood there when key i
  // was asked for. It refers to the keys, the screen and the list without owning them, so they
  // must outlive it.
  struct Watching final : netsetup::KeySource {
    netsetup_test::ScriptKeys& keys;
    terminal::Screen& cells;
    std::vector<std::string>& seen;
    Watching(netsetup_test::ScriptKeys& k, terminal::Screen& c, std::vector<std::string>& s) : keys(k), cells(c), seen(s) {}
    terminal::Key read_key() override {
      // Three pieces joined by bars: 48 columns of the question, 40 of the name field and 22 of
      // the notice. The checks below use substr(49) to skip the question and its bar.
      seen.push_back(cells.text(0, 0, 48) + "|" + cells.text(10, 10, 40) + "|" + cells.text(12, 10, 22));
      return keys.read_key();
    }
  } watching(keys, cells, seen);
  netsetup::SetupTerminal io{cells, watching};
  const netsetup::SetupOutcome outcome = netsetup::run_setup(io, std::nullopt);
  EXPECT_TRUE(outcome.installed);
  EXPECT_EQ(cells.text(14, 10, 23), "Database controls reset");
  EXPECT_EQ(cells.text(12, 0, 80), std::string(80, ' '));
  EXPECT_EQ(store::user_count(), netsetup::kNetworkUsers);
  // Reads 0 and 1 are x and Y, 2 to 8 are the letters of "nowhere" and 9 is Enter. Read 10 is
  // therefore the key after the notice and 11 the first letter of "branch"; twelve entries are
  // needed before index 11 may be used.
  ASSERT_GE(seen.size(), 12u);
  EXPECT_EQ(seen[0].substr(0, 47), "Is this a Network version of Vendalo 3? (Y/N): ");
  // After "nowhere" and Enter: the notice, then the field typed afresh.
  EXPECT_EQ(seen[10].substr(49), "Enter Subdirectory Name: nowhere        |VOLUME.SAV not found? ");
  EXPECT_EQ(seen[11].substr(49), "Enter Subdirectory Name: _______________|                      ");
  // Typed in lower case, the name is used as typed; the path layer finds BRANCH.
  const std::vector<Record> volume = records_of("VOLUME.SYS");
  const Record* settings = find(volume, core::volume_key("01", "BRANCH"));
  ASSERT_NE(settings, nullptr);
  // The test maps no drive letter, so the directory is a full path in backslash form and begins
  // with one.
  EXPECT_EQ(bytes::text(settings->bytes, vr::database_directory).substr(0, 1), "\\");
}

// An argument is the name, in upper case; one of 67 characters is no subdirectory name, and one of
// 66 that exists makes a directory longer than a directory field: nothing is copied.
TEST_F(InstallationFixture, LongNamesAreRefusedAndNothingIsCopied) {
  const std::string name66(66, 'd');
  // The directory is made in capitals while the argument is in small letters, so it is found
  // through the change to upper case.
  save_file(std::string(66, 'D'), branch_records());
  const std::size_t before = records_of("VOLUME.SYS").size();
  struct Case {
    std::string argument;
    std::string notice;
  };
  // The first name fails on its own length of 67. The second is just short enough as a name, but
  // joined to the current directory it exceeds the 66 characters of a directory field.
  for (const Case& c : {Case{name66 + "d", "Subdirectory name longer than 66 characters"},
                        Case{name66, "Directory longer than 66 characters: "}}) {
    netsetup_test::ScriptKeys keys;
    // Once these two keys are used up, ScriptKeys returns kNoKey; run_setup must then end instead
    // of asking for another name for ever.
    keys.keys = {'N', ' '};  // the answer, and the key after a notice; then the terminal is gone
    terminal::Screen cells;
    netsetup::SetupTerminal io{cells, keys};
    const netsetup::SetupOutcome outcome = netsetup::run_setup(io, c.argument);
    EXPECT_FALSE(outcome.installed) << c.argument.size();
    if (c.argument.size() == 66) {
      EXPECT_EQ(cells.text(12, 10, static_cast<int>(c.notice.size())), c.notice);
      ASSERT_FALSE(outcome.closing_lines.empty());
      EXPECT_NE(outcome.closing_lines[0].find("nothing was copied"), std::string::npos);
    }
    // Checked for both names: neither refusal may leave part of the database in VOLUME.SYS.
    EXPECT_EQ(records_of("VOLUME.SYS").size(), before);
  }
}

}  // namespace
