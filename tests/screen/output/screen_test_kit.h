// A headless screen context for tests of screen routines.
//
// ScreenTestKit owns a cell screen, a fixed clock and a scripted key reader, installs them as the
// screen context for its lifetime (the previous context comes back when it goes), and reads text
// and attributes at a row and column. The script is a queue of steps: keys, ticks (time passes
// with no key: the clock moves on) and actions (a test hook that runs when the reader reaches it,
// also with no key). A routine that waits with a deadline gets kNoKey for a tick or an action; a
// routine that waits without one lives through them until the next key. A script that runs out
// answers Esc, so a routine that keeps reading ends instead of hanging; overruns() counts those
// reads, and a test that expects its script to be enough checks that it is 0.
//
// The default colours are all different, so a test can tell every attribute from every other.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/terminal/clock.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/screen.h"
#include "screen/output/national_settings.h"
#include "screen/output/screen_context.h"

namespace screen_test {

using terminal::Key;

class ScriptedKeys final : public screen::KeyInput {
 public:
  explicit ScriptedKeys(terminal::FixedClock& clock) : clock_(clock) {}

  void push(Key key) { steps_.emplace_back(key); }
  void push(std::initializer_list<Key> keys) {
    for (Key key : keys) push(key);
  }
  // Each byte of text as the key of that character.
  void push_text(std::string_view text) {
    for (char c : text) push(static_cast<Key>(static_cast<unsigned char>(c)));
  }
  // Time passes without a key: the clock moves on by seconds.
  void push_tick(long long seconds = 1) { steps_.emplace_back(Tick{seconds}); }
  // Runs action when the reader gets there, as a pause without a key.
  void push_action(std::function<void()> action) { steps_.emplace_back(std::move(action)); }

  bool key_ready() override { return !steps_.empty() && std::holds_alternative<Key>(steps_.front()); }

  Key read_key() override {
    for (;;) {
      Key key = next();
      if (key != terminal::kNoKey) return key;
    }
  }

  Key read_key_until(TimePoint) override { return next(); }

  void bell() override { ++bells_; }

  bool done() const { return steps_.empty(); }
  std::size_t pending() const { return steps_.size(); }
  int overruns() const { return overruns_; }
  int bells() const { return bells_; }
  int reads() const { return reads_; }

 private:
  struct Tick {
    long long seconds;
  };
  using Step = std::variant<Key, Tick, std::function<void()>>;

  // The next step: its key, or kNoKey after a tick or an action; Esc once the script is used up.
  Key next() {
    ++reads_;
    if (steps_.empty()) {
      ++overruns_;
      return terminal::kEsc;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (auto* key = std::get_if<Key>(&step)) return *key;
    if (auto* tick = std::get_if<Tick>(&step)) {
      clock_.advance(tick->seconds);
    } else {
      std::get<std::function<void()>>(step)();
    }
    return terminal::kNoKey;
  }

  terminal::FixedClock& clock_;
  std::deque<Step> steps_;
  int overruns_ = 0;
  int bells_ = 0;
  int reads_ = 0;
};

// Colours that differ from each other and from the default attribute 7.
inline screen::Attributes test_colours() {
  screen::Attributes colours;
  colours.normal = 0x02;
  colours.frame = 0x03;
  colours.highlight = 0x0E;
  colours.message = 0x0C;
  colours.background = 0x01;
  return colours;
}

class ScreenTestKit {
 public:
  explicit ScreenTestKit(screen::Attributes colours = test_colours(), screen::NationalSettings national = {},
                         terminal::DateTime now = {1993, 2, 15, 9, 30, 0})
      : clock(now), keys(clock), saved_(screen::ui()) {
    screen::Context context;
    context.cells = &cells;
    context.keys = &keys;
    context.clock = &clock;
    context.colours = colours;
    context.national = national;
    screen::install(context);
  }
  ~ScreenTestKit() { screen::install(saved_); }
  ScreenTestKit(const ScreenTestKit&) = delete;
  ScreenTestKit& operator=(const ScreenTestKit&) = delete;

  const screen::Attributes& colours() const { return screen::ui().colours; }

  // Characters of width cells from (row, column).
  std::string text(int row, int column, int width) const { return cells.text(row, column, width); }
  // A whole row, trailing blanks removed.
  std::string row(int r) const {
    std::string s = cells.text(r, 0, terminal::kScreenColumns);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::uint8_t attr(int row, int column) const { return cells.cell(row, column).attr; }
  char ch(int row, int column) const { return cells.cell(row, column).ch; }
  // Whether all width cells from (row, column) have the attribute.
  bool attr_run(int row, int column, int width, std::uint8_t attribute) const {
    for (int c = column; c < column + width; ++c)
      if (attr(row, c) != attribute) return false;
    return true;
  }

  terminal::Screen cells;
  terminal::FixedClock clock;
  ScriptedKeys keys;

 private:
  screen::Context saved_;
};

}  // namespace screen_test
