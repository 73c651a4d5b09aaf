// A scratch directory of record files and a headless screen for the record-file browser's tests.
//
// Each test runs in a fresh directory (the record store's fixture) with the browser begun on the
// headless screen, without a hand-off file. Keys are scripted; a script that runs out throws
// ScriptRanOut from the key reader, so a browser that asks for more than the test meant ends the
// test instead of looping on the scripted Esc.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "programs/tabspy/browser_loop.h"
#include "screen/output/screen_context.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tests/store/store_fixture.h"

namespace tabspy_test {

struct ScriptRanOut {};

class StrictKeys final : public screen::KeyInput {
 public:
  explicit StrictKeys(screen_test::ScriptedKeys& script) : script_(script) {}
  bool key_ready() override { return script_.key_ready(); }
  terminal::Key read_key() override {
    for (;;) {
      if (script_.done()) throw ScriptRanOut{};
      const terminal::Key key = script_.read_key_until({});
      if (key != terminal::kNoKey) return key;
    }
  }
  terminal::Key read_key_until(TimePoint deadline) override {
    if (script_.done()) throw ScriptRanOut{};
    return script_.read_key_until(deadline);
  }

 private:
  screen_test::ScriptedKeys& script_;
};

class BrowserFixture : public store_test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    kit_ = std::make_unique<screen_test::ScreenTestKit>();
    strict_ = std::make_unique<StrictKeys>(kit_->keys);
    screen::ui().keys = strict_.get();
    tabspy::begin(browser_, tabspy::display_settings(false), false);
  }
  void TearDown() override {
    tabspy::finish(browser_, true);
    strict_.reset();
    kit_.reset();
    StoreFixture::TearDown();
  }

  // A file of key length 10 holding a record for each key: its key, then the body.
  void file_with(std::string_view name, const std::vector<std::string>& keys, std::size_t length = 40,
                 std::string_view body = "") {
    create(name, 10, 400, 12);
    int n = open(name);
    for (const std::string& k : keys) ASSERT_EQ(store::write_record(n, k, store_test::make_record(length, k, body)), 0);
    ASSERT_EQ(store::close_file(n), 0);
  }
  // The record of key in the file, cut to its length word; empty when it has none.
  std::vector<std::uint8_t> stored(std::string_view name, std::string_view key) {
    store_test::DirectFile f(name);
    std::vector<std::uint8_t> data;
    std::uint16_t length = 0;
    if (f.get(key, data, length) != 0) return {};
    data.resize(length);
    return data;
  }

  void keys(std::initializer_list<terminal::Key> list) { kit_->keys.push(list); }
  void type(std::string_view text) { kit_->keys.push_text(text); }
  // Runs the main prompt with the script; answers false when the script ran out first.
  bool run() {
    try {
      tabspy::run_browser(browser_);
      return true;
    } catch (const ScriptRanOut&) {
      return false;
    }
  }
  // Takes row's text when the browser gets to the next key.
  void look(int row, std::vector<std::string>& into) {
    kit_->keys.push_action([this, row, &into] { into.push_back(kit_->row(row)); });
  }

  std::unique_ptr<screen_test::ScreenTestKit> kit_;
  std::unique_ptr<StrictKeys> strict_;
  tabspy::Browser browser_;
};

// The keys "K000000001", "K000000002", ... of n records.
inline std::vector<std::string> numbered_keys(int n) {
  std::vector<std::string> keys;
  for (int i = 1; i <= n; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%09d", i);
    keys.push_back(key);
  }
  return keys;
}

}  // namespace tabspy_test
