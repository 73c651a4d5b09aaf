// Names of key codes, for messages and tests.
#include "platform/terminal/keys.h"

#include <algorithm>
#include <cstdio>

namespace terminal {

namespace {

// Sorted by code: named_keys() promises code order and key_name() searches it.
constexpr NamedKey kNamedKeys[] = {
    {0x0008, "Backspace"}, {0x0009, "Tab"}, {0x000D, "Enter"}, {0x001B, "Esc"}, {0x0020, "Space"},
    {0x0F00, "Shift-Tab"}, {0x1000, "Alt-Q"}, {0x1100, "Alt-W"}, {0x1200, "Alt-E"},
    {0x1300, "Alt-R"}, {0x1400, "Alt-T"}, {0x1500, "Alt-Y"}, {0x1600, "Alt-U"}, {0x1700, "Alt-I"},
    {0x1800, "Alt-O"}, {0x1900, "Alt-P"}, {0x1E00, "Alt-A"}, {0x1F00, "Alt-S"}, {0x2000, "Alt-D"},
    {0x2100, "Alt-F"}, {0x2200, "Alt-G"}, {0x2300, "Alt-H"}, {0x2400, "Alt-J"}, {0x2500, "Alt-K"},
    {0x2600, "Alt-L"}, {0x2C00, "Alt-Z"}, {0x2D00, "Alt-X"}, {0x2E00, "Alt-C"}, {0x2F00, "Alt-V"},
    {0x3000, "Alt-B"}, {0x3100, "Alt-N"}, {0x3200, "Alt-M"}, {0x3B00, "F1"}, {0x3C00, "F2"},
    {0x3D00, "F3"}, {0x3E00, "F4"}, {0x3F00, "F5"}, {0x4000, "F6"}, {0x4100, "F7"}, {0x4200, "F8"},
    {0x4300, "F9"}, {0x4400, "F10"}, {0x4700, "Home"}, {0x4800, "Up"}, {0x4900, "PgUp"},
    {0x4B00, "Left"}, {0x4D00, "Right"}, {0x4F00, "End"}, {0x5000, "Down"}, {0x5100, "PgDn"},
    {0x5200, "Ins"}, {0x5300, "Del"}, {0x5400, "Shift-F1"}, {0x5500, "Shift-F2"},
    {0x5600, "Shift-F3"}, {0x5700, "Shift-F4"}, {0x5800, "Shift-F5"}, {0x5900, "Shift-F6"},
    {0x5A00, "Shift-F7"}, {0x5B00, "Shift-F8"}, {0x5C00, "Shift-F9"}, {0x5D00, "Shift-F10"},
    {0x5E00, "Ctrl-F1"}, {0x5F00, "Ctrl-F2"}, {0x6000, "Ctrl-F3"}, {0x6100, "Ctrl-F4"},
    {0x6200, "Ctrl-F5"}, {0x6300, "Ctrl-F6"}, {0x6400, "Ctrl-F7"}, {0x6500, "Ctrl-F8"},
    {0x6600, "Ctrl-F9"}, {0x6700, "Ctrl-F10"}, {0x6800, "Alt-F1"}, {0x6900, "Alt-F2"},
    {0x6A00, "Alt-F3"}, {0x6B00, "Alt-F4"}, {0x6C00, "Alt-F5"}, {0x6D00, "Alt-F6"},
    {0x6E00, "Alt-F7"}, {0x6F00, "Alt-F8"}, {0x7000, "Alt-F9"}, {0x7100, "Alt-F10"},
    {0x7200, "Ctrl-PrtSc"}, {0x7300, "Ctrl-Left"}, {0x7400, "Ctrl-Right"}, {0x7500, "Ctrl-End"},
    {0x7600, "Ctrl-PgDn"}, {0x7700, "Ctrl-Home"}, {0x7800, "Alt-1"}, {0x7900, "Alt-2"},
    {0x7A00, "Alt-3"}, {0x7B00, "Alt-4"}, {0x7C00, "Alt-5"}, {0x7D00, "Alt-6"}, {0x7E00, "Alt-7"},
    {0x7F00, "Alt-8"}, {0x8000, "Alt-9"}, {0x8100, "Alt-0"}, {0x8200, "Alt-Minus"},
    {0x8300, "Alt-Equals"}, {0x8400, "Ctrl-PgUp"}, {0x8500, "F11"}, {0x8600, "F12"},
    {0x8700, "Shift-F11"}, {0x8800, "Shift-F12"}, {0x8900, "Ctrl-F11"}, {0x8A00, "Ctrl-F12"},
    {0x8B00, "Alt-F11"}, {0x8C00, "Alt-F12"}, {0x8D00, "Ctrl-Up"}, {0x9100, "Ctrl-Down"},
    {0x9200, "Ctrl-Ins"}, {0x9300, "Ctrl-Del"}, {0x9700, "Alt-Home"}, {0x9800, "Alt-Up"},
    {0x9900, "Alt-PgUp"}, {0x9B00, "Alt-Left"}, {0x9D00, "Alt-Right"}, {0x9F00, "Alt-End"},
    {0xA000, "Alt-Down"}, {0xA100, "Alt-PgDn"}, {0xA200, "Alt-Ins"}, {0xA300, "Alt-Del"},
};

}  // namespace

// The span views the constexpr table itself, which lives as long as the program, so a caller may
// keep it, and a row added to the table shows up here without further change.
std::span<const NamedKey> named_keys() { return kNamedKeys; }

// The order of the tests matters: the table goes first, so 8, 9 and 13 come out as Backspace, Tab
// and Enter rather than as Ctrl-H, Ctrl-I and Ctrl-M.
std::string key_name(Key key) {
  // Binary search for the first row whose code is not below key. A row out of order would make
  // some lookups miss without any error.
  auto it = std::lower_bound(std::begin(kNamedKeys), std::end(kNamedKeys), key,
                             [](const NamedKey& k, Key value) { return k.key < value; });
  // A miss can still land on a row: 0x4A00 stops at 0x4B00, "Left", hence the comparison. Codes
  // above 0xA300 give the end, which must be ruled out before it is dereferenced.
  if (it != std::end(kNamedKeys) && it->key == key) return std::string(it->name);
  // Code 3 gives 'A' + 3 - 1, so "Ctrl-C".
  if (key >= 1 && key <= 26) return std::string("Ctrl-") + static_cast<char>('A' + key - 1);
  // Above 127 the result is a single byte that is not valid UTF-8 by itself. Zero is kept out, so
  // kNoKey becomes "Key 0x0000" below.
  if (key > 0 && key <= 0xFF) return std::string(1, static_cast<char>(key));
  char text[16];
  // A Key has 16 bits, so four hex digits always suffice: ten characters and the terminating null
  // fit in text.
  std::snprintf(text, sizeof text, "Key 0x%04X", static_cast<unsigned>(key));
  return text;
}

}  // namespace terminal
