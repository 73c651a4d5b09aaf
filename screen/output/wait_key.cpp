// The clock and the key wait; see wait_key.h.
#include "screen/output/wait_key.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/terminal/clock.h"
#include "screen/output/screen_context.h"

namespace screen {
namespace {

// How long one wait for a key lasts before the clock is looked at again. The time text changes
// once a second, so a quarter of a second keeps it punctual without keeping the program busy.
constexpr auto kClockPoll = std::chrono::milliseconds(250);

// The text last written, and on which screen: a different Screen has never shown it.
struct ShownClock {
  std::uint64_t screen_id = 0;
  bool shown = false;
  std::string text;
};

ShownClock& shown_clock() {
  static ShownClock shown;
  return shown;
}

std::string current_clock_text() {
  const Context& c = ui();
  return c.clock != nullptr ? terminal::clock_text(c.clock->now()) : std::string();
}

void write_clock(const std::string& text) {
  Context& c = ui();
  c.cells->write_text(kClockRow, kClockColumn, text, c.colours.on_fill(c.colours.highlight));
  ShownClock& shown = shown_clock();
  shown.screen_id = c.cells->id();
  shown.shown = true;
  shown.text = text;
}

}  // namespace

void show_clock() {
  if (ui().cells == nullptr || ui().clock == nullptr) return;
  write_clock(current_clock_text());
}

bool update_clock() {
  Context& c = ui();
  if (c.cells == nullptr || c.clock == nullptr) return false;
  std::string text = current_clock_text();
  const ShownClock& shown = shown_clock();
  if (shown.shown && shown.screen_id == c.cells->id() && shown.text == text) return false;
  write_clock(text);
  return true;
}

terminal::Key wait_key(int row, int column) {
  Context& c = ui();
  if (c.keys == nullptr) return terminal::kEsc;
  for (;;) {
    update_clock();
    if (c.cells != nullptr) c.cells->set_cursor(row, column);
    terminal::Key key = c.keys->read_key_until(std::chrono::steady_clock::now() + kClockPoll);
    if (key != terminal::kNoKey) return key;
  }
}

}  // namespace screen
