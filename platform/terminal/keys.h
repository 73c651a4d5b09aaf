// Key codes: the 16-bit values a PC keyboard reader hands out.
//
// An ordinary key is its character code (1 to 255: Ctrl+letter is 1 to 26, Enter 13, Tab 9,
// Backspace 8, Esc 27, and the code page 437 characters above 127). A special key is its scan code
// times 256 (F1 is 0x3B00). Everything that reads keys in the system speaks these codes, so the
// terminal's escape sequences are turned into them by the key decoder and nowhere else.
//
// The codes below are those of the PC keyboard BIOS, including the enhanced-keyboard codes for F11,
// F12 and the cursor keys with Ctrl and Alt. `key_name` gives a short readable name for messages and
// tests ("F5", "Shift-F5", "Alt-A", "Ctrl-Home", "a").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace terminal {

using Key = std::uint16_t;

// No key: what a reader returns when no key came (deadline passed, input gone).
inline constexpr Key kNoKey = 0;

inline constexpr Key kBackspace = 8;
inline constexpr Key kTab = 9;
inline constexpr Key kEnter = 13;
inline constexpr Key kEsc = 27;
inline constexpr Key kSpace = 32;

// Ctrl with a letter: the letter's position in the alphabet.
inline constexpr Key kCtrlA = 1;
inline constexpr Key kCtrlC = 3;
inline constexpr Key kCtrlZ = 26;
constexpr Key ctrl_letter(char letter) {
  return static_cast<Key>((letter >= 'a' ? letter - 'a' : letter - 'A') + 1);
}

// Function keys. F1 to F10 are consecutive in each of the four shift states; F11 and F12 come
// from the enhanced keyboard and sit apart.
inline constexpr Key kF1 = 0x3B00, kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00,
                     kF6 = 0x4000, kF7 = 0x4100, kF8 = 0x4200, kF9 = 0x4300, kF10 = 0x4400,
                     kF11 = 0x8500, kF12 = 0x8600;
inline constexpr Key kShiftF1 = 0x5400, kShiftF10 = 0x5D00, kShiftF11 = 0x8700, kShiftF12 = 0x8800;
inline constexpr Key kCtrlF1 = 0x5E00, kCtrlF10 = 0x6700, kCtrlF11 = 0x8900, kCtrlF12 = 0x8A00;
inline constexpr Key kAltF1 = 0x6800, kAltF10 = 0x7100, kAltF11 = 0x8B00, kAltF12 = 0x8C00;

enum class Shift : std::uint8_t { kNone, kShift, kCtrl, kAlt };

// Function key n (1 to 12) in a shift state; kNoKey for any other n.
constexpr Key function_key(int n, Shift shift = Shift::kNone) {
  if (n < 1 || n > 12) return kNoKey;
  const int state = static_cast<int>(shift);
  if (n <= 10) {
    constexpr int kFirst[] = {0x3B, 0x54, 0x5E, 0x68};
    return static_cast<Key>((kFirst[state] + n - 1) << 8);
  }
  return static_cast<Key>((0x85 + 2 * state + (n - 11)) << 8);
}

// Cursor and editing keys.
inline constexpr Key kHome = 0x4700, kUp = 0x4800, kPgUp = 0x4900, kLeft = 0x4B00, kRight = 0x4D00,
                     kEnd = 0x4F00, kDown = 0x5000, kPgDn = 0x5100, kIns = 0x5200, kDel = 0x5300;
inline constexpr Key kShiftTab = 0x0F00;
inline constexpr Key kCtrlPrtSc = 0x7200, kCtrlLeft = 0x7300, kCtrlRight = 0x7400, kCtrlEnd = 0x7500,
                     kCtrlPgDn = 0x7600, kCtrlHome = 0x7700, kCtrlPgUp = 0x8400;
// Enhanced keyboard only.
inline constexpr Key kCtrlUp = 0x8D00, kCtrlDown = 0x9100, kCtrlIns = 0x9200, kCtrlDel = 0x9300;
inline constexpr Key kAltHome = 0x9700, kAltUp = 0x9800, kAltPgUp = 0x9900, kAltLeft = 0x9B00,
                     kAltRight = 0x9D00, kAltEnd = 0x9F00, kAltDown = 0xA000, kAltPgDn = 0xA100,
                     kAltIns = 0xA200, kAltDel = 0xA300;

// Alt with a letter: the letter key's scan code. They follow the keyboard rows, not the alphabet.
inline constexpr Key kAltQ = 0x1000, kAltW = 0x1100, kAltE = 0x1200, kAltR = 0x1300, kAltT = 0x1400,
                     kAltY = 0x1500, kAltU = 0x1600, kAltI = 0x1700, kAltO = 0x1800, kAltP = 0x1900,
                     kAltA = 0x1E00, kAltS = 0x1F00, kAltD = 0x2000, kAltF = 0x2100, kAltG = 0x2200,
                     kAltH = 0x2300, kAltJ = 0x2400, kAltK = 0x2500, kAltL = 0x2600, kAltZ = 0x2C00,
                     kAltX = 0x2D00, kAltC = 0x2E00, kAltV = 0x2F00, kAltB = 0x3000, kAltN = 0x3100,
                     kAltM = 0x3200;

// Alt with the top-row digits, minus and equals.
inline constexpr Key kAlt1 = 0x7800, kAlt9 = 0x8000, kAlt0 = 0x8100, kAltMinus = 0x8200,
                     kAltEquals = 0x8300;

// Alt with a letter (either case); kNoKey for anything else.
constexpr Key alt_letter(char letter) {
  constexpr std::uint8_t kScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (letter >= 'a' && letter <= 'z') return static_cast<Key>(kScan[letter - 'a'] << 8);
  if (letter >= 'A' && letter <= 'Z') return static_cast<Key>(kScan[letter - 'A'] << 8);
  return kNoKey;
}

// Alt with a digit character '0' to '9'; kNoKey for anything else.
constexpr Key alt_digit(char digit) {
  if (digit == '0') return kAlt0;
  if (digit >= '1' && digit <= '9') return static_cast<Key>(kAlt1 + ((digit - '1') << 8));
  return kNoKey;
}

// A special key has its code in the high byte and nothing in the low one.
constexpr bool is_special(Key key) { return key != kNoKey && (key & 0xFF) == 0; }

struct NamedKey {
  Key key;
  std::string_view name;
};

// Every special key and named control key, in code order.
std::span<const NamedKey> named_keys();

// A short name: the table's name, "Ctrl-X" for codes 1 to 26 without a name of their own, the
// character itself (a code page 437 byte) for other ordinary codes, "Key 0xHHHH" for the rest.
std::string key_name(Key key);

}  // namespace terminal
