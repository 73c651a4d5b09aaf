// Several users on one network installation, each a process of its own with its own open-file
// table: a record one user has on the screen is refused to the next with message 486, and users
// saving the same contacts at the same time lose nothing.
//
// The installation is built before the processes start, with every file closed, so that no
// process uses a record manager handle another opened. The soak runs for a few seconds; the
// environment variable VENDALO_SOAK_SECONDS makes it run longer.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "core/session/session_state.h"
#include "records/contacts/contact_save.h"
#include "records/contacts/contact_screen.h"
#include "screen/output/messages.h"
#include "tests/records/contacts/contact_fixture.h"
#include "tests/screen/output/screen_test_kit.h"

namespace contacts_test {
namespace {

namespace c = records::contact_rec;

void send_int(int fd, int value) { ASSERT_EQ(::write(fd, &value, sizeof value), static_cast<ssize_t>(sizeof value)); }
int receive_int(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 60000) != 1) return -9999;
  int value = 0;
  return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value) ? value : -9999;
}

class SeveralUsers : public InstallationFixture {
 protected:
  bool network_installation() const override { return true; }
  void SetUp() override {
    InstallationFixture::SetUp();
    session_.database_name = "DEMO      ";
    session_.database_directory = "DEMO";
    session_.activity_directory = "DEMO";
    session_.letters_directory = "DEMO";
    session_.number_of_users = 8;
    session_.rep_code = "JMS ";
  }
  void TearDown() override {
    for (pid_t p : children_) ::waitpid(p, nullptr, 0);
    InstallationFixture::TearDown();
  }
  core::SessionState session_;
  std::vector<pid_t> children_;
};

TEST_F(SeveralUsers, ARecordOnOneUsersScreenGivesTheNextMessage486) {
  int down[2], up[2];
  ASSERT_EQ(::pipe(down), 0);
  ASSERT_EQ(::pipe(up), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other user: shows contact 5 (it is locked while shown) until told to let it go.
    ::close(down[1]);
    ::close(up[0]);
    store::set_user_count(8);
    int p1 = 0;
    int status = store::init_file_table();
    if (status == 0) status = store::open_file(p1, kContacts, recmgr::kOpenNormal);
    if (status == 0) status = store::lock_record(p1, "         5");
    send_int(up[1], status);
    receive_int(down[0]);
    (void)store::close_all_files();
    ::_exit(0);
  }
  children_.push_back(child);
  ::close(down[0]);
  ::close(up[1]);
  ASSERT_EQ(receive_int(up[0]), 0);

  store::set_user_count(8);
  ASSERT_EQ(store::init_file_table(), 0);
  screen_test::ScreenTestKit kit;
  std::string message;
  kit.keys.push_text("5");
  kit.keys.push(terminal::kEnter);
  kit.keys.push_action([&] { message = kit.text(22, 0, 80); });
  kit.keys.push(terminal::kEnter);  // message 486 answered
  // Contact 6 is free: shown, then left.
  kit.keys.push_text("6");
  kit.keys.push(terminal::kEnter);
  std::string shown;
  kit.keys.push_action([&] { shown = kit.text(4, 0, 80); });
  kit.keys.push({terminal::kEsc, terminal::kEsc});
  records::contact_screen(session_);
  EXPECT_EQ(kit.keys.overruns(), 0);
  EXPECT_NE(message.find("Record          5 is in use by another user"), std::string::npos) << message;
  EXPECT_NE(shown.find("         6"), std::string::npos) << shown;
  send_int(down[1], 1);
  ::close(down[1]);
  ::close(up[0]);
}

// One soak user: for each round and record, reads the contact as a screen would show it, takes
// the record's lock, changes its own field and saves through the save path (saving again after a
// merge), then lets the record go. Reports its last value of each record through the pipe.
int soak_user(int id, int records, std::chrono::steady_clock::time_point until, int out) {
  store::set_user_count(8);
  int p1 = 0;
  // Opens at the same moment meet at the user count of the file's parameter record, whose
  // write holds that record for a moment: the open answers 84 then, and is tried again.
  std::int16_t opened = 84;
  for (int tries = 0; tries < 1000 && opened == 84; ++tries) {
    opened = store::init_file_table();
    if (opened == 0) opened = store::open_file(p1, kContacts, recmgr::kOpenNormal);
    if (opened == 84) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (opened != 0) {
    std::fprintf(stderr, "user %d: open answered %d\n", id, opened);
    return 1;
  }
  const records::MergeUnits units = records::merge_units(nullptr);
  records::SaveSettings settings;
  settings.user = {96, "JMS ", true};
  settings.several_users = true;
  settings.today = "19930215";
  settings.units = &units;
  // Each user's own field of the fixed part.
  const bytes::Field fields[] = {c::address_1, c::address_2, c::address_3, c::city, c::title, c::salutation,
                                 c::extension, c::auto_letter};
  const bytes::Field mine = fields[id];
  std::vector<std::uint8_t> working(c::kMaxLength), saved(c::kMaxLength);
  std::map<int, std::string> last;
  int round = 0;
  while (std::chrono::steady_clock::now() < until) {
    ++round;
    for (int r = 1; r <= records; ++r) {
      std::string number(10 - std::to_string(r).size(), ' ');
      number += std::to_string(r);
      std::fill(working.begin(), working.end(), 0);
      if (store::read_record(p1, number, working) != 0) return 2;
      saved = working;
      std::int16_t status = 0;
      while ((status = store::lock_record(p1, number)) == 84) std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (status != 0) return 3;
      // The round's last digits where the field is narrow, so that every round writes a value
      // different from the one before (cut at the front, "6:100" would be "6:10" again in round
      // 101, and a save of an unchanged record writes nothing).
      std::string digits = std::to_string(round);
      const std::size_t room = mine.width - 2;
      if (digits.size() > room) digits = digits.substr(digits.size() - room);
      std::string value = std::to_string(id) + ":" + digits;
      bytes::set_text(working, mine, value);
      records::SaveOutcome outcome = records::save_contact(p1, working, saved, settings);
      if (outcome == records::SaveOutcome::merged) outcome = records::save_contact(p1, working, saved, settings);
      if (outcome != records::SaveOutcome::written) return 4;
      if (store::unlock_record(p1, number) != 0) return 5;
      last[r] = value;
    }
  }
  for (const auto& [r, value] : last) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%s", value.c_str());
    if (::write(out, &r, sizeof r) != sizeof r || ::write(out, text, sizeof text) != sizeof text) return 6;
  }
  (void)store::close_all_files();
  return 0;
}

TEST_F(SeveralUsers, EightUsersSavingTheSameContactsKeepEveryUsersLastValue) {
  constexpr int kUsers = 8, kRecords = 4;
  int seconds = 3;
  if (const char* s = std::getenv("VENDALO_SOAK_SECONDS")) seconds = std::max(1, std::atoi(s));
  // What nobody changes must come through whole: each record as it was, but the users' fields
  // and the change date.
  const bytes::Field fields[] = {c::address_1, c::address_2, c::address_3, c::city, c::title, c::salutation,
                                 c::extension, c::auto_letter};
  auto untouched = [&](std::vector<std::uint8_t> rec) {
    for (const bytes::Field& f : fields) bytes::set_text(rec, f, "");
    bytes::set_text(rec, c::changed_on, "");
    bytes::set_text(rec, c::fax_call_type, "");
    return rec;
  };
  std::map<int, std::vector<std::uint8_t>> before;
  open_files();
  for (int r = 1; r <= kRecords; ++r) before[r] = untouched(stored(std::string(9, ' ') + std::to_string(r)));
  ASSERT_EQ(store::close_all_files(), 0);

  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<int> pipes;
  for (int id = 0; id < kUsers; ++id) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      screen_test::ScreenTestKit kit;  // message 124 is answered by the script's Esc
      ::_exit(soak_user(id, kRecords, until, fds[1]));
    }
    ::close(fds[1]);
    children_.push_back(child);
    pipes.push_back(fds[0]);
  }
  std::vector<std::map<int, std::string>> last(kUsers);
  for (int id = 0; id < kUsers; ++id) {
    int r = 0;
    char text[32];
    while (::read(pipes[static_cast<std::size_t>(id)], &r, sizeof r) == sizeof r &&
           ::read(pipes[static_cast<std::size_t>(id)], text, sizeof text) == sizeof text)
      last[static_cast<std::size_t>(id)][r] = text;
    ::close(pipes[static_cast<std::size_t>(id)]);
  }
  for (pid_t p : children_) {
    int status = 0;
    ::waitpid(p, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a user process failed: " << status;
  }
  children_.clear();

  store::set_user_count(1);
  open_files();
  for (int r = 1; r <= kRecords; ++r) {
    std::string number(10 - std::to_string(r).size(), ' ');
    number += std::to_string(r);
    const auto rec = stored(number);
    EXPECT_EQ(bytes::raw_text(rec, c::number), number);
    EXPECT_EQ(bytes::record_length_word(rec), 472u) << number;
    EXPECT_EQ(bytes::text(rec, c::changed_on), "19930215");
    EXPECT_TRUE(records::same_record(untouched(rec), before[r])) << "damaged: " << number;
    for (int id = 0; id < kUsers; ++id) {
      ASSERT_TRUE(last[static_cast<std::size_t>(id)].count(r)) << "user " << id << " never saved " << number;
      EXPECT_EQ(bytes::text(rec, fields[id]), last[static_cast<std::size_t>(id)][r]) << "user " << id << " on " << number;
    }
  }
}

}  // namespace
}  // namespace contacts_test
