// The display backend: the narrow seam between the cell screen and a real (or pretend) terminal.
//
// present() makes the terminal show a Screen, sending only the cells that differ from what it showed
// last, and places the cursor. Input is raw bytes, exactly as the terminal sends them; turning them
// into keys is the key decoder's job, so a backend never interprets escape sequences. suspend() hands
// the terminal to a program the system runs and resume() takes it back and redraws everything.
//
// A wait for input also ends, with kTimeout, when a termination signal arrives (termination.h).
//
// Two backends exist: the ncurses one for a real terminal and a headless one for tests.
#pragma once

#include <string>

#include "platform/terminal/screen.h"

namespace terminal {

struct TerminalSize {
  int rows = kScreenRows;
  int columns = kScreenColumns;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

enum class InputStatus {
  kData,     // bytes were appended
  kTimeout,  // nothing came in time
  kClosed,   // the input is gone (a test's script exhausted): nothing will ever come
  kHungUp,   // the terminal hung up: nothing will ever come, and the session must end
};

class Display {
 public:
  virtual ~Display() = default;

  virtual void present(const Screen& screen) = 0;

  // Appends what input is available, waiting up to timeout_ms for the first byte (0 only looks,
  // a negative timeout waits without limit).
  virtual InputStatus read_input(std::string& bytes, int timeout_ms) = 0;

  virtual TerminalSize size() const = 0;
  virtual void suspend() = 0;
  virtual void resume() = 0;
  virtual void bell() = 0;
};

}  // namespace terminal
