// A pseudo-terminal pair: a terminal that a program can own while another part reads what it writes.
//
// The slave side is what a display opens as its terminal; the master side stands for the person at
// it: it types (write), reads what was drawn (read_output), and changes the window's size. Used to
// run the ncurses display where no real terminal exists (tests, the output benchmark).
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/display.h"

namespace terminal {

class PseudoTerminal {
 public:
  // Opens a pair of the given size; valid() says whether that worked.
  explicit PseudoTerminal(TerminalSize size = {});
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool valid() const { return master_ >= 0 && slave_ >= 0; }
  int slave_fd() const { return slave_; }

  // Sets the window size, as a terminal emulator does when its window is resized. (The kernel
  // signals the slave's foreground process group, which a test process is not part of: callers
  // raise SIGWINCH themselves.)
  bool set_size(TerminalSize size);

  bool type(std::string_view bytes);

  // Everything written to the terminal until it has been quiet for quiet_ms (waiting at most
  // first_ms for the first byte).
  std::string read_output(int first_ms = 500, int quiet_ms = 50);

  // Hangs up: the master side closes, as when the terminal window is closed.
  void hang_up();

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace terminal
