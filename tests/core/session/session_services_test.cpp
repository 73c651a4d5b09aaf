// The menus with the session's own services, on an installation the builder makes with its demo
// users, in network mode: a supervisor logs on, locks the database and lists the users; the next
// user who logs on is kept out of the locked database; every entry goes into the logon log.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/logon/logon_log.h"
#include "core/menus/menu_processor.h"
#include "core/session/session_services.h"
#include "layouts/volume_records.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tests/store/store_fixture.h"
#include "tools/mkinstall/installation.h"

namespace {

namespace k = terminal;

struct ScriptRanOut {};

int fatal_errors = 0;
void count_fatal_error(int) { ++fatal_errors; }

class SessionServicesTest : public store_test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    fatal_errors = 0;
    store::set_exit_function(count_fatal_error);
    mkinstall::BuildOptions options;
    options.data_directory = VENDALO_DATA_DIRECTORY;
    options.target = (dir_ / "inst").string();
    options.network = true;
    options.with_users = true;
    ASSERT_EQ(mkinstall::build_installation(options), "");
    std::filesystem::current_path(dir_ / "inst");
    store::set_user_count(2);
    kit_ = std::make_unique<screen_test::ScreenTestKit>();
    screen::set_message_file("MESSAGES.SYS");
  }
  void TearDown() override {
    EXPECT_EQ(fatal_errors, 0) << "a record operation failed fatally";
    store::set_exit_function(nullptr);
    for (int n = store::kFirstFileNumber; n <= store::kLastFileNumber; ++n)
      if (store::file_block(n) != nullptr) store::close_file(n).ignore();
    kit_.reset();
    StoreFixture::TearDown();
  }

  static core::SessionState fresh_session() {
    core::SessionState s;
    s.number_of_users = 2;
    s.database_name = "DEMO      ";
    s.user_name = "None";
    s.menu_positions.fill(0xFF);
    return s;
  }
  // The rep code and password, then a pause: the logon discards keys typed ahead of its end.
  void log_on_as(std::string_view rep, std::string_view password) {
    kit_->keys.push_text(rep);
    kit_->keys.push_text(password);
    kit_->keys.push_action([] {});
  }
  void key_seeing(k::Key key) {
    kit_->keys.push_action([this] { seen.push_back(kit_->row(22)); });
    kit_->keys.push(key);
  }
  // One call of the menus; -1 when the script ran out before it ended (the menus never end on
  // their own, Esc at the bar does nothing).
  int run(core::SessionState& s, core::MenuServices& services) {
    const int call = ++calls_;
    kit_->keys.push_action([this, call] {
      if (call == calls_) throw ScriptRanOut{};
    });
    int highlighted = 0;
    try {
      return core::run_menus(s, services, true, highlighted);
    } catch (const ScriptRanOut&) {
      return -1;
    }
  }
  std::vector<std::uint8_t> record(std::string_view file, std::string_view key) {
    int n = open(file, recmgr::kOpenReadOnly);
    std::vector<std::uint8_t> rec(4300, 0);
    const std::int16_t status = store::read_record(n, key, rec);
    store::close_file(n).ignore();
    if (status != 0) rec.clear();
    return rec;
  }
  std::string log_status(std::string_view rep) {
    return std::string(bytes::text(record("LOG.KW3", rep), core::log_rec::status));
  }

  std::unique_ptr<screen_test::ScreenTestKit> kit_;
  std::vector<std::string> seen;
  int ended = 0;
  int calls_ = 0;
};

TEST_F(SessionServicesTest, SupervisorLocksTheDatabaseAndTheNextUserIsKeptOut) {
  core::SessionServices services(nullptr, [this] { ++ended; });
  core::SessionState supervisor = fresh_session();
  log_on_as("SUP", "BOSS");
  // File's box is open; over to Network and its first item, Lock Database.
  kit_->keys.push({k::kRight, k::kRight, k::kRight, k::kRight});
  kit_->keys.push(k::kEnter);
  key_seeing(k::kEnter);  // the message that says it is locked
  // The user status list, then back to File and Quit.
  std::string listed;
  kit_->keys.push(k::kF8);
  kit_->keys.push_action([&] { listed = kit_->row(4); });
  kit_->keys.push({k::kEnter, k::kLeft, k::kLeft, k::kLeft, k::kLeft, 'q'});
  EXPECT_EQ(run(supervisor, services), 0) << kit_->row(22);
  EXPECT_EQ(kit_->keys.overruns(), 0);
  EXPECT_EQ(supervisor.rep_code, "SUP ");
  EXPECT_EQ(supervisor.access_level, 96);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("locked"), std::string::npos) << seen[0];
  EXPECT_NE(listed.find("SUP  System Supervisor"), std::string::npos) << listed;
  const auto lock = record("VOLUME.SYS", core::volume_key(core::lock_rec::kPrefix, "DEMO"));
  ASSERT_FALSE(lock.empty());
  EXPECT_EQ(bytes::raw_text(lock, core::lock_rec::rep_code), "SUP ");
  EXPECT_EQ(log_status("SUP "), "Logoff");

  // The next user: logged on, but thrown out of the locked database at once.
  seen.clear();
  core::SessionState user = fresh_session();
  log_on_as("JMS", "JOAN");
  key_seeing(k::kEnter);  // the database has been locked
  kit_->keys.push_action([] {});
  kit_->keys.push('q');
  EXPECT_EQ(run(user, services), 0) << kit_->row(22);
  EXPECT_EQ(kit_->keys.overruns(), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("DEMO"), std::string::npos) << seen[0];
  EXPECT_EQ(user.database_name, "** NONE **");
  EXPECT_EQ(user.rep_code, "JMSA");
  EXPECT_EQ(log_status("JMS "), "Logoff");
  EXPECT_EQ(ended, 0);
}

TEST_F(SessionServicesTest, TwoWrongPasswordsEndTheProgramFromTheMenus) {
  core::SessionServices services(nullptr, [this] { ++ended; });
  core::SessionState s = fresh_session();
  kit_->keys.push_text("JMSjoanJOHN");
  EXPECT_EQ(run(s, services), 0);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(s.selection_code, 999);
  EXPECT_FALSE(std::filesystem::exists("LOG.KW3"));
}

}  // namespace
