#include "platform/terminal/headless_display.h"

#include <gtest/gtest.h>

#include "platform/terminal/speaker.h"

namespace terminal {
namespace {

TEST(HeadlessDisplay, SendsOnlyWhatChanged) {
  HeadlessDisplay display;
  Screen screen;
  display.present(screen);
  EXPECT_EQ(display.last_cells_sent(), 2000u);  // a new terminal is drawn whole

  display.present(screen);
  EXPECT_EQ(display.last_cells_sent(), 0u);

  // One character typed into a field: one cell, and the cursor moves on.
  screen.write_text(10, 20, "x", 0x1F);
  screen.set_cursor(10, 21);
  display.present(screen);
  EXPECT_EQ(display.last_cells_sent(), 1u);
  EXPECT_EQ(display.cell(10, 20), (Cell{'x', 0x1F}));
  EXPECT_EQ(display.cursor().column, 21);

  // Changed and changed back before the present: the row is damaged but no cell differs.
  screen.write_text(5, 0, "tmp", 0x07);
  screen.write_text(5, 0, "   ", 0x07);
  display.present(screen);
  EXPECT_EQ(display.last_cells_sent(), 0u);

  // A different Screen with the same cells but one is compared whole and sends that one cell.
  Screen other = screen;
  other.write_text(0, 0, "Q", 0x07);
  display.present(other);
  EXPECT_EQ(display.last_cells_sent(), 1u);
  EXPECT_EQ(display.text(0, 0, 1), "Q");
  display.present(screen);
  EXPECT_EQ(display.last_cells_sent(), 1u);
  EXPECT_EQ(display.text(0, 0, 1), " ");

  // After a program ran on the terminal everything is drawn again.
  display.suspend();
  EXPECT_TRUE(display.suspended());
  display.resume();
  display.present(screen);
  EXPECT_EQ(display.last_cells_sent(), 2000u);
  EXPECT_EQ(display.presents(), 7u);
  EXPECT_EQ(display.cells_sent(), 2000u + 1 + 1 + 1 + 2000u);
}

TEST(HeadlessDisplay, PlaysItsScript) {
  HeadlessDisplay display;
  display.push_bytes("ab");
  display.push_pause();
  display.push_key(kF5);
  display.push_key(kEsc);
  std::string bytes;
  EXPECT_EQ(display.read_input(bytes, -1), InputStatus::kData);
  EXPECT_EQ(bytes, "ab");
  EXPECT_EQ(display.read_input(bytes, -1), InputStatus::kTimeout);
  EXPECT_EQ(display.read_input(bytes, -1), InputStatus::kData);
  EXPECT_EQ(bytes, "ab\x1b[15~");
  EXPECT_EQ(display.read_input(bytes, -1), InputStatus::kData);
  EXPECT_EQ(display.read_input(bytes, -1), InputStatus::kTimeout);  // the pause after Esc
  EXPECT_FALSE(display.input_pending());
  EXPECT_EQ(display.read_input(bytes, -1), InputStatus::kClosed);
  EXPECT_EQ(bytes, "ab\x1b[15~\x1b");
}

TEST(HeadlessDisplay, SpeakerRingsTheBell) {
  HeadlessDisplay display;
  Speaker speaker(display);
  speaker.sound(262, 1);
  speaker.sound(262, 0);  // no length, no sound
  speaker.beep();
  EXPECT_EQ(display.bells(), 2);
}

}  // namespace
}  // namespace terminal
