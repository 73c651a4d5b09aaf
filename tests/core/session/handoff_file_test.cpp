// The session hand-off file: the launcher's image, what contactmgr takes at start and writes back
// when it leaves, and what it does with files that are short, long or damaged.
#include "core/session/handoff_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace h = core::handoff_rec;
using core::HandoffImage;

// Takes n raw bytes, NULs included, so a comparison covers terminators and padding as well as
// text. The range is not checked: offset + n must stay within the image.
std::string bytes_at(const HandoffImage& image, std::size_t offset, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(image.data() + offset), n);
}
std::uint16_t word_at(const HandoffImage& image, std::size_t offset) { return bytes::get_u16(image, offset); }

// The tests pass bare file names, so each one runs with a scratch directory as its current
// directory. The process id keeps test processes running side by side apart; within one process
// the name is reused, which works because TearDown removes the directory.
class HandoffFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("handoff_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Going back comes first: if the process stayed in the removed directory, asking for the
    // current path in the next SetUp would fail.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Truncates, so writing a name again replaces its whole content; the loop over stored names
  // relies on this for KW000002.
  static void write(const std::string& name, const void* data, std::size_t n) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
  }
  static void write(const std::string& name, const HandoffImage& image) { write(name, image.data(), image.size()); }
  static HandoffImage read(const std::string& name) {
    // Zeroed first, so a missing or short file gives zeros for what was not read instead of
    // indeterminate bytes.
    HandoffImage image{};
    std::ifstream in(name, std::ios::binary);
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return image;
  }
  fs::path dir_, old_;
};

// Offsets are literal numbers, so a change of layout in the code under test fails here instead of
// moving along with it.
TEST(LauncherImage, EveryFieldAsTheLauncherWritesIt) {
  const HandoffImage image = core::make_launcher_image("ABCDEFG", "KW123456");
  // A tag of seven characters is cut to five: "KW3X", "ABCDE" and a NUL make 10 bytes. The
  // explicit length keeps the NUL in the expected string.
  EXPECT_EQ(bytes_at(image, 0, 10), std::string("KW3XABCDE\0", 10));
  EXPECT_EQ(bytes_at(image, 10, 10), std::string("KWOLABCDE\0", 10));
  EXPECT_EQ(bytes_at(image, 20, 11), std::string("MAIN      \0", 11));
  EXPECT_EQ(bytes_at(image, 41, 3), std::string("00\0", 3));
  EXPECT_EQ(bytes_at(image, 52, 20), std::string(20, '\xFF'));
  EXPECT_EQ(bytes_at(image, 100, 11), std::string("**xNONEx**\0", 11));
  EXPECT_EQ(bytes_at(image, 438, 11), std::string("MAIN      \0", 11));
  EXPECT_EQ(bytes_at(image, 489, 5), std::string("NNN \0", 5));
  EXPECT_EQ(image[501], '2');
  EXPECT_EQ(bytes_at(image, 513, 9), std::string("KW123456\0", 9));
  EXPECT_NE(image[502], 0) << "the reserved text is written";
  // Offset 550 is left out; the leave-and-restart test compares that word with whatever the
  // creator wrote.
  const std::pair<std::size_t, std::uint16_t> words[] = {
      {538, 7}, {540, 7}, {542, 15}, {544, 15}, {546, 0}, {548, 1}, {552, 0xFFFF}, {554, 0}, {556, 96}, {558, 0}};
  for (auto [offset, value] : words) EXPECT_EQ(word_at(image, offset), value) << "offset " << offset;
  // Everything the table leaves to zero is zero.
  for (std::size_t off : {72u, 76u, 86u, 96u, 111u, 144u, 211u, 278u, 345u, 390u, 435u, 437u, 453u, 458u,
                          494u, 522u, 532u, 534u, 536u, 560u, 561u, 662u, 908u, 1728u, 2751u})
    EXPECT_EQ(image[off], 0) << "offset " << off;

  // With an empty tag the NUL follows the fixed prefix directly, without blank padding.
  const HandoffImage bare = core::make_launcher_image("", "KW000001");
  EXPECT_EQ(bytes_at(bare, 0, 5), std::string("KW3X\0", 5));
  EXPECT_EQ(bytes_at(bare, 10, 5), std::string("KWOL\0", 5));
}

TEST(ParseSession, TakesTheLauncherImage) {
  core::SessionState s;
  core::parse_session(core::make_launcher_image("", "KW000001"), s);
  // The image holds "**xNONEx**" at offset 100, so this text does not come through parsing
  // unchanged.
  EXPECT_EQ(s.database_name, "** NONE **");
  EXPECT_EQ(s.pending_request, "MAIN      ");
  EXPECT_EQ(s.selection_code, 0);
  EXPECT_EQ(s.rep_code, "NNN ");
  EXPECT_EQ(s.own_file_name, "KW000001");
  EXPECT_EQ(s.access_level, 96);
  EXPECT_EQ(s.number_of_users, 1);
  EXPECT_EQ(core::menu_item(s, 0), 0) << "a negative item number counts as 0";
  // Ties the default colours to the launcher's colour words: changing one without the other fails
  // here.
  EXPECT_EQ(s.colours, core::SessionColours{});
}

TEST(ParseSession, TextsAreCutToTheirReadWidthAndCleaned) {
  HandoffImage image = core::make_launcher_image("", "KW000001");
  // Texts filling their whole field, no terminator.
  std::memset(image.data() + 111, 'C', 33);
  std::memcpy(image.data() + 144, "C:\\DATA", 7);
  // 151 + 60 = 211, where the next directory starts. Blanks are dropped from a directory, while
  // the rep code "NNN " in the test above keeps its blank.
  std::memset(image.data() + 151, ' ', 60);  // trailing blanks, then the field's end without NUL
  std::memset(image.data() + 458, 'U', 31);
  std::memcpy(image.data() + 489, "ABCDE", 5);
  std::memcpy(image.data() + 96, "PRFX", 4);
  // The fourth byte copied is the literal's NUL. The leading blank must not stop the number from
  // being read as 64.
  std::memcpy(image.data() + 41, " 64", 4);
  core::SessionState s;
  core::parse_session(image, s);
  EXPECT_EQ(s.company_name, std::string(30, 'C'));
  EXPECT_EQ(s.database_directory, "C:\\DATA");
  EXPECT_EQ(s.user_name, std::string(30, 'U'));
  EXPECT_EQ(s.rep_code, "ABCD");
  EXPECT_EQ(s.record_number_prefix, "PRF");
  EXPECT_EQ(s.selection_code, 64);
}

// Every field contactmgr owns, set to a value of its own, survives leaving and starting again;
// the fields it does not own keep the creator's bytes.
TEST_F(HandoffFileTest, LeavingAndStartingAgainKeepsTheSession) {
  HandoffImage created = core::make_launcher_image("TAG", "KW000001");
  // 561 + 101 = 662, the first byte of the control record, so the fill covers the gap exactly. A
  // nonzero value makes clearing these bytes visible.
  std::memset(created.data() + 561, 0x5A, 101);  // spare bytes of the creator
  write("KW000001", created);

  core::SessionState s;
  core::HandoffFile file;
  ASSERT_EQ(core::read_session("KW000001", s, file), core::kHandoffOk);
  // Eleven characters of padded program name, then the number. selection_code is not set here, so
  // the 67 found after reading back has to come from this text.
  s.pending_request = "SYSTEM     67";
  // The two flag sets are opposites, so exchanging them or shifting one by a single place shows
  // up.
  s.option_flags = {'Y', 'N', 'Y', 'N', 'Y', 'N', 'Y', 'N', 'Y', 'N'};
  s.database_flags = {'N', 'Y', 'N', 'Y', 'N', 'Y', 'N', 'Y', 'N', 'Y'};
  s.record_number_prefix = "AB";
  s.database_name = "DEMO DB   ";
  s.company_name = "Office Supplies Ltd";
  s.database_directory = "C:\\KW3\\DEMO\\";
  s.activity_directory = "C:\\KW3\\ACT\\";
  s.letters_directory = "C:\\KW3\\LTR\\";
  // The trailing carriage return belongs to the modem text and has to survive the cleaning done on
  // reading.
  s.modem_reset = "AT Z\r";
  s.modem_setup = "AT E1\r";
  s.default_country = {'U', 'S'};
  s.company_database = 'Y';
  s.password = "SECRT";
  s.user_name = "Mary Jones";
  s.rep_code = "MJ1A";
  s.printer_form = "LABEL1";
  s.default_list_key = '3';
  s.dos_commands_allowed = 1;
  s.rep_control = 1;
  s.database_switches = {1, 0, 1};
  s.exchange_flag = 2;
  s.carried_word = 0x1234;
  s.database_level = 5;
  // Values here must lie within what parsing accepts, or they come back changed: background up to
  // 7, the other colours before it up to 15, access level 0 to 96.
  s.colours = {14, 11, 15, 12, 1, 16};
  s.number_of_users = 4;
  s.startup_word = 77;
  s.access_level = 42;
  s.database_switch = 'Y';
  s.control_record.fill(0x33);
  s.printer_state.fill(0x44);
  // Levels 0 to 3 get 1, 4, 7 and 10, so positions stored under the wrong level are noticed.
  for (int level = 0; level < 4; ++level) core::set_menu_item(s, level, level * 3 + 1);
  ASSERT_EQ(core::write_session(file, s, {}), core::kHandoffOk);
  EXPECT_FALSE(file.is_open()) << "the file is closed after writing";

  // The raw bytes are checked before the session is read back, because a writer and a reader that
  // agree on a wrong offset would still pass the round trip.
  const HandoffImage written = read("KW000001");
  EXPECT_EQ(bytes_at(written, 0, 10), bytes_at(created, 0, 10));
  EXPECT_EQ(bytes_at(written, 10, 10), bytes_at(created, 10, 10));
  EXPECT_EQ(bytes_at(written, 502, 20), bytes_at(created, 502, 20)) << "reserved text and own name";
  EXPECT_EQ(word_at(written, 550), word_at(created, 550));
  EXPECT_EQ(bytes_at(written, 561, 101), std::string(101, '\x5A'));
  EXPECT_EQ(bytes_at(written, 453, 5), std::string(5, '\0')) << "the password never reaches the file";
  EXPECT_EQ(bytes_at(written, 20, 12), std::string("SYSTEM     \0", 12));
  EXPECT_EQ(bytes_at(written, 41, 4), std::string(" 67\0", 4));
  EXPECT_EQ(word_at(written, 532), 2) << "exchange flag";
  EXPECT_EQ(word_at(written, 524), 1) << "rep control switch";
  EXPECT_EQ(word_at(written, 530), 1) << "third database switch";
  EXPECT_EQ(word_at(written, 558), 16) << "fill attribute";
  EXPECT_EQ(written[437], 'Y');
  EXPECT_EQ(written[662], 0x33);
  EXPECT_EQ(written[1727], 0x44);

  // A new state, so nothing can appear to survive just by having stayed in memory.
  core::SessionState again;
  ASSERT_EQ(core::read_session("KW000001", again), core::kHandoffOk);
  EXPECT_EQ(again.pending_request, s.pending_request);
  EXPECT_EQ(again.selection_code, 67);
  EXPECT_EQ(again.menu_positions, s.menu_positions);
  EXPECT_EQ(again.option_flags, s.option_flags);
  EXPECT_EQ(again.database_flags, s.database_flags);
  EXPECT_EQ(again.record_number_prefix, "AB");
  EXPECT_EQ(again.database_name, "DEMO DB   ");
  EXPECT_EQ(again.company_name, s.company_name);
  EXPECT_EQ(again.database_directory, s.database_directory);
  EXPECT_EQ(again.activity_directory, s.activity_directory);
  EXPECT_EQ(again.letters_directory, s.letters_directory);
  EXPECT_EQ(again.modem_reset, s.modem_reset);
  EXPECT_EQ(again.modem_setup, s.modem_setup);
  EXPECT_EQ(again.default_country, s.default_country);
  EXPECT_EQ(again.company_database, 'Y');
  EXPECT_EQ(again.password, "") << "asked for again after a new start";
  EXPECT_EQ(again.user_name, s.user_name);
  EXPECT_EQ(again.rep_code, s.rep_code);
  EXPECT_EQ(again.printer_form, s.printer_form);
  EXPECT_EQ(again.default_list_key, '3');
  EXPECT_EQ(again.dos_commands_allowed, 1);
  EXPECT_EQ(again.rep_control, 1);
  EXPECT_EQ(again.database_switches, s.database_switches);
  EXPECT_EQ(again.carried_word, 0x1234);
  EXPECT_EQ(again.database_level, 5);
  EXPECT_EQ(again.colours, s.colours);
  EXPECT_EQ(again.number_of_users, 4);
  EXPECT_EQ(again.startup_word, 77);
  EXPECT_EQ(again.access_level, 42);
  EXPECT_EQ(again.database_switch, 'Y');
  EXPECT_EQ(again.control_record, s.control_record);
  EXPECT_EQ(again.printer_state, s.printer_state);
  EXPECT_EQ(again.own_file_name, "KW000001");
}

TEST(FillSessionImage, TaskStepAndProgramRequestTexts) {
  core::SessionState s;
  s.pending_request = "pswd       12";
  HandoffImage image = core::make_launcher_image("", "KW000001");
  core::fill_session_image(s, {}, image);
  EXPECT_EQ(bytes_at(image, 20, 12), std::string("pswd       \0", 12));
  EXPECT_EQ(bytes_at(image, 41, 4), std::string(" 12\0", 4));

  s.pending_request = "REPORT ONE RPT";
  // With a task step the pending text is a task name. The image then asks for "OUTPUT", carries
  // the step as 14 + 50 = 64, and moves the task name to offset 438.
  core::fill_session_image(s, {true, 14}, image);
  EXPECT_EQ(bytes_at(image, 20, 11), std::string("OUTPUT    \0", 11));
  // The same image still held " 12" from the first call; this number starts at the first byte,
  // without a leading blank.
  EXPECT_EQ(bytes_at(image, 41, 3), std::string("64\0", 3));
  // Fourteen characters and the NUL end at 452, just before the password field at 453.
  EXPECT_EQ(bytes_at(image, 438, 15), std::string("REPORT ONE RPT\0", 15));
}

TEST_F(HandoffFileTest, OneByteShortIsRefusedOneByteLongerIsRead) {
  const HandoffImage image = core::make_launcher_image("", "KWSHORT1");
  write("KWSHORT1", image.data(), image.size() - 1);
  core::SessionState s;
  EXPECT_EQ(core::read_session("KWSHORT1", s), core::kHandoffShort);

  std::string longer(reinterpret_cast<const char*>(image.data()), image.size());
  longer.push_back('!');
  write("KWLONG01", longer.data(), longer.size());
  EXPECT_EQ(core::read_session("KWLONG01", s), core::kHandoffOk);
  // The name comes from inside the image, not from the file that was opened: the content of
  // KWLONG01 was made for KWSHORT1.
  EXPECT_EQ(s.own_file_name, "KWSHORT1");

  EXPECT_EQ(core::read_session("KWNOFILE", s), core::kHandoffCannotOpen);
  // A directory exists under its name, yet has to be answered as one that cannot be opened, not as
  // a short file.
  fs::create_directory("KWADIR00");
  EXPECT_EQ(core::read_session("KWADIR00", s), core::kHandoffCannotOpen);
}

TEST_F(HandoffFileTest, NormalEndDeletesOnlyTheFileItself) {
  write("KW000001", core::make_launcher_image("", "KW000001"));
  core::SessionState s;
  core::HandoffFile file;
  ASSERT_EQ(core::read_session("KW000001", s, file), core::kHandoffOk);
  EXPECT_EQ(core::delete_session_file(file, s), core::kHandoffOk);
  EXPECT_FALSE(fs::exists("KW000001"));

  // A stored name that points elsewhere deletes nothing.
  write("victim", "keep", 4);
  // A neighbouring file, a path that climbs out of the directory and an absolute path. Each is
  // stored inside KW000002, so the name in the session differs from the file that was read.
  for (const char* stored : {"victim", "../victim", "/tmp/x"}) {
    write("KW000002", core::make_launcher_image("", stored));
    ASSERT_EQ(core::read_session("KW000002", s, file), core::kHandoffOk);
    // Accepts whichever error is answered; what matters is that the deletion is not reported as
    // done.
    EXPECT_NE(core::delete_session_file(file, s), core::kHandoffOk) << stored;
  }
  EXPECT_TRUE(fs::exists("victim"));
}

// A file of random bytes starts a usable session: every value the program relies on is in range.
TEST(ParseSession, RandomImagesGiveValuesInRange) {
  // The fixed seed makes mt19937 give the same images on every run, so a failing round can be
  // repeated.
  std::mt19937 random(20261222);
  for (int round = 0; round < 500; ++round) {
    HandoffImage image;
    for (auto& b : image) b = static_cast<std::uint8_t>(random());
    core::SessionState s;
    core::parse_session(image, s);
    EXPECT_LE(s.colours.normal, 15);
    EXPECT_LE(s.colours.frame, 15);
    EXPECT_LE(s.colours.highlight, 15);
    EXPECT_LE(s.colours.message, 15);
    EXPECT_LE(s.colours.background, 7);
    EXPECT_LE(s.colours.fill, 255);
    EXPECT_GE(s.number_of_users, 1);
    EXPECT_LE(s.number_of_users, core::kMaxUsers);
    EXPECT_GE(s.access_level, 0);
    EXPECT_LE(s.access_level, 96);
    // Random bytes may hold no NUL within a field, so these sizes check the read widths.
    EXPECT_LE(s.database_name.size(), 10u);
    EXPECT_LE(s.pending_request.size(), 15u);
    EXPECT_LE(s.rep_code.size(), 4u);
    EXPECT_LE(s.own_file_name.size(), 9u);
    for (std::size_t level = 0; level < 4; ++level) EXPECT_GE(core::menu_item(s, level), 0);
    // Written back, the image keeps its size and its creator's fields.
    HandoffImage out = image;
    // Fills a copy, leaving the random image intact as the reference for the creator's bytes.
    core::fill_session_image(s, {}, out);
    EXPECT_EQ(bytes_at(out, 0, 20), bytes_at(image, 0, 20));
    EXPECT_EQ(bytes_at(out, 502, 20), bytes_at(image, 502, 20));
  }
}

}  // namespace
