// The speaker: a terminal has one sound, its bell.
//
// sound() keeps the PC routine's shape (a frequency and a duration) so that callers read as they
// would on the PC; a terminal cannot play a tone, so any sound of some length rings the bell once.
#pragma once

#include "platform/terminal/display.h"

namespace terminal {

class Speaker {
 public:
  explicit Speaker(Display& display) : display_(display) {}

  void sound(int frequency_hz, int duration) {
    if (frequency_hz > 0 && duration > 0) display_.bell();
  }

  void beep() { display_.bell(); }

 private:
  Display& display_;
};

}  // namespace terminal
