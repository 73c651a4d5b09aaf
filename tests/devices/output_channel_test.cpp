// The output channel to the screen and to files: the pages of the screen, appending, the control
// strings and the character table, a write that fails, and file names that cannot be printed to.
#include "devices/output_channel.h"

#include <sys/resource.h>

#include "core/session/configuration.h"
#include "tests/devices/devices_fixture.h"

namespace devices_test {
namespace {

namespace ps = devices::printer_state_rec;
using terminal::kEnter;
using terminal::kEsc;

// Prints through open_output, the write calls and close_output, then compares what reached the
// screen or the file with the exact text expected. A test first puts a destination into the
// printer state it shares with the channel, and queues its keys and answers before the call that
// will read them. Messages shown are collected in seen_, so comparing the whole list also catches
// one too many. Once Esc or a failure has stopped a print, later writes and the close do nothing.
class OutputChannelTest : public DevicesFixture {};

TEST_F(OutputChannelTest, ScreenShowsSeventeenLinesAPageWithAPauseBetween) {
  devices::set_screen_destination();
  ASSERT_EQ(devices::open_output(), 0);
  std::vector<std::string> first_page;
  // Queued ahead of the answers, so it runs at the first pause, while page one is still on the
  // screen.
  kit_->keys.push_action([&] {
    for (int row = 3; row <= 21; ++row) first_page.push_back(kit_->row(row));
  });
  answer(kEnter);  // message 20 after line 17
  answer(kEnter);  // and after line 34
  answer(kEnter);  // message 40 at the end
  for (int n = 1; n <= 40; ++n) devices::write_line("Line " + std::to_string(n));
  const std::uint8_t shown = kit_->colours().on_fill(kit_->colours().highlight);
  EXPECT_EQ(kit_->row(4), " Line 35");
  EXPECT_EQ(kit_->row(9), " Line 40");
  EXPECT_EQ(kit_->row(10), "");
  EXPECT_EQ(kit_->attr(4, 1), shown);
  devices::close_output();
  EXPECT_EQ(seen_, (std::vector<std::string>{message(20), message(20), message(40)}));
  std::vector<std::string> expected{""};
  for (int n = 1; n <= 17; ++n) expected.push_back(" Line " + std::to_string(n));
  expected.push_back("");
  EXPECT_EQ(first_page, expected);
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST_F(OutputChannelTest, ScreenCutsAtColumn78AndEscAtThePauseStops) {
  devices::set_screen_destination();
  ASSERT_EQ(devices::open_output(), 0);
  devices::write_line(std::string(100, 'x'));
  EXPECT_EQ(kit_->text(4, 1, 78), std::string(78, 'x'));
  EXPECT_EQ(kit_->ch(4, 79), ' ');
  answer(kEsc);
  for (int n = 2; n <= 30; ++n) devices::write_line("Line " + std::to_string(n));
  EXPECT_TRUE(devices::output_stopped());
  EXPECT_EQ(kit_->row(4), "");  // cleared for a page that never came
  devices::close_output();      // no message 40 after a stop
  EXPECT_EQ(seen_, std::vector<std::string>{message(20)});
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

struct FileCase {
  const char* name;
  const char* file_name;
  // The whole of OUT.TXT after one print: the old line stays in front when appending, and the
  // close adds the form feed.
  const char* expected;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FileDestinationTest : public OutputChannelTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileDestinationTest, CreatesEmptiesOrAppends) {
  write_file("OUT.TXT", "old\r\n");
  devices::set_file_destination(GetParam().file_name);
  ASSERT_EQ(devices::open_output(), 0);
  devices::write_line("new");
  devices::close_output();
  EXPECT_EQ(read_file("OUT.TXT"), GetParam().expected);
  EXPECT_FALSE(fs::exists(">>OUT.TXT"));
  EXPECT_TRUE(seen_.empty());
}

INSTANTIATE_TEST_SUITE_P(Names, FileDestinationTest,
                         ::testing::Values(FileCase{"Emptied", "OUT.TXT", "new\r\n\f"},
                                           FileCase{"Appended", ">>OUT.TXT", "old\r\nnew\r\n\f"},
                                           FileCase{"AppendedAfterBlanks", "  >>OUT.TXT", "old\r\nnew\r\n\f"},
                                           FileCase{"FoundWithoutRegardToCase", ">>out.txt", "old\r\nnew\r\n\f"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening sends control strings 23, 5 and 9 in that order; closing sends the form feed and string
// 23 again. In the text 0x82 becomes e because its line gives 101, and 0x84 becomes a (97)
// although its line has no line end. 0xA5 and 0xA9 have no line and still change, to N and -,
// while 0xAA, 0xB0 and 0x7F pass through.
TEST_F(OutputChannelTest, PrinterGetsControlStringsAndTheCharacterTable) {
  // printer.drv with lines to use, lines to skip and lines that are damaged.
  write_file("printer.drv", std::string("\x82=101\n\xA4=78\nA=66\n\x81=0\n\x90=\n") + std::string("\0\xff=12\n", 6) +
                                "garbage\n\x84=97");
  devices::set_driver_table(core::load_printer_table("printer.drv"));
  devices::set_file_destination("OUT.PRN");
  bytes::set_text(state_, {ps::control(23).offset, 2}, "\x1B@");
  bytes::set_text(state_, {ps::control(5).offset, 2}, "\x1BP");
  // The literal is split because a hexadecimal escape takes in all hex digits that follow, so the
  // 2 would become part of the number.
  bytes::set_text(state_, {ps::control(9).offset, 2}, "\x1B" "2");
  ASSERT_EQ(devices::open_output(), 0);
  devices::write_text("Caf\x82 \x81\x84\xA4\xA5\xA9\xAA\xB0\x7F");
  devices::send_control(1);
  devices::send_control(24);  // empty: nothing
  devices::close_output();
  EXPECT_EQ(read_file("OUT.PRN"), "\x1B@\x1BP\x1B" "2" "Cafe ?aNN-\xAA\xB0\x7F\r\n\f\x1B@");
}

// A line takes 28 characters plus CR LF, so three lines fill 90 bytes and the fourth crosses the
// limit of 100 after its first 10. One answer is enough, since writes after the failure are
// dropped without another message.
TEST_F(OutputChannelTest, WriteThatFailsStopsThePrintAndNothingMoreIsWritten) {
  devices::set_file_destination("OUT.TXT");
  ASSERT_EQ(devices::open_output(), 0);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tiny = saved;
  tiny.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  answer(kEnter);
  std::string expected;
  for (int n = 0; n < 10; ++n) {
    const std::string line = std::string(28, static_cast<char>('a' + n));
    devices::write_line(line);
    expected += line + "\r\n";
  }
  devices::close_output();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_TRUE(devices::output_stopped());
  EXPECT_EQ(seen_, std::vector<std::string>{message(499)});
  EXPECT_EQ(read_file("OUT.TXT"), expected.substr(0, 100));
}

struct BadFile {
  const char* name;
  const char* file_name;
  int message;
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadFileTest : public OutputChannelTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, SaysWhyAndCancelsThePrint) {
  fs::create_directory("SUBDIR");
  devices::set_file_destination(GetParam().file_name);
  answer(kEnter);
  EXPECT_EQ(devices::open_output(), 1);
  EXPECT_TRUE(devices::output_stopped());
  devices::write_line("nothing");
  devices::close_output();
  const std::string name = bytes::trimmed(bytes::without_leading_blanks(GetParam().file_name));
  EXPECT_EQ(seen_, std::vector<std::string>{message(GetParam().message, {name})});
  EXPECT_FALSE(fs::exists("nothing"));
}

// The kernel's file refuses writing even to root, whom ordinary permission bits would not stop. A
// name of blanks and a bare >> both count as no name.
INSTANTIATE_TEST_SUITE_P(Names, BadFileTest,
                         ::testing::Values(BadFile{"Directory", "SUBDIR", devices::kMsgFileIsDirectory},
                                           BadFile{"MissingDirectory", "NODIR\\LIST.TXT", devices::kMsgFileNoDirectory},
                                           BadFile{"NotWritable", "/sys/kernel/uevent_seqnum", devices::kMsgFileNotAllowed},
                                           BadFile{"Blank", "   ", devices::kMsgNoFileName},
                                           BadFile{"OnlyTheAppendMark", ">>", devices::kMsgNoFileName}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputChannelTest, DosStyleNameIsFormedAsOtherPathsAre) {
  fs::create_directories(dir_ / "drive-c" / "out");
  ::setenv("VENDALO_DRIVE_C", (dir_ / "drive-c").c_str(), 1);
  devices::set_file_destination("C:\\OUT\\LIST.TXT");
  const int opened = devices::open_output();
  devices::write_line("listed");
  devices::close_output();
  ::unsetenv("VENDALO_DRIVE_C");
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(read_file(dir_ / "drive-c" / "out" / "LIST.TXT"), "listed\r\n\f");
}

class PortTest : public OutputChannelTest {
 protected:
  // Ports count from 1 and the table from 0: port 3 fills entry 2 and puts '3' into the state. The
  // zeroed state gets strings 1 and 23 alone, so string 0 is empty and a print ends without a form
  // feed.
  void use_port(int port, printer::PortSetting setting) {
    setup_.ports[static_cast<std::size_t>(port - 1)] = std::move(setting);
    devices::install_output(setup_);
    state_.fill(0);
    state_[0] = static_cast<std::uint8_t>('0' + port);
    state_[ps::status_test.offset] = '1';
    bytes::set_text(state_, {ps::control(1).offset, 2}, "\r\n");
    bytes::set_text(state_, {ps::control(23).offset, 1}, "R");
  }
};

// R goes out at both ends of a print, and the second print is added behind the first, so RR marks
// the seam between them.
TEST_F(PortTest, FilePortAddsEachPrint) {
  use_port(3, {printer::PortKind::kFile, "LPT3.PRN"});
  for (const char* text : {"first", "second"}) {
    ASSERT_EQ(devices::open_output(), 0);
    EXPECT_EQ(devices::printer_ready(), 0);
    devices::write_line(text);
    devices::close_output();
  }
  EXPECT_EQ(read_file("LPT3.PRN"), "Rfirst\r\nRRsecond\r\nR");
  EXPECT_TRUE(seen_.empty());
}

// /dev/full opens like a working device and fails writes with no space left. That is why
// open_output still returns 0 and output_stopped has to be asked.
TEST_F(PortTest, DeviceThatIsFullStopsThePrint) {
  use_port(2, {printer::PortKind::kDevice, "/dev/full"});
  answer(kEnter);  // message 499 at the first write: the reset string
  ASSERT_EQ(devices::open_output(), 0);
  devices::write_line("lost");
  devices::close_output();
  EXPECT_TRUE(devices::output_stopped());
  EXPECT_EQ(seen_, std::vector<std::string>{message(499)});
}

TEST_F(PortTest, DeviceThatIsMissingSaysSoAndIsNotReady) {
  use_port(2, {printer::PortKind::kDevice, (dir_ / "no-such-lp0").string()});
  answer(kEsc);  // printer_ready: I/O error, the user gives up
  EXPECT_EQ(devices::printer_ready(), devices::kGaveUp);
  answer(kEnter);
  EXPECT_EQ(devices::open_output(), 1);
  EXPECT_EQ(seen_, (std::vector<std::string>{message(43, {'2'}),
                                            message(497, {'2', "device " + (dir_ / "no-such-lp0").string()})}));
  // Opening must not create the path: an ordinary file under a device's name would take later
  // prints without an error.
  EXPECT_FALSE(fs::exists(dir_ / "no-such-lp0"));
}

// A return of 0 does not mean that a channel is open; output_open tells the two apart.
TEST_F(OutputChannelTest, NoDestinationPrintsNothing) {
  state_[0] = ' ';
  EXPECT_EQ(devices::open_output(), 0);
  EXPECT_FALSE(devices::output_open());
  devices::write_line("nowhere");
  devices::close_output();
  EXPECT_TRUE(seen_.empty());
}

}  // namespace
}  // namespace devices_test
