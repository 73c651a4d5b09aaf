// terminal_demo: the terminal layer on a real terminal.
//
// Draws a frame of box-drawing characters, the marker character, half blocks, accented letters and
// the sixteen colours, keeps a clock running at row 2, column 68, and names every key typed. Esc
// twice in a row, or Ctrl-C, ends it. The tmux test drives it; it is also a quick way to see how a
// terminal shows the system's screens.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/terminal/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/screen.h"

namespace {

using namespace terminal;

constexpr std::uint8_t kFrame = 0x1B;      // light cyan on blue
constexpr std::uint8_t kNormal = 0x17;     // light grey on blue
constexpr std::uint8_t kHighlight = 0x1F;  // white on blue
constexpr std::uint8_t kMarker = 0x1E;     // yellow on blue

constexpr int kTextRow = 16, kLastKeyRow = 18, kHistoryRow = 19, kHintRow = 22;
constexpr int kValueColumn = 13, kValueWidth = 64;

void draw(Screen& screen) {
  screen.clear_all(kNormal);
  const std::string horizontal(78, '\xCD');
  screen.write_text(0, 0, "\xC9" + horizontal + "\xBB", kFrame);
  screen.write_text(24, 0, "\xC8" + horizontal + "\xBC", kFrame);
  for (int row = 1; row < 24; ++row) {
    screen.set_cell(row, 0, {'\xBA', kFrame});
    screen.set_cell(row, 79, {'\xBA', kFrame});
  }
  const std::string title = " Vendalo terminal check ";
  screen.write_text(0, (80 - static_cast<int>(title.size())) / 2, title, kHighlight);

  screen.write_text(3, 3, "\x10 Marker character", kMarker);

  const std::string line(36, '\xC4');
  screen.write_text(5, 3, "\xDA" + line + "\xBF", kFrame);
  std::string inside = " Single lines \xC3\xC4\xC5\xC4\xB4 and corners";
  inside.resize(line.size(), ' ');
  screen.write_text(6, 3, "\xB3" + inside + "\xB3", kFrame);
  screen.write_text(7, 3, "\xC0" + line + "\xD9", kFrame);

  screen.write_text(9, 3, "Half blocks: \xDC\xDC\xDF\xDF\xDD\xDE \xDB\xB0\xB1\xB2", kNormal);
  screen.write_text(10, 3, "Accents: \x80\x81\x82 \x84\x94\x81 \xA4 \xE1 \x9C", kNormal);

  screen.write_text(12, 3, "Colours:", kNormal);
  for (int colour = 0; colour < 16; ++colour)
    screen.write_text(12, 13 + 3 * colour, "\xDB\xDB", static_cast<std::uint8_t>(colour));
  screen.write_text(13, 3, "Behind:", kNormal);
  for (int colour = 0; colour < 8; ++colour)
    screen.write_text(13, 13 + 3 * colour, "ab", static_cast<std::uint8_t>(colour << 4 | 0x0F));

  screen.write_text(kTextRow, 3, "Text:", kNormal);
  screen.write_text(kLastKeyRow, 3, "Last key:", kNormal);
  screen.write_text(kHistoryRow, 3, "Keys:", kNormal);
  screen.write_text(kHintRow, 3, "Type keys. Esc twice or Ctrl-C ends.", kNormal);
}

void show_value(Screen& screen, int row, const std::string& value) {
  const std::string shown =
      value.size() > kValueWidth ? value.substr(value.size() - kValueWidth) : value;
  screen.clear({row, kValueColumn, 1, kValueWidth}, kNormal);
  screen.write_text(row, kValueColumn, shown, kHighlight);
}

}  // namespace

int main() {
  std::string error;
  auto display = NcursesDisplay::open({}, error);
  if (!display) {
    std::fprintf(stderr, "terminal_demo: %s\n", error.c_str());
    return 1;
  }
  Screen screen;
  draw(screen);
  screen.set_cursor_shape(CursorShape::kBlock);
  Keyboard keyboard(*display, &screen);
  SystemClock clock;

  std::string text, history;
  bool esc_before = false;
  while (true) {
    screen.write_text(2, 68, clock_text(clock.now()), kHighlight);
    screen.set_cursor(kTextRow, kValueColumn + static_cast<int>(std::min<std::size_t>(text.size(), kValueWidth)));
    const Key key = keyboard.read_key_until(Keyboard::Clock::now() + std::chrono::milliseconds(250));
    if (key == kNoKey) {
      if (keyboard.closed()) break;
      continue;
    }
    if (key == kCtrlC) break;
    if (key == kEsc && esc_before) break;
    esc_before = key == kEsc;
    screen.write_text(kHintRow, 3,
                      esc_before ? "Esc again ends.                     "
                                 : "Type keys. Esc twice or Ctrl-C ends.",
                      kNormal);

    const std::string name = key_name(key);
    show_value(screen, kLastKeyRow, name);
    history += (history.empty() ? "" : " ") + name;
    show_value(screen, kHistoryRow, history);
    if (key >= 0x20 && key <= 0xFF && key != 0x7F) {
      text += static_cast<char>(key);
      show_value(screen, kTextRow, text);
    } else if (key == kBackspace && !text.empty()) {
      text.pop_back();
      show_value(screen, kTextRow, text);
    }
  }
  return 0;
}
