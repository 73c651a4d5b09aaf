// The keyboard: a display's raw input turned into PC key codes.
//
// Keyboard reads bytes from the display, runs them through the key decoder and settles the one
// question the decoder leaves open: whether a lone Esc (or the first part of a sequence) is a key of
// its own. It waits esc_timeout for more bytes; if none come, the bytes are taken as they stand.
//
// Before it waits, and before it looks for a key, it presents its Screen (when it has one): the
// terminal is brought up to date exactly when the program waits for the user.
//
// When the input is gone for good the readers answer kNoKey and closed() is true; a program must
// then end rather than read again. A terminal that hung up, or a SIGTERM or SIGHUP, ends the
// session instead: the keyboard runs the termination handler (termination.h) once, the next time
// it is asked for a key, and should the handler return, every read from then on answers Esc at
// once and key_ready is true.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/terminal/display.h"
#include "platform/terminal/keys.h"

namespace terminal {

class Keyboard {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kEscTimeout{50};

  explicit Keyboard(Display& display, Screen* screen = nullptr,
                    std::chrono::milliseconds esc_timeout = kEscTimeout)
      : display_(display), screen_(screen), esc_timeout_(esc_timeout) {}

  void set_screen(Screen* screen) { screen_ = screen; }

  // Whether read_key would return at once. Waits at most esc_timeout, and only when part of a
  // sequence is pending.
  bool key_ready();

  // The next key, waiting as long as it takes (kNoKey only when the input is closed).
  Key read_key();

  // The next key, or kNoKey once the deadline has passed with none.
  Key read_key_until(Clock::time_point deadline);

  bool closed() const { return closed_; }
  // The termination handler has run.
  bool ended() const { return ended_; }

 private:
  // A key from the pending bytes if they hold one; settles an incomplete start when no more bytes
  // come within esc_timeout.
  std::optional<Key> take_key();
  int remaining_ms(std::optional<Clock::time_point> deadline) const;
  Key wait_key(std::optional<Clock::time_point> deadline);
  void present();
  // Notes what a read answered: the input closed or hung up.
  void note(InputStatus status);
  // Whether the session has ended, running the termination handler first when a termination is
  // due and has not been acted on.
  bool ending();

  Display& display_;
  Screen* screen_;
  std::chrono::milliseconds esc_timeout_;
  std::string pending_;
  std::optional<Key> ready_;
  bool closed_ = false;
  bool hung_up_ = false;
  bool ended_ = false;
};

}  // namespace terminal
