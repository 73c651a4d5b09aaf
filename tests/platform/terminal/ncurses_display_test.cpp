// The ncurses display on a pseudo-terminal: what it writes, what it reads, how it resizes.
#include "platform/terminal/ncurses_display.h"

#include <gtest/gtest.h>

#include <termios.h>

#include <csignal>
#include <memory>

#include "platform/terminal/pseudo_terminal.h"

namespace terminal {
namespace {

class NcursesDisplayTest : public ::testing::Test {
 protected:
  void open(const char* term = "xterm-256color", TerminalSize size = {}) {
    pty_ = std::make_unique<PseudoTerminal>(size);
    ASSERT_TRUE(pty_->valid());
    std::string error;
    display_ = NcursesDisplay::open({pty_->slave_fd(), pty_->slave_fd(), term}, error);
    ASSERT_NE(display_, nullptr) << error;
    startup_ = pty_->read_output();  // modes, clearing
  }

  // The terminal's line modes as a program run from the system would find them.
  tcflag_t local_modes() const {
    termios t{};
    EXPECT_EQ(tcgetattr(pty_->slave_fd(), &t), 0);
    return t.c_lflag;
  }

  // Bytes until the display has everything it was sent, or a second has passed.
  std::string input(std::size_t want) {
    std::string bytes;
    for (int i = 0; i < 20 && bytes.size() < want; ++i) display_->read_input(bytes, 50);
    return bytes;
  }

  // Resizes the window and lets the display notice, as it does while waiting for a key.
  std::string resize(TerminalSize size) {
    EXPECT_TRUE(pty_->set_size(size));
    std::raise(SIGWINCH);
    std::string ignored;
    display_->read_input(ignored, 20);
    return pty_->read_output();
  }

  std::unique_ptr<PseudoTerminal> pty_;
  std::unique_ptr<NcursesDisplay> display_;
  std::string startup_;
};

TEST_F(NcursesDisplayTest, WritesCodePage437AsUtf8InColour) {
  open();
  EXPECT_EQ(display_->colour_depth(), ColourDepth::k16);
  Screen screen;
  screen.write_text(0, 0, "\xC9\xCD\xBB", 0x1F);
  screen.write_text(3, 3, "\x10 \xDC\xDF \x82", 0x1E);
  display_->present(screen);
  const std::string out = pty_->read_output();
  EXPECT_NE(out.find("\u2554\u2550\u2557"), std::string::npos) << out;  // the frame corner and line
  EXPECT_NE(out.find("\u25BA \u2584\u2580 \u00E9"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[97m"), std::string::npos) << out;  // white
  EXPECT_NE(out.find("\x1b[93m"), std::string::npos) << out;  // yellow
  EXPECT_NE(out.find("\x1b[44m"), std::string::npos) << out;  // on blue

  // One cell changes and the cursor moves: only that goes out.
  screen.write_text(10, 20, "x", 0x07);
  screen.set_cursor(10, 21);
  display_->present(screen);
  const std::string change = pty_->read_output();
  EXPECT_NE(change.find('x'), std::string::npos) << change;
  EXPECT_EQ(change.find("\u2554"), std::string::npos) << change;
  EXPECT_EQ(change.find("\u25BA"), std::string::npos) << change;
  EXPECT_LT(change.size(), 48u) << change;

  // Black on black is black on black, not the terminal's own colours (pair 0 is left to those).
  screen.write_text(11, 20, "z", 0x00);
  display_->present(screen);
  const std::string black = pty_->read_output();
  EXPECT_NE(black.find("\x1b[30m\x1b[40mz"), std::string::npos) << black;

  // Nothing changed: nothing is written.
  display_->present(screen);
  EXPECT_EQ(pty_->read_output(100), "");
}

TEST_F(NcursesDisplayTest, EightColourTerminalsShowBrightAsBold) {
  open("screen");
  EXPECT_EQ(display_->colour_depth(), ColourDepth::k8);
  Screen screen;
  screen.write_text(1, 1, "A", 0x1E);  // yellow on blue: brown, bold
  display_->present(screen);
  const std::string out = pty_->read_output();
  EXPECT_NE(out.find("\x1b[33m"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[44m"), std::string::npos) << out;
  EXPECT_NE(out.find("1m"), std::string::npos) << out;
}

TEST_F(NcursesDisplayTest, ReadsRawBytes) {
  open();
  // Raw mode: no line editing, no signals, CR stays CR, the high bit is kept.
  const std::string typed = "\x1b[15;2~a\r\x03\x7f\xc3\xa9";
  ASSERT_TRUE(pty_->type(typed));
  EXPECT_EQ(input(typed.size()), typed);

  std::string none;
  EXPECT_EQ(display_->read_input(none, 0), InputStatus::kTimeout);
  pty_->hang_up();
  EXPECT_EQ(display_->read_input(none, 1000), InputStatus::kHungUp);
}

TEST_F(NcursesDisplayTest, SmallTerminalShowsAMessageUntilEnlarged) {
  open();
  Screen screen;
  screen.write_text(5, 5, "before", 0x07);
  display_->present(screen);
  pty_->read_output();

  const std::string small = resize({20, 60});
  EXPECT_EQ(display_->size(), (TerminalSize{20, 60}));
  EXPECT_NE(small.find("The terminal is 60 x 20; Vendalo needs at least 80 x 25."), std::string::npos)
      << small;
  EXPECT_NE(small.find("enlarge the window."), std::string::npos) << small;

  // While too small nothing of the screen is drawn...
  screen.write_text(6, 5, "during", 0x07);
  display_->present(screen);
  EXPECT_EQ(pty_->read_output(100).find("during"), std::string::npos);

  // ... and once large enough all of it is, at the top left.
  const std::string large = resize({30, 100});
  EXPECT_EQ(display_->size(), (TerminalSize{30, 100}));
  EXPECT_NE(large.find("before"), std::string::npos) << large;
  EXPECT_NE(large.find("during"), std::string::npos) << large;
  EXPECT_EQ(large.find("Vendalo needs"), std::string::npos) << large;
}

TEST_F(NcursesDisplayTest, ResumeRedrawsEverything) {
  open();
  const tcflag_t raw_modes = ICANON | ISIG | ECHO;
  EXPECT_EQ(local_modes() & raw_modes, 0u);
  Screen screen;
  screen.write_text(12, 30, "kept", 0x07);
  display_->present(screen);
  pty_->read_output();
  display_->suspend();
  pty_->read_output();
  // The program run meanwhile gets lines, echo and Ctrl-C as its shell would.
  EXPECT_EQ(local_modes() & raw_modes, raw_modes);
  display_->resume();
  EXPECT_NE(pty_->read_output().find("kept"), std::string::npos);
  EXPECT_EQ(local_modes() & raw_modes, 0u);

  // Only one display at a time.
  std::string error;
  EXPECT_EQ(NcursesDisplay::open({pty_->slave_fd(), pty_->slave_fd(), "xterm"}, error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(NcursesDisplayTest, CursorShapeAndVisibility) {
  open();
  Screen screen;
  screen.set_cursor(4, 10);
  screen.set_cursor_shape(CursorShape::kBlock);
  display_->present(screen);
  std::string out = pty_->read_output();
  EXPECT_NE(out.find("\x1b[2 q"), std::string::npos) << out;  // steady block
  EXPECT_NE(out.find("\x1b[5;11H"), std::string::npos) << out;

  screen.set_cursor_shape(CursorShape::kUnderline);
  display_->present(screen);
  out = pty_->read_output();
  EXPECT_NE(out.find("\x1b[4 q"), std::string::npos) << out;  // steady underline

  screen.set_cursor_visible(false);
  display_->present(screen);
  out = pty_->read_output();
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos) << out;
  EXPECT_EQ(out.find(" q"), std::string::npos) << out;  // no style for a hidden cursor

  screen.set_cursor_visible(true);
  display_->present(screen);
  out = pty_->read_output();
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << out;
}

// xterm is told to send Alt-letters with an Esc prefix while the display has it (its own setting
// saved before and put back after); other terminals are sent nothing of the kind.
TEST_F(NcursesDisplayTest, XtermSendsAltAsEscPrefix) {
  const std::string set = "\x1b[?1036;1039s\x1b[?1036;1039h";
  const std::string restore = "\x1b[?1036;1039r";
  open("xterm-256color");
  EXPECT_NE(startup_.find(set), std::string::npos) << startup_;
  display_->suspend();
  EXPECT_NE(pty_->read_output().find(restore), std::string::npos);
  display_->resume();
  EXPECT_NE(pty_->read_output().find(set), std::string::npos);
  display_.reset();
  EXPECT_NE(pty_->read_output().find(restore), std::string::npos);

  open("tmux-256color");
  EXPECT_EQ(startup_.find("1036"), std::string::npos) << startup_;
  display_.reset();
  EXPECT_EQ(pty_->read_output().find("1036"), std::string::npos);
}

TEST(NcursesDisplayOpen, RefusesWhatIsNoTerminal) {
  std::string error;
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  EXPECT_EQ(NcursesDisplay::open({pipe_fds[0], pipe_fds[1], "xterm"}, error), nullptr);
  EXPECT_NE(error.find("not a terminal"), std::string::npos);
  close(pipe_fds[0]);
  close(pipe_fds[1]);

  PseudoTerminal pty;
  error.clear();
  EXPECT_EQ(NcursesDisplay::open({pty.slave_fd(), pty.slave_fd(), "no-such-terminal-type"}, error), nullptr);
  EXPECT_NE(error.find("no-such-terminal-type"), std::string::npos) << error;
  // A failed open leaves nothing behind: the next one works.
  EXPECT_NE(NcursesDisplay::open({pty.slave_fd(), pty.slave_fd(), "xterm"}, error), nullptr) << error;
}

}  // namespace
}  // namespace terminal
