// A terminal that hangs up and a termination signal end the session through the handler, once, in
// ordinary code; reads after a handler that returns answer Esc at once.
#include "platform/terminal/termination.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/terminal/headless_display.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/pseudo_terminal.h"

namespace terminal {
namespace {

// A display that passes everything on and counts the reads, so that a spin shows as a count.
class CountingDisplay final : public Display {
 public:
  explicit CountingDisplay(Display& inner) : inner_(inner) {}
  void present(const Screen& screen) override { inner_.present(screen); }
  InputStatus read_input(std::string& bytes, int timeout_ms) override {
    ++reads;
    return inner_.read_input(bytes, timeout_ms);
  }
  TerminalSize size() const override { return inner_.size(); }
  void suspend() override { inner_.suspend(); }
  void resume() override { inner_.resume(); }
  void bell() override { inner_.bell(); }
  int reads = 0;

 private:
  Display& inner_;
};

// Installs a handler that records its calls (and returns) for the test, and the default after it.
class TerminationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TerminationCause ignored;
    take_termination_signal(ignored);  // nothing left over from an earlier test
    set_termination_handler([this](TerminationCause cause) {
      causes.push_back(cause);
      handler_thread = std::this_thread::get_id();
      if (on_call) on_call();
    });
  }
  void TearDown() override { set_termination_handler({}); }

  std::vector<TerminationCause> causes;
  std::thread::id handler_thread;
  std::function<void()> on_call;
};

void open_on(PseudoTerminal& pty, std::unique_ptr<NcursesDisplay>& display) {
  ASSERT_TRUE(pty.valid());
  std::string error;
  display = NcursesDisplay::open({pty.slave_fd(), pty.slave_fd(), "xterm-256color"}, error);
  ASSERT_NE(display, nullptr) << error;
  pty.read_output();
}

TEST_F(TerminationTest, AHangUpRunsTheHandlerOnceAndEveryLaterReadAnswersEsc) {
  HeadlessDisplay display;
  display.push_key('a');
  display.push_hang_up();
  display.push_key('b');  // never read: the terminal is gone before it
  Keyboard keyboard(display);
  EXPECT_EQ(keyboard.read_key(), 'a');  // typed before the hang-up: still a key
  EXPECT_TRUE(causes.empty());
  EXPECT_EQ(keyboard.read_key(), kEsc);
  EXPECT_EQ(causes, std::vector<TerminationCause>{TerminationCause::kTerminalLost});
  EXPECT_TRUE(keyboard.closed());
  EXPECT_TRUE(keyboard.ended());

  // Every kind of read answers at once, and the handler is not run again.
  EXPECT_TRUE(keyboard.key_ready());
  EXPECT_EQ(keyboard.read_key(), kEsc);
  EXPECT_EQ(keyboard.read_key_until(Keyboard::Clock::now() + std::chrono::hours(1)), kEsc);
  EXPECT_EQ(causes.size(), 1u);
}

TEST_F(TerminationTest, ReadsInsideTheHandlerAnswerEscWithoutRunningItAgain) {
  HeadlessDisplay display;
  display.push_hang_up();
  Keyboard keyboard(display);
  std::vector<Key> read_inside;
  on_call = [&] {
    read_inside.push_back(keyboard.read_key());
    read_inside.push_back(keyboard.key_ready() ? keyboard.read_key() : kNoKey);
  };
  EXPECT_TRUE(keyboard.key_ready());  // looking for a key is enough to end the session
  EXPECT_EQ(causes.size(), 1u);
  EXPECT_EQ(read_inside, (std::vector<Key>{kEsc, kEsc}));
  EXPECT_EQ(keyboard.read_key(), kEsc);
}

TEST_F(TerminationTest, AnExhaustedScriptIsNoHangUp) {
  HeadlessDisplay display;
  display.push_key('a');
  Keyboard keyboard(display);
  EXPECT_EQ(keyboard.read_key(), 'a');
  EXPECT_EQ(keyboard.read_key(), kNoKey);
  EXPECT_TRUE(keyboard.closed());
  EXPECT_FALSE(keyboard.ended());
  EXPECT_TRUE(causes.empty());
}

// The master side closes while the program waits without a deadline: the wait ends, the handler
// runs once, and nothing reads the dead terminal again.
TEST_F(TerminationTest, ClosingThePseudoTerminalEndsAWaitingRead) {
  auto pty = std::make_unique<PseudoTerminal>();
  std::unique_ptr<NcursesDisplay> ncurses;
  open_on(*pty, ncurses);
  CountingDisplay display(*ncurses);
  Keyboard keyboard(display);
  ASSERT_TRUE(pty->type("x"));
  EXPECT_EQ(keyboard.read_key(), 'x');
  const int reads_before = display.reads;
  pty->hang_up();
  EXPECT_EQ(keyboard.read_key(), kEsc);
  EXPECT_EQ(causes, std::vector<TerminationCause>{TerminationCause::kTerminalLost});
  EXPECT_LE(display.reads - reads_before, 2);
  const int reads_at_end = display.reads;
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(keyboard.read_key_until(Keyboard::Clock::now() + std::chrono::seconds(5)), kEsc);
    EXPECT_TRUE(keyboard.key_ready());
  }
  EXPECT_EQ(display.reads, reads_at_end);
  EXPECT_EQ(causes.size(), 1u);
}

TEST_F(TerminationTest, ASignalIsOnlyNotedAndTheHandlerRunsAtTheNextRead) {
  PseudoTerminal pty;
  std::unique_ptr<NcursesDisplay> display;
  open_on(pty, display);
  Keyboard keyboard(*display);
  ASSERT_TRUE(pty.type("k"));
  std::raise(SIGTERM);
  EXPECT_TRUE(causes.empty());  // not from the signal handler
  EXPECT_EQ(keyboard.read_key(), kEsc);
  EXPECT_EQ(causes, std::vector<TerminationCause>{TerminationCause::kTerminateSignal});
  EXPECT_EQ(handler_thread, std::this_thread::get_id());
}

// A signal from another process while the program waits without a deadline wakes the wait.
TEST_F(TerminationTest, AHangUpSignalEndsAWaitAtOnce) {
  PseudoTerminal pty;
  std::unique_ptr<NcursesDisplay> display;
  open_on(pty, display);
  Keyboard keyboard(*display);
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGHUP);
  });
  const Key key = keyboard.read_key();
  sender.join();
  EXPECT_EQ(key, kEsc);
  EXPECT_EQ(causes, std::vector<TerminationCause>{TerminationCause::kHangUpSignal});
  EXPECT_EQ(handler_thread, std::this_thread::get_id());
}

TEST_F(TerminationTest, TheSignalsAreTheDisplaysOnlyWhileItIsOpen) {
  struct sigaction before {}, during {}, after {};
  sigaction(SIGTERM, nullptr, &before);
  {
    PseudoTerminal pty;
    std::unique_ptr<NcursesDisplay> display;
    open_on(pty, display);
    sigaction(SIGTERM, nullptr, &during);
  }
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_NE(during.sa_handler, before.sa_handler);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(TerminationStatus, IsTheSignalPlus128OrOne) {
  EXPECT_EQ(termination_exit_status(TerminationCause::kTerminalLost), 1);
  EXPECT_EQ(termination_exit_status(TerminationCause::kHangUpSignal), 129);
  EXPECT_EQ(termination_exit_status(TerminationCause::kTerminateSignal), 143);
}

// Without a handler of the program's the terminal gets its own state back (cooked line modes, the
// normal screen) and the program exits with the signal's status. Run in a child, which exits.
TEST(TerminationDefault, RestoresTheTerminalAndExits) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.valid());
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    set_termination_handler({});
    std::string error;
    auto display = NcursesDisplay::open({pty.slave_fd(), pty.slave_fd(), "xterm-256color"}, error);
    if (!display) _exit(90);
    Keyboard keyboard(*display);
    std::raise(SIGTERM);
    keyboard.read_key();
    _exit(91);  // the read returned: the default did not end the program
  }
  // Read while the child runs, so that it never waits on a full terminal buffer.
  std::string output;
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 200 && ended == 0; ++i) {
    output += pty.read_output(50, 20);
    ended = waitpid(child, &status, WNOHANG);
  }
  if (ended == 0) kill(child, SIGKILL);
  ASSERT_EQ(ended, child);
  output += pty.read_output(50, 20);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
  // The alternate screen was entered and left again, and the xterm modes were put back.
  const auto entered = output.find("\x1b[?1049h");
  const auto left = output.rfind("\x1b[?1049l");
  EXPECT_NE(entered, std::string::npos) << output;
  EXPECT_NE(left, std::string::npos) << output;
  EXPECT_LT(entered, left);
  EXPECT_NE(output.find("\x1b[?1036;1039r"), std::string::npos) << output;
  termios modes{};
  ASSERT_EQ(tcgetattr(pty.slave_fd(), &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
}

}  // namespace
}  // namespace terminal
