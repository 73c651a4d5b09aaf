// The clock at row 2, column 68 and the key wait that keeps it up to date.
#include "screen/output/wait_key.h"

#include <gtest/gtest.h>

#include "platform/terminal/headless_display.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/termination.h"
#include "screen_test_kit.h"

namespace {

using screen_test::ScreenTestKit;

TEST(WaitKeyTest, AnswersTheKeyWithTheClockShownAndTheCursorInPlace) {
  ScreenTestKit kit;
  kit.keys.push(terminal::kF10);
  EXPECT_EQ(screen::wait_key(7, 30), terminal::kF10);
  EXPECT_EQ(kit.text(2, 68, 10), "  09:30:00");
  EXPECT_TRUE(kit.attr_run(2, 68, 10, kit.colours().on_fill(kit.colours().highlight)));
  EXPECT_EQ(kit.cells.cursor().row, 7);
  EXPECT_EQ(kit.cells.cursor().column, 30);
  EXPECT_EQ(kit.keys.overruns(), 0);
}

TEST(WaitKeyTest, TheClockRunsWhileNoKeyComesAndTheCursorGoesBack) {
  ScreenTestKit kit;
  std::vector<std::string> seen;
  const auto look = [&] {
    seen.push_back(kit.text(2, 68, 10));
    EXPECT_EQ(kit.cells.cursor().row, 12);
    EXPECT_EQ(kit.cells.cursor().column, 4);
  };
  kit.keys.push_action(look);
  kit.keys.push_tick(1);
  kit.keys.push_action(look);
  kit.keys.push_tick(59);
  kit.keys.push_action(look);
  kit.keys.push('a');
  EXPECT_EQ(screen::wait_key(12, 4), 'a');
  EXPECT_EQ(seen, (std::vector<std::string>{"  09:30:00", "  09:30:01", "  09:31:00"}));
}

TEST(WaitKeyTest, TheClockIsRewrittenOnlyWhenItsTextChanges) {
  ScreenTestKit kit;
  screen::show_clock();
  // Something else draws over the clock; as long as the time text stays the same, the wait
  // writes nothing there.
  kit.cells.write_text(2, 68, "XXXXXXXXXX", 0x07);
  const std::uint64_t version = kit.cells.version();
  kit.keys.push_tick(0);
  kit.keys.push('a');
  EXPECT_EQ(screen::wait_key(0, 0), 'a');
  EXPECT_EQ(kit.text(2, 68, 10), "XXXXXXXXXX");
  EXPECT_EQ(kit.cells.version(), version);
  EXPECT_FALSE(screen::update_clock());

  kit.keys.push_tick(1);
  kit.keys.push('b');
  EXPECT_EQ(screen::wait_key(0, 0), 'b');
  EXPECT_EQ(kit.text(2, 68, 10), "  09:30:01");

  // show_clock writes whatever was shown before.
  kit.cells.write_text(2, 68, "XXXXXXXXXX", 0x07);
  screen::show_clock();
  EXPECT_EQ(kit.text(2, 68, 10), "  09:30:01");
}

TEST(WaitKeyTest, ANewScreenGetsTheClockEvenWithTheSameText) {
  {
    ScreenTestKit first;
    screen::show_clock();
  }
  ScreenTestKit second;  // the same fixed time, a different screen
  EXPECT_TRUE(screen::update_clock());
  EXPECT_EQ(second.text(2, 68, 10), "  09:30:00");
}

// The terminal hangs up while the wait goes on with no key: the wait reaches the termination
// handler at its next read, and with a handler that returns it ends with Esc instead of looking
// for keys that will never come.
TEST(WaitKeyTest, AHangUpEndsTheWaitThroughTheTerminationHandler) {
  class KeyboardKeys final : public screen::KeyInput {
   public:
    explicit KeyboardKeys(terminal::Keyboard& keyboard) : keyboard_(keyboard) {}
    bool key_ready() override { return keyboard_.key_ready(); }
    terminal::Key read_key() override { return keyboard_.read_key(); }
    terminal::Key read_key_until(TimePoint deadline) override { return keyboard_.read_key_until(deadline); }

   private:
    terminal::Keyboard& keyboard_;
  };
  ScreenTestKit kit;
  terminal::HeadlessDisplay display;
  display.push_pause();
  display.push_hang_up();
  terminal::Keyboard keyboard(display, &kit.cells);
  KeyboardKeys keys(keyboard);
  screen::ui().keys = &keys;
  int endings = 0;
  terminal::set_termination_handler([&](terminal::TerminationCause cause) {
    EXPECT_EQ(cause, terminal::TerminationCause::kTerminalLost);
    ++endings;
  });
  EXPECT_EQ(screen::wait_key(5, 5), terminal::kEsc);
  EXPECT_EQ(screen::wait_key(5, 5), terminal::kEsc);
  terminal::set_termination_handler({});
  EXPECT_EQ(endings, 1);
}

}  // namespace
