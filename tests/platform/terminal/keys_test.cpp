/*
 * Pins the numeric key codes and their names. Codes for function keys and Alt combinations carry a
 * scan code in the high byte and zero in the low byte, while Ctrl-letters are 1 to 26.
 */
#include "platform/terminal/keys.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

// The codes follow the PC keyboard BIOS: (n + 0x3A) x 256 for F1-F10, 0x53, 0x5D and 0x67 for the
// shifted, Ctrl and Alt sets, 0x85-0x8C for F11 and F12.
TEST(Keys, FunctionKeyCodes) {
  // F1 is 0x3B00 and Alt-F10 is (10 + 0x67) x 256 = 0x7100. F11 does not continue the run, which
  // would give 0x4500, so it is checked apart.
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(function_key(n), (n + 0x3A) * 256) << n;
    EXPECT_EQ(function_key(n, Shift::kShift), (n + 0x53) * 256) << n;
    EXPECT_EQ(function_key(n, Shift::kCtrl), (n + 0x5D) * 256) << n;
    EXPECT_EQ(function_key(n, Shift::kAlt), (n + 0x67) * 256) << n;
  }
  // Rows are picked by the numeric value of Shift, so reordering that enum breaks the casts below.
  const Key twelve[4][2] = {{0x8500, 0x8600}, {0x8700, 0x8800}, {0x8900, 0x8A00}, {0x8B00, 0x8C00}};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(function_key(11, static_cast<Shift>(s)), twelve[s][0]);
    EXPECT_EQ(function_key(12, static_cast<Shift>(s)), twelve[s][1]);
  }
  EXPECT_EQ(function_key(0), kNoKey);
  EXPECT_EQ(function_key(13), kNoKey);
}

TEST(Keys, AltAndCtrlCodes) {
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Listed from A to Z, but the values follow key positions, so they cannot be computed from the
  // letter: A is 0x1E, B is 0x30.
  const int scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(alt_letter(letters[i]), scan[i] * 256) << letters[i];
    // Adding 32 gives the lower-case ASCII letter, which must have the same code.
    EXPECT_EQ(alt_letter(static_cast<char>(letters[i] + 32)), scan[i] * 256) << letters[i];
    EXPECT_EQ(ctrl_letter(letters[i]), i + 1);
  }
  EXPECT_EQ(alt_letter('1'), kNoKey);
  // '1' gives 0x7800 and '9' gives 0x8000; '0' comes after '9', not before '1'.
  for (char d = '1'; d <= '9'; ++d) EXPECT_EQ(alt_digit(d), 0x7800 + (d - '1') * 256);
  EXPECT_EQ(alt_digit('0'), 0x8100);
  EXPECT_EQ(alt_digit('x'), kNoKey);
}

TEST(Keys, Names) {
  const std::pair<Key, const char*> names[] = {
      {kF5, "F5"},           {0x5800, "Shift-F5"},    {0x6200, "Ctrl-F5"},
      {0x6C00, "Alt-F5"},    {kShiftF12, "Shift-F12"}, {kAltA, "Alt-A"},
      {kAltMinus, "Alt-Minus"}, {kAlt0, "Alt-0"},     {kCtrlHome, "Ctrl-Home"},
      {kShiftTab, "Shift-Tab"}, {kPgUp, "PgUp"},      {kEnter, "Enter"},
      {kEsc, "Esc"},         {kBackspace, "Backspace"}, {kSpace, "Space"},
      {kCtrlC, "Ctrl-C"},    {'a', "a"},              {Key{0x82}, "\x82"},
      {0x0100, "Key 0x0100"},
  };
  for (const auto& [key, name] : names) EXPECT_EQ(key_name(key), name) << std::hex << key;

  // The table is in code order and names each key once.
  const auto table = named_keys();
  // Strictly less proves both the order and that no key appears twice.
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].key, table[i].key);
}

}  // namespace
}  // namespace terminal
