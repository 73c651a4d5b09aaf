// The table-driven key decoder and its inverse.
//
// Sequences handled (ESC is 0x1B, CSI is ESC [, SS3 is ESC O, m is the xterm modifier parameter:
// 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8):
//   CSI n ~   CSI n ; m ~      editing keys and F5-F12 (xterm, tmux, Linux console), rxvt F1-F4,
//                              Linux console Shift-F1 to Shift-F8 (25 to 34)
//   CSI X     CSI 1 ; m X      cursor keys A B C D, Home H, End F, F1-F4 P Q R S
//   SS3 X     SS3 m X          the same finals in the keypad-transmit and older forms
//   CSI Z                      Shift-Tab
//   CSI [ A to CSI [ E         Linux console F1-F5
//   ESC c                      Alt with a letter, digit, minus or equals
// With several modifiers Alt wins over Ctrl and Ctrl over Shift, as on the PC keyboard; Shift with
// a cursor or editing key is that key.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/terminal/cp437.h"
#include "platform/terminal/utf8.h"

namespace terminal {

namespace {

constexpr char kEscByte = '\x1b';

// A CSI or SS3 sequence longer than this is garbage: it is dropped without waiting for its end.
constexpr std::size_t kMaxSequence = 32;

// An empty parameter (-1) is the default, no modifier.
bool valid_modifier(int modifier) { return modifier == -1 || (modifier >= 1 && modifier <= 16); }

struct Variants {
  Key plain, shift, ctrl, alt;

  Key pick(int modifier) const {
    const int bits = modifier >= 1 ? modifier - 1 : 0;
    if (bits & (2 | 8)) return alt;
    if (bits & 4) return ctrl;
    if (bits & 1) return shift;
    return plain;
  }
};

constexpr Variants fkey(int n) {
  return {function_key(n), function_key(n, Shift::kShift), function_key(n, Shift::kCtrl),
          function_key(n, Shift::kAlt)};
}
constexpr Variants same(Key k) { return {k, k, k, k}; }

constexpr Variants kHomeKeys{kHome, kHome, kCtrlHome, kAltHome};
constexpr Variants kEndKeys{kEnd, kEnd, kCtrlEnd, kAltEnd};

// canonical: the form key_bytes() produces for these keys.
struct TildeKey {
  int number;
  Variants keys;
  bool canonical;
};

constexpr TildeKey kTildeKeys[] = {
    {1, kHomeKeys, false},  // Linux console, screen, tmux
    {2, {kIns, kIns, kCtrlIns, kAltIns}, true},
    {3, {kDel, kDel, kCtrlDel, kAltDel}, true},
    {4, kEndKeys, false},  // Linux console, screen, tmux
    {5, {kPgUp, kPgUp, kCtrlPgUp, kAltPgUp}, true},
    {6, {kPgDn, kPgDn, kCtrlPgDn, kAltPgDn}, true},
    {7, kHomeKeys, false},  // rxvt
    {8, kEndKeys, false},   // rxvt
    {11, fkey(1), false},   // rxvt and vt220-style F1-F4
    {12, fkey(2), false},
    {13, fkey(3), false},
    {14, fkey(4), false},
    {15, fkey(5), true},
    {17, fkey(6), true},
    {18, fkey(7), true},
    {19, fkey(8), true},
    {20, fkey(9), true},
    {21, fkey(10), true},
    {23, fkey(11), true},
    {24, fkey(12), true},
    {25, same(function_key(1, Shift::kShift)), false},  // Linux console Shift-F1 to Shift-F8
    {26, same(function_key(2, Shift::kShift)), false},
    {28, same(function_key(3, Shift::kShift)), false},
    {29, same(function_key(4, Shift::kShift)), false},
    {31, same(function_key(5, Shift::kShift)), false},
    {32, same(function_key(6, Shift::kShift)), false},
    {33, same(function_key(7, Shift::kShift)), false},
    {34, same(function_key(8, Shift::kShift)), false},
};

enum Introducer : std::uint8_t { kCsi = 1, kSs3 = 2 };

struct FinalKey {
  char final;
  std::uint8_t introducers;
  Variants keys;
};

constexpr FinalKey kFinalKeys[] = {
    {'A', kCsi | kSs3, {kUp, kUp, kCtrlUp, kAltUp}},
    {'B', kCsi | kSs3, {kDown, kDown, kCtrlDown, kAltDown}},
    {'C', kCsi | kSs3, {kRight, kRight, kCtrlRight, kAltRight}},
    {'D', kCsi | kSs3, {kLeft, kLeft, kCtrlLeft, kAltLeft}},
    {'H', kCsi | kSs3, kHomeKeys},
    {'F', kCsi | kSs3, kEndKeys},
    {'P', kCsi | kSs3, fkey(1)},
    {'Q', kCsi | kSs3, fkey(2)},
    {'R', kCsi | kSs3, fkey(3)},
    {'S', kCsi | kSs3, fkey(4)},
    {'Z', kCsi, same(kShiftTab)},
    {'M', kSs3, same(kEnter)},  // keypad Enter in keypad-transmit mode
};

constexpr char kLinuxFunctionFinals[] = "ABCDE";  // CSI [ A is F1 ... CSI [ E is F5

constexpr Decoded key_of(Key key, std::size_t length) { return {DecodeResult::kKey, key, length}; }
constexpr Decoded none(std::size_t length) { return {DecodeResult::kNone, kNoKey, length}; }
constexpr Decoded incomplete() { return {DecodeResult::kIncomplete, kNoKey, 0}; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const FinalKey* find_final(char final, Introducer introducer) {
  for (const FinalKey& f : kFinalKeys)
    if (f.final == final && (f.introducers & introducer)) return &f;
  return nullptr;
}

// The numeric parameters of a CSI sequence ("15;5"). False for anything that is not plain
// numbers and semicolons (private markers, sub-parameters, numbers too large to be keys).
bool parse_params(std::string_view text, std::array<int, 4>& params, int& count) {
  count = 0;
  if (text.empty()) return true;
  int value = -1;  // -1: empty so far
  for (char c : text) {
    if (is_digit(c)) {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) return false;
    } else if (c == ';') {
      if (count == static_cast<int>(params.size())) return false;
      params[count++] = value;
      value = -1;
    } else {
      return false;
    }
  }
  if (count == static_cast<int>(params.size())) return false;
  params[count++] = value;
  return true;
}

Decoded decode_csi(std::string_view bytes, bool at_end) {
  // bytes starts with ESC [.
  if (bytes.size() == 2) return at_end ? key_of(kEsc, 1) : incomplete();

  if (bytes[2] == '[') {  // Linux console F1-F5
    if (bytes.size() == 3) return at_end ? none(3) : incomplete();
    const char* pos = std::char_traits<char>::find(kLinuxFunctionFinals, 5, bytes[3]);
    return pos ? key_of(function_key(static_cast<int>(pos - kLinuxFunctionFinals) + 1), 4) : none(4);
  }

  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;  // parameters
  const std::size_t params_end = i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;  // intermediates
  if (i >= kMaxSequence) return none(i);
  if (i == bytes.size()) return at_end ? none(i) : incomplete();
  const char final = bytes[i];
  // A byte that cannot end a sequence: drop what came before it and decode it afresh.
  if (final < 0x40 || final > 0x7E) return none(i);
  const std::size_t length = i + 1;
  if (params_end != i) return none(length);  // intermediates: not a key

  std::array<int, 4> params{};
  int count = 0;
  if (!parse_params(bytes.substr(2, params_end - 2), params, count)) return none(length);

  if (final == '~') {
    if (count < 1 || count > 2 || params[0] < 0) return none(length);
    const int modifier = count == 2 ? params[1] : 1;
    if (!valid_modifier(modifier)) return none(length);
    for (const TildeKey& t : kTildeKeys)
      if (t.number == params[0]) return key_of(t.keys.pick(modifier), length);
    return none(length);
  }
  const FinalKey* f = find_final(final, kCsi);
  if (!f || count > 2) return none(length);
  // "CSI 1 ; m X" is the usual form and a lone parameter is the modifier in older terminals.
  // Anything else ending in R is a cursor position report, not F3.
  if (count == 2 && params[0] != 1 && params[0] != -1) return none(length);
  const int modifier = count == 2 ? params[1] : count == 1 ? params[0] : 1;
  if (!valid_modifier(modifier)) return none(length);
  return key_of(f->keys.pick(modifier), length);
}

Decoded decode_ss3(std::string_view bytes, bool at_end) {
  // bytes starts with ESC O. Alone, after the pause, it was Alt with the letter O.
  if (bytes.size() == 2) return at_end ? key_of(alt_letter('O'), 2) : incomplete();
  std::size_t i = 2;
  int modifier = 0;
  while (i < bytes.size() && is_digit(bytes[i]) && i < 6) modifier = modifier * 10 + (bytes[i++] - '0');
  if (i == bytes.size()) return at_end ? none(i) : incomplete();
  const FinalKey* f = find_final(bytes[i], kSs3);
  if (!f || (i > 2 && !valid_modifier(modifier))) return none(i + 1);
  return key_of(f->keys.pick(i > 2 ? modifier : 1), i + 1);
}

Decoded decode_escape(std::string_view bytes, bool at_end) {
  if (bytes.size() == 1) return at_end ? key_of(kEsc, 1) : incomplete();
  const char c = bytes[1];
  if (c == '[') return decode_csi(bytes, at_end);
  if (c == 'O') return decode_ss3(bytes, at_end);
  if (Key k = alt_letter(c)) return key_of(k, 2);
  if (Key k = alt_digit(c)) return key_of(k, 2);
  if (c == '-') return key_of(kAltMinus, 2);
  if (c == '=') return key_of(kAltEquals, 2);
  // Esc followed by anything else (a second Esc above all: Esc pressed twice) is the Esc key; the
  // byte after it is decoded on its own.
  return key_of(kEsc, 1);
}

Decoded decode_utf8_char(std::string_view bytes, bool at_end) {
  const Utf8Char c = decode_utf8(bytes);
  switch (c.status) {
    case Utf8Status::kIncomplete:
      return at_end ? none(c.length) : incomplete();
    case Utf8Status::kInvalid:
      return none(1);
    case Utf8Status::kOk:
      break;
  }
  // Only the printable glyphs count as typed: a pasted U+25BA must not become Ctrl-P.
  const auto byte = unicode_to_cp437(c.cp);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return none(c.length);
  return key_of(*byte, c.length);
}

}  // namespace

Decoded decode_key(std::string_view bytes, bool at_end) {
  if (bytes.empty()) return incomplete();
  const auto b = static_cast<unsigned char>(bytes[0]);
  if (b == static_cast<unsigned char>(kEscByte)) return decode_escape(bytes, at_end);
  if (b == 0) return none(1);
  if (b == 0x7F) return key_of(kBackspace, 1);  // what most terminals send for Backspace
  if (b < 0x80) return key_of(b, 1);
  return decode_utf8_char(bytes, at_end);
}

std::vector<Key> decode_keys(std::string_view bytes) {
  std::vector<Key> keys;
  while (!bytes.empty()) {
    const Decoded d = decode_key(bytes, true);
    if (d.result == DecodeResult::kKey) keys.push_back(d.key);
    bytes.remove_prefix(d.length);
  }
  return keys;
}

std::string key_bytes(Key key) {
  if (key == kBackspace) return "\x7f";
  if (key >= 1 && key < 0x7F) return std::string(1, static_cast<char>(key));
  if (key >= 0x80 && key <= 0xFF) return cp437_to_utf8(std::string(1, static_cast<char>(key)));
  if (!is_special(key)) return {};

  if (key == kAltMinus) return "\x1b-";
  if (key == kAltEquals) return "\x1b=";
  for (char c = 'a'; c <= 'z'; ++c)
    if (alt_letter(c) == key) return std::string{kEscByte, c};
  for (char c = '0'; c <= '9'; ++c)
    if (alt_digit(c) == key) return std::string{kEscByte, c};

  // The xterm modifier parameter of each variant: none, Shift, Ctrl, Alt.
  constexpr int kModifier[] = {1, 2, 5, 3};
  auto variant = [&](const Variants& v) {
    const Key keys[] = {v.plain, v.shift, v.ctrl, v.alt};
    for (int i = 0; i < 4; ++i)
      if (keys[i] == key) return i;
    return -1;
  };
  char text[24];
  for (const TildeKey& t : kTildeKeys) {
    const int i = t.canonical ? variant(t.keys) : -1;
    if (i < 0) continue;
    if (i == 0) std::snprintf(text, sizeof text, "\x1b[%d~", t.number);
    else std::snprintf(text, sizeof text, "\x1b[%d;%d~", t.number, kModifier[i]);
    return text;
  }
  for (const FinalKey& f : kFinalKeys) {
    if (!(f.introducers & kCsi)) continue;
    const int i = variant(f.keys);
    if (i < 0) continue;
    if (i == 0) {
      // xterm sends plain F1-F4 as SS3, everything else here as CSI.
      const bool ss3 = f.final >= 'P' && f.final <= 'S';
      std::snprintf(text, sizeof text, ss3 ? "\x1bO%c" : "\x1b[%c", f.final);
    } else {
      std::snprintf(text, sizeof text, "\x1b[1;%d%c", kModifier[i], f.final);
    }
    return text;
  }
  return {};
}

}  // namespace terminal
