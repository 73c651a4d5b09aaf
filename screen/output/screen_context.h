// The screen context: what every screen routine draws on and reads from.
//
// The system draws on one cell screen with five colour attributes, reads its keys through one key
// reader (the macro player, which the application installs; tests install a scripted one), keeps a
// clock at row 2 column 68 from one clock, and formats dates, phones and text by one set of national
// settings. Those belong together and live for the whole run, so they sit in one context that the
// program sets up at start (`install`) and every screen routine reaches through `ui()`. Nothing in
// screen/ talks to the terminal any other way.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/terminal/clock.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/screen.h"
#include "screen/output/national_settings.h"

namespace screen {

using terminal::Key;

// The five colour values of a session. A cell's attribute is background x 16 + foreground.
struct Attributes {
  std::uint8_t normal = 7;
  std::uint8_t frame = 7;
  std::uint8_t highlight = 15;
  std::uint8_t message = 15;
  std::uint8_t background = 0;

  // The attribute areas are cleared in.
  std::uint8_t fill() const { return static_cast<std::uint8_t>((background & 0x0F) * 16); }
  // fill() + a foreground colour: how text is written on the background.
  std::uint8_t on_fill(std::uint8_t foreground) const {
    return static_cast<std::uint8_t>(fill() + (foreground & 0x0F));
  }
};

// Where keys come from. The application installs the keyboard macro player; tests a script.
// Reading a key is also the moment the terminal is brought up to date.
class KeyInput {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~KeyInput() = default;
  virtual bool key_ready() = 0;
  virtual Key read_key() = 0;
  // The next key, or terminal::kNoKey once the deadline has passed without one.
  virtual Key read_key_until(TimePoint deadline) = 0;
  // The speaker.
  virtual void bell() {}
};

struct Context {
  terminal::Screen* cells = nullptr;
  KeyInput* keys = nullptr;
  const terminal::Clock* clock = nullptr;
  Attributes colours;
  NationalSettings national;
};

// Installs the context for the run (or a test). Every pointer must stay valid until the next install.
void install(const Context& context);
Context& ui();

}  // namespace screen
