// The e-mail destination on the form "EMAIL " and EMAIL.SYS of the installation: the log's lines,
// distribution lists within lists, unknown and damaged recipients, the message files, the lock.
#include "devices/email_envelope.h"

#include <unistd.h>

#include "layouts/email_layout.h"
#include "platform/os/append_file.h"
#include "tests/devices/devices_fixture.h"

namespace devices_test {
namespace {

namespace er = devices::envelope_rec;
namespace rr = devices::recipient_rec;
using terminal::kEnter;
using terminal::kEsc;
using terminal::kF9;

class EmailTest : public DevicesFixture {
 protected:
  void SetUp() override {
    DevicesFixture::SetUp();
    state_[0] = 'E';
  }
  // The envelope the form shows, kept in EMAIL.SYS as the last one used.
  void envelope(const std::vector<std::string>& ids, std::string_view subject, std::string_view note) {
    Record rec(er::kSize, ' ');
    bytes::put_u16(rec, 0, er::kSize);
    bytes::set_text(rec, er::key, er::kKey);
    for (std::size_t i = 0; i < ids.size(); ++i) bytes::set_text(rec, er::recipient(static_cast<int>(i)), ids[i]);
    bytes::set_text(rec, er::subject, subject);
    bytes::set_text(rec, er::note(0), note);
    write_record("EMAIL.SYS", er::kKey, rec);
  }
  void person(std::string_view id, std::string_view name, std::string_view address) {
    Record rec(rr::kSize, ' ');
    bytes::put_u16(rec, 0, rr::kSize);
    bytes::set_text(rec, rr::key, rr::key_of(id));
    bytes::set_text(rec, rr::name, name);
    bytes::set_text(rec, rr::address, address);
    write_record("EMAIL.SYS", rr::key_of(id), rec);
  }
  void list(std::string_view id, const std::vector<std::string>& members) {
    Record rec(rr::kSize, ' ');
    bytes::put_u16(rec, 0, rr::kSize);
    bytes::set_text(rec, rr::key, rr::key_of(id));
    bytes::set_text(rec, rr::list_flag, "Y");
    for (std::size_t i = 0; i < members.size(); ++i) bytes::set_text(rec, rr::member(static_cast<int>(i)), members[i]);
    write_record("EMAIL.SYS", rr::key_of(id), rec);
  }
  static std::string d_line(std::string_view id, std::string_view name, std::string_view address) {
    return "D" + bytes::padded(id, 7) + bytes::padded(name, 30) + bytes::padded(address, 38) + "\r\n";
  }
  // The envelope's group of log lines, for a message file and the recipient lines.
  static std::string group(const std::string& file, std::string_view subject, std::string_view note,
                           const std::string& recipients) {
    std::string g = "F" + fs::current_path().string() + "\\" + file + "\r\nS" + bytes::padded(subject, 60) + "\r\n";
    g += "M1" + bytes::padded(note, 30) + "\r\n";
    for (int n = 2; n <= 4; ++n) g += "M" + std::to_string(n) + std::string(30, ' ') + "\r\n";
    return g + recipients + "ZTerminate\r\n";
  }
  // One print of a line through the e-mail destination (the script sends the envelope).
  int print(std::string_view line) {
    const int opened = devices::open_output();
    devices::write_line(line);
    devices::close_output();
    return opened;
  }
};

TEST_F(EmailTest, ListsWithinListsUnknownRecipientsAndTheLogLines) {
  // TEAM holds a person, the supervisor, the demo list SALES (JMS, RBK, TLW) and itself.
  list("TEAM", {"TLW", "SUP", "SALES", "TEAM"});
  envelope({"TEAM", "GHOST", "JMS", "A\x01" "B"}, "Quarterly figures", "Please read");
  kit_->keys.push(kF9);
  answer(kEnter);  // message 330 for GHOST
  answer(kEnter);  // and for the identifier with a control character
  const std::string file = devices::message_file_name(::getpid(), "NNN");
  EXPECT_EQ(print("The figures"), 0);
  EXPECT_EQ(seen_, (std::vector<std::string>{message(330, {"GHOST"}), message(330, {"A B"})}));
  const std::string recipients = d_line("TLW", "Teresa L. Wainwright", "teresa.wainwright@example.invalid") +
                                 d_line("SUP", "System Supervisor", "supervisor@example.invalid") +
                                 d_line("JMS", "Joan M. Sorensen", "joan.sorensen@example.invalid") +
                                 d_line("RBK", "Robert B. Kessler", "robert.kessler@example.invalid");
  EXPECT_EQ(read_file("EMAIL.LOG"), group(file, "Quarterly figures", "Please read", recipients));
  EXPECT_EQ(read_file(file), "The figures\r\n\f");
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST_F(EmailTest, NestingDeeperThanTheLimitStops) {
  // L1 holds RBK and L2, L2 holds L3 ... L9 holds JMS: JMS lies below the depth limit.
  for (int n = 1; n <= 9; ++n) {
    std::vector<std::string> members{n < 9 ? "L" + std::to_string(n + 1) : "JMS"};
    if (n == 1) members.push_back("RBK");
    list("L" + std::to_string(n), members);
  }
  envelope({"L1"}, "Deep", "");
  kit_->keys.push(kF9);
  const std::string file = devices::message_file_name(::getpid(), "NNN");
  EXPECT_EQ(print("x"), 0);
  EXPECT_EQ(read_file("EMAIL.LOG"),
            group(file, "Deep", "", d_line("RBK", "Robert B. Kessler", "robert.kessler@example.invalid")));
  EXPECT_TRUE(seen_.empty());
}

TEST_F(EmailTest, UsersGetTheirOwnLogAndEachPrintItsOwnMessageFile) {
  setup_.rep_code = "JMS";
  devices::install_output(setup_);
  envelope({"RBK"}, "Two", "");
  kit_->keys.push({kF9, kF9});
  const std::string first = devices::message_file_name(::getpid(), "JMS");
  EXPECT_EQ(print("one"), 0);
  const std::string second = devices::message_file_name(::getpid(), "JMS");
  EXPECT_EQ(print("two"), 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(read_file(first), "one\r\n\f");
  EXPECT_EQ(read_file(second), "two\r\n\f");
  const std::string rbk = d_line("RBK", "Robert B. Kessler", "robert.kessler@example.invalid");
  EXPECT_EQ(read_file("EMAILJMS.LOG"), group(first, "Two", "", rbk) + group(second, "Two", "", rbk));
  EXPECT_FALSE(fs::exists("EMAIL.LOG"));
  EXPECT_EQ(devices::email_log_name("NNN"), "EMAIL.LOG");
  EXPECT_EQ(devices::email_log_name("TLWB"), "EMAILTLW.LOG");
}

TEST_F(EmailTest, EscCancelsAndNoRecipientGoesToTheScreen) {
  envelope({}, "Nobody", "");
  kit_->keys.push(kEsc);
  EXPECT_EQ(devices::open_output(), 0);
  EXPECT_TRUE(devices::output_stopped());
  EXPECT_FALSE(devices::output_open());
  EXPECT_EQ(state_[0], 'E');

  kit_->keys.push(kF9);
  answer(kEnter);  // message 329
  EXPECT_EQ(devices::open_output(), 1);
  EXPECT_TRUE(devices::output_stopped());
  EXPECT_EQ(state_[0], 'S');  // later prints go to the screen
  EXPECT_EQ(seen_, std::vector<std::string>{message(329)});
  EXPECT_FALSE(fs::exists("EMAIL.LOG"));
}

TEST_F(EmailTest, ShortAndDamagedRecordsNeverBreakALine) {
  // A recipient record that ends inside its name, and one whose name holds CR LF.
  Record shortened(16, ' ');
  bytes::put_u16(shortened, 0, 16);
  bytes::set_text(shortened, rr::key, rr::key_of("SHORT"));
  bytes::set_text(shortened, {10, 6}, "Shorty");
  write_record("EMAIL.SYS", rr::key_of("SHORT"), shortened);
  person("CRLF", "Evil\r\nFC:\\SECRET.TXT", "x@example.invalid");
  envelope({"SHORT", "CRLF"}, "Lines", "");
  kit_->keys.push(kF9);
  const std::string file = devices::message_file_name(::getpid(), "NNN");
  EXPECT_EQ(print("x"), 0);
  EXPECT_EQ(read_file("EMAIL.LOG"), group(file, "Lines", "",
                                          d_line("SHORT", "Shorty", "") +
                                              d_line("CRLF", "Evil  FC:\\SECRET.TXT", "x@example.invalid")));
}

TEST_F(EmailTest, NetworkModeWaitsForTheLogLock) {
  setup_.network = true;
  devices::install_output(setup_);
  envelope({"JMS"}, "Locked", "");
  os::AppendFile other;
  ASSERT_TRUE(other.open((fs::current_path() / "EMAIL.LOG").string()));
  ASSERT_TRUE(other.try_lock_first_byte());

  // Ten tries a second apart, then message 80; Esc gives up and the print goes nowhere.
  kit_->keys.push(kF9);
  for (int n = 0; n < devices::kLockTries; ++n) kit_->keys.push_tick();
  answer(kEsc);
  EXPECT_EQ(devices::open_output(), 1);
  EXPECT_EQ(seen_, std::vector<std::string>{message(80)});
  EXPECT_EQ(read_file("EMAIL.LOG"), "");
  EXPECT_EQ(state_[0], 'S');

  // Once the other writer lets go, the envelope is appended.
  state_[0] = 'E';
  seen_.clear();
  kit_->keys.push(kF9);
  kit_->keys.push_tick();
  kit_->keys.push_action([&] { other.unlock(); });
  const std::string file = devices::message_file_name(::getpid(), "NNN");
  EXPECT_EQ(devices::open_output(), 0);
  devices::close_output();
  EXPECT_EQ(read_file("EMAIL.LOG"),
            group(file, "Locked", "", d_line("JMS", "Joan M. Sorensen", "joan.sorensen@example.invalid")));
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

}  // namespace
}  // namespace devices_test
