// terminal_demo: the terminal layer on a real terminal.
//
// Draws a frame of box-drawing characters, the marker character, half blocks, accented letters and
// the sixteen colours, keeps a clock running at row 2, column 68, and shows every key typed by name
// and by code, so that a person (or the tmux test) can see what each key of a terminal arrives as.
// Ctrl-C is a key like any other here. Ins switches the cursor between underline and block; Ctrl-R
// hands the terminal to a command (the first argument, else the user's shell) and takes it back
// when the command ends; Esc twice in a row ends the demo.
//
//   terminal_demo [command]
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
constexpr std::uint8_t kBlinking = 0x9C;   // blinking light red on blue

constexpr int kTextRow = 16, kLastKeyRow = 17, kNamesRow = 18, kCodesRow = 19, kCommandRow = 20,
              kHintRow = 22;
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
  screen.write_text(3, 30, "Blinking", kBlinking);

  const std::string line(36, '\xC4');
  screen.write_text(5, 3, "\xDA" + line + "\xBF", kFrame);
  std::string inside = " Single lines \xC3\xC4\xC5\xC4\xB4 and corners";
  inside.resize(line.size(), ' ');
  screen.write_text(6, 3, "\xB3" + inside + "\xB3", kFrame);
  screen.write_text(7, 3, "\xC0" + line + "\xD9", kFrame);

  screen.write_text(9, 3, "Half blocks: \xDC\xDC\xDF\xDF\xDD\xDE \xDB\xB0\xB1\xB2", kNormal);
  screen.write_text(10, 3, "Accents: \x80\x81\x82 \x84\x94\x81 \xA4 \xE1 \x9C", kNormal);

  // Foreground colour c at column 13 + 3c on black; background colour c behind white.
  screen.write_text(12, 3, "Colours:", kNormal);
  for (int colour = 0; colour < 16; ++colour)
    screen.write_text(12, 13 + 3 * colour, "\xDB\xDB", static_cast<std::uint8_t>(colour));
  screen.write_text(13, 3, "Behind:", kNormal);
  for (int colour = 0; colour < 8; ++colour)
    screen.write_text(13, 13 + 3 * colour, "ab", static_cast<std::uint8_t>(colour << 4 | 0x0F));

  screen.write_text(kTextRow, 3, "Text:", kNormal);
  screen.write_text(kLastKeyRow, 3, "Last key:", kNormal);
  screen.write_text(kNamesRow, 3, "Keys:", kNormal);
  screen.write_text(kCodesRow, 3, "Codes:", kNormal);
  screen.write_text(kCommandRow, 3, "Command:", kNormal);
  screen.write_text(kHintRow, 3, "Type keys. Ins: cursor shape. Ctrl-R: run a command. Esc twice ends.",
                    kNormal);
}

// The value's last kValueWidth characters, so that the newest keys stay in sight.
void show_value(Screen& screen, int row, const std::string& value) {
  const std::string shown =
      value.size() > kValueWidth ? value.substr(value.size() - kValueWidth) : value;
  screen.clear({row, kValueColumn, 1, kValueWidth}, kNormal);
  screen.write_text(row, kValueColumn, shown, kHighlight);
}

std::string hex_code(Key key) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(key));
  return text;
}

// The terminal goes back to the state the user's shell expects while the command runs.
std::string run_command(Display& display, const char* command) {
  display.suspend();
  const int status = std::system(command ? command : "exec \"${SHELL:-/bin/sh}\"");
  display.resume();
  if (status == -1) return "could not be started";
  if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
  return "ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto display = NcursesDisplay::open({}, error);
  if (!display) {
    std::fprintf(stderr, "terminal_demo: %s\n", error.c_str());
    return 1;
  }
  const char* command = argc > 1 ? argv[1] : nullptr;
  Screen screen;
  draw(screen);
  Keyboard keyboard(*display, &screen);
  SystemClock clock;

  std::string text, names, codes;
  bool esc_before = false;
  while (true) {
    screen.write_text(2, 68, clock_text(clock.now()), kHighlight);
    screen.set_cursor(kTextRow, kValueColumn + static_cast<int>(std::min<std::size_t>(text.size(), kValueWidth)));
    const Key key = keyboard.read_key_until(Keyboard::Clock::now() + std::chrono::milliseconds(250));
    if (key == kNoKey) {
      if (keyboard.closed()) break;
      continue;
    }
    if (key == kEsc && esc_before) break;
    esc_before = key == kEsc;

    const std::string name = key_name(key);
    show_value(screen, kLastKeyRow, name + " = " + hex_code(key));
    names += (names.empty() ? "" : " ") + name;
    show_value(screen, kNamesRow, names);
    codes += (codes.empty() ? "" : " ") + hex_code(key);
    show_value(screen, kCodesRow, codes);

    if (key == kIns) {
      const Cursor& cursor = screen.cursor();
      screen.set_cursor_shape(cursor.shape == CursorShape::kBlock ? CursorShape::kUnderline
                                                                  : CursorShape::kBlock);
    } else if (key == ctrl_letter('R')) {
      show_value(screen, kCommandRow, "The command " + run_command(*display, command) + ".");
    } else if (key >= 0x20 && key <= 0xFF && key != 0x7F) {
      text += static_cast<char>(key);
      show_value(screen, kTextRow, text);
    } else if (key == kBackspace && !text.empty()) {
      text.pop_back();
      show_value(screen, kTextRow, text);
    }
  }
  return 0;
}
