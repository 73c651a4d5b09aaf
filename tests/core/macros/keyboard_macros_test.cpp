// Keyboard macros: KW3.MAC loaded into the table, then played through read_key and key_ready with
// scripted typing and a fixed clock.
#include "core/macros/keyboard_macros.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/macros/macro_player.h"
#include "tests/core/macros/macro_test_keys.h"

namespace {

namespace t = terminal;
using core::Key;

// Parses macro text into a table, gives it to a player over a scripted keyboard, and compares the
// keys read_key hands out with a list. The helpers build those lists, and one parameterised test
// runs the named cases. Keyboard and test share one fixed clock: a pause by the player moves it
// on, so waits take no real time and can be measured. Later tests drive key_ready, the 1024-byte
// queue, the file lookup and the parser's limits.
std::vector<Key> chars(std::string_view s) {
  std::vector<Key> keys;
  // Through unsigned char, a character from 128 up stays positive; where char is signed, 0x80
  // would otherwise become -128.
  for (char c : s) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Key> repeat(Key k, int n) { return std::vector<Key>(static_cast<std::size_t>(n), k); }

// n definitions whose triggers are the characters 128 onwards (wrapping), each typing "ok".
std::string many_definitions(int n) {
  std::string text;
  // The remainder keeps the trigger within 0x80 to 0xFF, so i = 130 gives 0x82 again, as i = 2
  // did.
  for (int i = 0; i < n; ++i) text += "<BEGDEF>" + std::string(1, static_cast<char>(0x80 + i % 128)) + "ok<ENDDEF>\r\n";
  return text;
}

// The length of expected also sets how often read_key is called. To show that a macro has ended, a
// case types a further key such as 'q' and expects it last.
struct MacroCase {
  // Becomes part of the test's name, so it must be unique in the suite and hold letters and digits
  // only.
  const char* name;
  std::string file;
  std::vector<Key> typed;
  std::vector<Key> expected;
  int seconds = 0;  // how far the clock has moved by the last key
};

// A case is shown by its name in test listings and failures.
void PrintTo(const MacroCase& c, std::ostream* out) { *out << c.name; }

class MacroPlayback : public ::testing::TestWithParam<MacroCase> {};

// Reads as many keys as expected; the keyboard script must be used up exactly.
TEST_P(MacroPlayback, GivesTheKeys) {
  const MacroCase& c = GetParam();
  // The date, time and elapsed-seconds checks all count on this start, 09:05:00.
  t::FixedClock clock({2026, 12, 22, 9, 5, 0});
  core_test::ScriptedKeySource keyboard(clock);
  for (Key k : c.typed) keyboard.type({k});
  core::SessionState session;
  // Four characters, of which the <REP> case expects a blank and the first three.
  session.rep_code = "MJ1A";
  core::MacroPlayer player(keyboard, clock, session);
  player.set_macros(core::parse_macros(c.file));
  std::vector<Key> got;
  // Reading stops at the expected count, so surplus output would not show in the comparison; the
  // playing() check below catches a macro that still has keys to give.
  for (std::size_t i = 0; i < c.expected.size(); ++i) got.push_back(player.read_key());
  EXPECT_EQ(got, c.expected);
  // Seconds since 09:05:00: an end at 09:05:03 gives 3, one at 09:06:02 would give 62. It holds
  // within the starting hour.
  EXPECT_EQ(clock.now().second + 60 * (clock.now().minute - 5), c.seconds) << "time the playback took";
  EXPECT_FALSE(keyboard.key_available()) << "every typed key was read";
  EXPECT_FALSE(player.playing());
}

// In the nesting case each level types 'a' and calls itself; at level nine the trigger comes out
// as an ordinary key, then nine levels type their 'b'. Of 50 definitions the 47th, trigger 0x80 +
// 46, plays, while the next trigger passes through unchanged. The overlong name loses its "<" but
// keeps its ">". In KeyNames, <CTRLEND> inside a body ends playback, so "zz" is never typed and
// 'q' follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacroPlayback,
    ::testing::Values(
        MacroCase{"AltADefinition", "<BEGDEF><ALTA><F5>abc<ENTER><ENDDEF>", {t::kAltA},
                  {t::kF5, 'a', 'b', 'c', t::kEnter}},
        MacroCase{"LineEndsIgnoredNamesInAnyCase", "<begdef><alta>\r\na\r\nb<enter><enddef>", {t::kAltA},
                  {'a', 'b', t::kEnter}},
        MacroCase{"EnterTriggerNotKept", "<BEGDEF><ENTER>xyz<ENDDEF>", {t::kEnter}, {t::kEnter}},
        MacroCase{"CtrlEndAndCtrlHomeTriggersNotKept",
                  "<BEGDEF><CTRLEND>x<ENDDEF><BEGDEF><CTRLHOME>y<ENDDEF>", {t::kCtrlHome, 'q'},
                  {t::kCtrlHome, 'q'}},
        MacroCase{"WaitThreeSecondsThenTheNextKey", "<BEGDEF><ALTW>a<WAIT 3>b<ENDDEF>", {t::kAltW}, {'a', 'b'}, 3},
        MacroCase{"DateTypesABlankFirst", "<BEGDEF><ALTD><DATE><ENDDEF>", {t::kAltD}, chars(" 12/22/2026")},
        MacroCase{"TimeAndRepCode", "<BEGDEF><ALTT><TIME>-<REP><ENDDEF>", {t::kAltT},
                  chars(" 09:05- MJ1")},
        MacroCase{"OwnTriggerNestsToLevelNine", "<BEGDEF><ALTN>a<ALTN>b<ENDDEF>", {t::kAltN},
                  repeat('a', 9) + std::vector<Key>{t::kAltN} + repeat('b', 9)},
        MacroCase{"OwnTriggerAtTheEndStopsAtLevelNine", "<BEGDEF><ALTR>a<ALTR><ENDDEF>", {t::kAltR, 'q'},
                  repeat('a', 9) + std::vector<Key>{t::kAltR, 'q'}},
        MacroCase{"TypedFieldUntilEnterWhichIsNotPassedOn", "<BEGDEF><ALTV>x<VFLD><VFLD>y<ENDDEF>",
                  {t::kAltV, 'q', 'r', t::kEnter}, {'x', 'q', 'r', 'y'}},
        MacroCase{"CtrlEndStopsATypedField", "<BEGDEF><ALTV>x<VFLD><VFLD>y<ENDDEF>",
                  {t::kAltV, 'q', t::kCtrlEnd, 'z'}, {'x', 'q', 'z'}},
        MacroCase{"CharTakesOneKeyEvenEnter", "<BEGDEF><ALTC><CHAR>z<ENDDEF>", {t::kAltC, t::kEnter},
                  {t::kEnter, 'z'}},
        MacroCase{"AtMost47FileMacros", many_definitions(50), {0x80 + 46, 0x80 + 47}, {'o', 'k', 0x80 + 47}},
        MacroCase{"LongNameIsPlainCharacters", "<BEGDEF><ALTL><ABCDEFGHIJKLMNOPQRSTUVW><ENDDEF>", {t::kAltL},
                  chars("ABCDEFGHIJKLMNOPQRSTUVW>")},
        MacroCase{"UnknownNameDiscardsOnlyItsDefinition",
                  "<BEGDEF><ALTA>a<BOGUS><ENDDEF><BEGDEF><ALTB>b<ENDDEF>", {t::kAltA, t::kAltB}, {t::kAltA, 'b'}},
        MacroCase{"TitleTextIgnored", "<TITLE>my macro<TITLE><BEGDEF><ALTA>a<ENDDEF>", {t::kAltA}, {'a'}},
        MacroCase{"KeyNames",
                  "<BEGDEF><ALTK><F11><SHFTF2><CTRLF3><ALTF10><ALT0><ALT5><CTRLB><DEL><SHFTTAB><TAB><BKS><ESC>"
                  "<HOME><PGDN><INS><CTRLEND>zz<ENDDEF>",
                  {t::kAltK, 'q'},
                  {t::kF11, t::function_key(2, t::Shift::kShift), t::function_key(3, t::Shift::kCtrl),
                   t::kAltF10, t::kAlt0, t::alt_digit('5'), 2, t::kDel, t::kShiftTab, t::kTab, t::kBackspace,
                   t::kEsc, t::kHome, t::kPgDn, t::kIns, 'q'}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pause: no key is ready until the clock has moved on three seconds; the key after the wait
// comes then.
TEST(MacroWait, PausesAgainstTheClock) {
  // Two seconds before midnight, so the three-second wait ends at 00:00:01 and a comparison of
  // plain times of day would fail.
  t::FixedClock clock({2026, 12, 22, 23, 59, 58});
  core_test::ScriptedKeySource keyboard(clock);
  core::SessionState session;
  core::MacroPlayer player(keyboard, clock, session);
  player.set_macros(core::parse_macros("<BEGDEF><ALTW>a<WAIT 3>b<ENDDEF>"));
  keyboard.type({t::kAltW});
  EXPECT_EQ(player.read_key(), 'a');
  EXPECT_FALSE(player.key_ready());
  clock.advance(2);
  EXPECT_FALSE(player.key_ready()) << "two seconds are not three";
  clock.advance(1);
  EXPECT_TRUE(player.key_ready()) << "the wait ends at midnight's far side too";
  EXPECT_EQ(player.read_key(), 'b');
  EXPECT_FALSE(player.playing());

  // read_key alone lets the time pass.
  keyboard.type({t::kAltW});
  EXPECT_EQ(player.read_key(), 'a');
  EXPECT_EQ(player.read_key(), 'b');
  // The first wait ended at second 1, and this one adds three.
  EXPECT_EQ(clock.now().second, 4);
  // The scripted keyboard counts calls, so a single three-second pause would fail here: the player
  // has to wait in steps.
  EXPECT_GE(keyboard.pauses(), 3);
}

TEST(MacroQueue, NulFirstLeavesPlaybackOffWordsPlayAtLevelOne) {
  t::FixedClock clock;
  core_test::ScriptedKeySource keyboard(clock);
  core::SessionState session;
  core::MacroPlayer player(keyboard, clock, session);
  // The queue holds 16-bit words, low byte first: bytes 0 and 1 are the first key, bytes 2 and 3
  // the second. A zero word ends it.
  std::array<std::uint8_t, 1024> queue{};
  queue[2] = 'x';  // a word after a first 0 word is never played
  player.start_queue(queue);
  EXPECT_FALSE(player.playing());

  queue = {};
  queue[0] = 'h';
  queue[2] = 'i';
  player.start_queue(queue);
  EXPECT_EQ(player.level(), 1u);
  EXPECT_EQ(player.read_key(), 'h');
  // Leaving now hands on the rest of the body.
  std::array<std::uint8_t, 1024> saved{};
  // A non-zero filling proves that the zeros found below were written by save_queue.
  saved.fill(0xEE);
  player.save_queue(saved);
  EXPECT_EQ(saved[0], 'i');
  EXPECT_EQ(saved[1], 0);
  EXPECT_EQ(saved[2], 0);
  // Saving copied the remaining keys without taking them from the playback.
  EXPECT_EQ(player.read_key(), 'i');
  player.save_queue(saved);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), 0), 1024) << "nothing plays: the queue is zero";
}

// Runs each test inside a scratch directory made the current one, because load_macros is given
// relative names. The process id keeps simultaneous test programs apart.
class MacroFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("macro_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "DB");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Leave the directory before removing it; the old path was stored before the change.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads it.
    std::ofstream(path, std::ios::binary) << text;
  }
  std::filesystem::path dir_, old_;
};

TEST_F(MacroFileTest, DatabaseDirectoryFirstThenCurrentThenNone) {
  EXPECT_EQ(core::load_macros("KW3.MAC", "DB\\").file_macros(), 0u);
  EXPECT_EQ(core::load_macros("KW3.MAC", "DB\\").entries.size(), 3u) << "the built-in ones are always there";
  write("KW3.MAC", "<BEGDEF>a1<ENDDEF>");
  EXPECT_NE(core::load_macros("KW3.MAC", "DB\\").find('a'), nullptr);
  write("DB/KW3.MAC", "<BEGDEF>b2<ENDDEF>");
  const core::MacroTable table = core::load_macros("KW3.MAC", "DB");
  EXPECT_NE(table.find('b'), nullptr);
  // The first file found is used alone: with one in DB, the definition of 'a' in the current
  // directory is not merged in.
  EXPECT_EQ(table.find('a'), nullptr);
}

// Files no one would write on purpose load what fits.
TEST(MacroLoad, HostileFilesLoadWhatFits) {
  // A fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(1222);
  for (int round = 0; round < 200; ++round) {
    std::string text(static_cast<std::size_t>(random() % 20000), '\0');
    // The 24 characters are pieces of tags, line ends and 0x1A, so the text often comes close to
    // valid syntax. About one in eight is then mixed with random bits to reach other byte values.
    for (char& c : text) c = static_cast<char>("<>BEGDEFNDWAIT 9xVFLD\r\n\x1A"[random() % 24] ^ (random() % 8 == 0 ? random() : 0));
    const core::MacroTable table = core::parse_macros(text);
    EXPECT_LE(table.file_macros(), core::kMaxFileMacros);
    for (const core::Macro& m : table.entries) EXPECT_LE(m.body.size(), core::kWorkBufferWords);
  }
  EXPECT_EQ(core::parse_macros(many_definitions(5000)).file_macros(), core::kMaxFileMacros);
  const core::MacroTable big =
      core::parse_macros("<BEGDEF><ALTA>" + std::string(10000, 'z') + "<WAIT 5><ENDDEF>");
  ASSERT_NE(big.find(t::kAltA), nullptr);
  // An overlong body is cut, not discarded, and stops one word short of the work buffer.
  EXPECT_EQ(big.find(t::kAltA)->body.size(), core::kWorkBufferWords - 1);
}

}  // namespace
