/*
 * Drives a Keyboard from a HeadlessDisplay whose input is a script of bytes, keys and pauses,
 * taken in the order they were pushed. The tests pin down how split reads are joined into one key,
 * how a key that was only looked at is kept for the next read, and how a wait with a deadline
 * ends. The last one gives the Keyboard a Screen as well and watches when it reaches the display.
 */
#include "platform/terminal/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal/headless_display.h"

namespace terminal {
namespace {

// Ends at the first kNoKey. This works because read_key has no deadline and waits through pauses:
// the script Esc, pause, a gives both keys, and kNoKey comes at the end of the script.
std::vector<Key> read_all(Keyboard& keyboard) {
  std::vector<Key> keys;
  while (true) {
    const Key k = keyboard.read_key();
    if (k == kNoKey) break;
    keys.push_back(k);
  }
  return keys;
}

struct Arrivals {
  const char* what;
  std::vector<std::string> chunks;  // "" is a pause
  std::vector<Key> keys;
};

// How bytes are split over reads, and where pauses fall, decides what a lone Esc is.
TEST(Keyboard, SettlesEscapeByThePause) {
  const Arrivals cases[] = {
      {"Esc, pause", {"\x1b", ""}, {kEsc}},
      {"Esc at the end of the input", {"\x1b"}, {kEsc}},
      {"Esc, pause, a", {"\x1b", "", "a"}, {kEsc, 'a'}},
      {"Esc and a together: Alt-A", {"\x1b" "a"}, {kAltA}},
      {"Esc, then a within the timeout", {"\x1b", "a"}, {kAltA}},
      {"a sequence in three reads", {"\x1b", "[1", ";2P"}, {kShiftF1}},
      {"a sequence cut by a pause is dropped", {"\x1b[1", "", "x"}, {'x'}},
      {"Esc Esc with pauses", {"\x1b", "", "\x1b", ""}, {kEsc, kEsc}},
      {"UTF-8 split over reads", {"\xc3", "\xa9"}, {0x82}},
      {"several keys in one read", {"ab\x1b[A\r"}, {'a', 'b', kUp, kEnter}},
  };
  for (const Arrivals& c : cases) {
    HeadlessDisplay display;
    for (const std::string& chunk : c.chunks) {
      // Since "" is turned into a pause, a row cannot describe a read that delivers no bytes.
      if (chunk.empty()) display.push_pause();
      else display.push_bytes(chunk);
    }
    Keyboard keyboard(display);
    EXPECT_EQ(read_all(keyboard), c.keys) << c.what;
    EXPECT_TRUE(keyboard.closed()) << c.what;
  }
}

TEST(Keyboard, KeyReadyLooksWithoutTakingTheKey) {
  HeadlessDisplay display;
  display.push_pause();
  display.push_keys({kF10, 'q'});
  Keyboard keyboard(display);
  EXPECT_FALSE(keyboard.key_ready());  // the pause: nothing yet
  // The look before this one used up the pause, so this one reaches F10.
  EXPECT_TRUE(keyboard.key_ready());
  EXPECT_TRUE(keyboard.key_ready());   // asking again keeps the same key
  EXPECT_EQ(keyboard.read_key(), kF10);
  EXPECT_EQ(keyboard.read_key(), 'q');
  EXPECT_FALSE(keyboard.key_ready());
  EXPECT_TRUE(keyboard.closed());
}

TEST(Keyboard, DeadlineWaitsEndWithoutAKey) {
  HeadlessDisplay display;
  display.push_pause();  // the wait runs out
  display.push_key(kAltJ);
  Keyboard keyboard(display);
  // An hour away, so it is the scripted pause and not the clock that ends the first wait.
  const auto deadline = Keyboard::Clock::now() + std::chrono::hours(1);
  EXPECT_EQ(keyboard.read_key_until(deadline), kNoKey);
  // kNoKey alone does not tell a timeout from the end of the input; closed() does.
  EXPECT_FALSE(keyboard.closed());
  EXPECT_EQ(keyboard.read_key_until(deadline), kAltJ);
  // A deadline already past returns at once.
  display.push_key('z');
  // Input that is already there is still delivered after the deadline; only the waiting is left
  // out.
  EXPECT_EQ(keyboard.read_key_until(Keyboard::Clock::now() - std::chrono::seconds(1)), 'z');
  EXPECT_EQ(keyboard.read_key_until(Keyboard::Clock::now() - std::chrono::seconds(1)), kNoKey);
}

// The terminal is brought up to date when the program waits, and only then.
TEST(Keyboard, PresentsBeforeWaiting) {
  HeadlessDisplay display;
  Screen screen;
  display.push_key('a');
  display.push_key('b');
  // The text is written after this line and still shows, so the Keyboard works on the caller's
  // Screen, which has to outlive it.
  Keyboard keyboard(display, &screen);
  screen.write_text(22, 2, "Press a key", 0x1F);
  EXPECT_EQ(display.presents(), 0u);
  EXPECT_EQ(keyboard.read_key(), 'a');
  EXPECT_EQ(display.presents(), 1u);
  EXPECT_EQ(display.text(22, 2, 11), "Press a key");
  screen.write_text(22, 2, "Next", 0x1F);
  EXPECT_TRUE(keyboard.key_ready());
  EXPECT_EQ(display.text(22, 2, 4), "Next");
  // "Next" differs from "Pres" in all four places, and the rest of the old text stays, so four
  // cells go out.
  EXPECT_EQ(display.last_cells_sent(), 4u);
}

}  // namespace
}  // namespace terminal
