// The display on a real terminal, through ncursesw.
//
// Cells go out as Unicode (code page 437 turned into wide characters, which ncursesw writes in the
// locale's encoding, UTF-8), attributes on the terminal's colours as colour_map.h says. Only cells
// that differ from what the terminal shows are written, and the terminal is updated once per
// present(), which the keyboard calls when the program waits for a key.
//
// Input is read straight from the input descriptor as raw bytes (ncurses' own key handling stays
// off); the key decoder makes keys of them. A terminal smaller than 80 x 25 shows a message asking
// for a larger window until it is large enough, and the keys typed meanwhile are dropped; a larger
// one shows the screen in its top-left corner.
// A resize (SIGWINCH) is handled while waiting for input: the terminal is redrawn from the cells it
// last showed.
//
// This is the only file of the system that includes ncurses, and only one NcursesDisplay can be
// open at a time (ncurses keeps its screen, and a process has one SIGWINCH handler).
#pragma once

#include <memory>
#include <string>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/display.h"

namespace terminal {

struct NcursesOptions {
  int input_fd = 0;
  int output_fd = 1;
  const char* term = nullptr;  // the terminal type; nullptr: $TERM
};

class NcursesDisplay final : public Display {
 public:
  // The display, or nullptr with the reason in error when the terminal cannot be opened.
  static std::unique_ptr<NcursesDisplay> open(const NcursesOptions& options, std::string& error);

  ~NcursesDisplay() override;
  NcursesDisplay(const NcursesDisplay&) = delete;
  NcursesDisplay& operator=(const NcursesDisplay&) = delete;

  void present(const Screen& screen) override;
  InputStatus read_input(std::string& bytes, int timeout_ms) override;
  TerminalSize size() const override;
  void suspend() override;
  void resume() override;
  void bell() override;

  ColourDepth colour_depth() const;

  // The text shown while the terminal is too small.
  static std::string too_small_text(TerminalSize size);

 private:
  struct State;
  explicit NcursesDisplay(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace terminal
