// A display without a terminal, for tests.
//
// It shows what a terminal would show (the cells and cursor of the last present), counts what a
// terminal backend would have sent, and plays scripted input: every push queues one arrival of
// bytes, and each read_input hands out one arrival, so a test decides exactly which bytes come
// together and where the pauses fall. Reads never wait. When the script is used up the input is
// closed, so a program under test that keeps reading ends instead of hanging. A scripted hang-up
// answers kHungUp, as a real terminal's display does when its terminal goes away, from then on.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/terminal/display.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/screen_mirror.h"

namespace terminal {

class HeadlessDisplay final : public Display {
 public:
  explicit HeadlessDisplay(TerminalSize size = {}) : size_(size) {}

  void present(const Screen& screen) override;
  InputStatus read_input(std::string& bytes, int timeout_ms) override;
  TerminalSize size() const override { return size_; }
  void suspend() override;
  void resume() override;
  void bell() override { ++bells_; }

  // Scripted input.
  void push_bytes(std::string_view bytes);
  // The key's terminal form; Esc is followed by a pause so that it stands alone.
  void push_key(Key key);
  void push_keys(std::initializer_list<Key> keys);
  void push_text(std::string_view utf8);  // typed as one arrival
  void push_pause();                      // one read that times out
  void push_hang_up();                    // the terminal goes away
  bool input_pending() const { return !script_.empty(); }

  void set_size(TerminalSize size) { size_ = size; }

  // What the terminal shows.
  Cell cell(int row, int column) const { return shown_.cell(row, column); }
  std::string text(int row, int column, int width) const;
  const Cursor& cursor() const { return cursor_; }

  // What a terminal backend would have sent.
  std::size_t presents() const { return presents_; }
  std::size_t cells_sent() const { return cells_sent_; }
  std::size_t last_cells_sent() const { return last_cells_sent_; }
  int bells() const { return bells_; }
  int suspends() const { return suspends_; }
  bool suspended() const { return suspended_; }

 private:
  TerminalSize size_;
  ScreenMirror shown_;
  Cursor cursor_;
  struct Arrival {
    enum class Kind { kBytes, kPause, kHangUp } kind;
    std::string bytes;
  };
  std::deque<Arrival> script_;
  bool hung_up_ = false;  // the script reached its hang-up
  std::size_t presents_ = 0, cells_sent_ = 0, last_cells_sent_ = 0;
  int bells_ = 0, suspends_ = 0;
  bool suspended_ = false;
};

}  // namespace terminal
