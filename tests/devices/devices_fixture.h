// A scratch installation for the devices tests: the real installation that mkinstall builds from
// data/ (its messages, the forms PRINTR and EMAIL, the printer definitions of PARM.SYS, the demo
// EMAIL.SYS), a headless screen, and the output channel on a printer state of the test's own.
//
// The installation is built once per test program and copied for each test. A test scripts the
// keys; answer(key) first notes the message on row 22, so that a test sees which messages a
// print showed and in which order. A fatal record error fails the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devices/output_channel.h"
#include "layouts/printer_layout.h"
#include "platform/bytes/text.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "store/record_file.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tools/mkinstall/installation.h"

namespace devices_test {

namespace fs = std::filesystem;
using Record = std::vector<std::uint8_t>;

inline int& fatal_errors() {
  static int n = 0;
  return n;
}
inline void count_fatal(int) { ++fatal_errors(); }

// The installation built once, copied for each test. The path is never destroyed: the handler
// that removes the directory at exit runs after the static objects are gone.
inline const fs::path& built_installation() {
  static const fs::path* dir = [] {
    std::string pattern = (fs::temp_directory_path() / "vendalo-devices-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return new fs::path();
    auto* built = new fs::path(fs::path(pattern) / "inst");
    mkinstall::BuildOptions options;
    options.data_directory = VENDALO_DATA_DIRECTORY;
    options.target = built->string();
    if (!mkinstall::build_installation(options).empty()) built->clear();
    std::atexit([] {
      std::error_code ec;
      if (!built_installation().empty()) fs::remove_all(built_installation().parent_path(), ec);
    });
    return built;
  }();
  return *dir;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void write_file(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

class DevicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(built_installation().empty()) << "the installation could not be built";
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "vendalo-devices-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = fs::path(pattern);
    fs::copy(built_installation(), dir_ / "inst", fs::copy_options::recursive);
    fs::current_path(dir_ / "inst");
    fatal_errors() = 0;
    store::set_exit_function(count_fatal);
    store::set_user_count(1);
    ASSERT_EQ(store::init_file_table(), 0);
    screen::set_message_file("MESSAGES.SYS");
    kit_ = std::make_unique<screen_test::ScreenTestKit>();
    state_.fill(0);
    state_[0] = '1';
    setup_.printer_state = state_;
    setup_.rep_code = "NNN";
    setup_.ports = printer::load_port_settings("SITE.CFG");
    devices::install_output(setup_);
  }
  void TearDown() override {
    if (devices::output_open()) {
      devices::stop_output();
      devices::close_output();
    }
    devices::install_output(devices::OutputSetup{});
    EXPECT_EQ(fatal_errors(), 0) << "a record operation failed fatally";
    store::close_all_files().ignore();
    store::set_exit_function(nullptr);
    kit_.reset();
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Notes the message on row 22 when the script gets here, then answers key.
  void answer(terminal::Key key) {
    kit_->keys.push_action([this] { seen_.push_back(message_row()); });
    kit_->keys.push(key);
  }
  std::string message_row() const { return bytes::trimmed(kit_->text(22, 2, 78)); }
  // The message as the box shows it (its row is cut at the screen's edge).
  static std::string message(int number, std::initializer_list<screen::MessageArg> args = {}) {
    return bytes::trimmed(screen::message_text(number, args).substr(0, 78));
  }
  void type(std::string_view text) { kit_->keys.push_text(text); }

  Record read_record(std::string_view file, std::string_view key) {
    int n = 0;
    EXPECT_EQ(store::open_file(n, file, recmgr::kOpenReadOnly), 0);
    Record rec(4096, 0);
    const std::int16_t status = store::read_record(n, key, rec);
    store::close_file(n).ignore();
    if (status != 0) return {};
    rec.resize(bytes::get_u16(rec, 0));
    return rec;
  }
  void write_record(std::string_view file, std::string_view key, const Record& rec) {
    int n = 0;
    ASSERT_EQ(store::open_file(n, file, recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::write_record(n, key, rec), 0);
    store::close_file(n).ignore();
  }

  std::array<std::uint8_t, devices::printer_state_rec::kSize> state_{};
  devices::OutputSetup setup_;
  std::unique_ptr<screen_test::ScreenTestKit> kit_;
  std::vector<std::string> seen_;
  fs::path dir_;
  fs::path previous_;
};

}  // namespace devices_test
