// PC attribute -> terminal colours.
#include "platform/terminal/colour_map.h"

namespace terminal {

// Picks the richest colour depth a terminal can carry, then turns PC attributes into colours,
// flags and a pair number for that depth. Both limits must hold: 16 colours with only 64 pairs
// falls back to k8.
ColourDepth colour_depth(int colours, int pairs) {
  if (colours >= 16 && pairs >= pair_count(ColourDepth::k16)) return ColourDepth::k16;
  if (colours >= 8 && pairs >= pair_count(ColourDepth::k8)) return ColourDepth::k8;
  return ColourDepth::kMono;
}

int pair_count(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::k16: return 1 + 8 * 16;
    case ColourDepth::k8: return 8 * 8;
    case ColourDepth::kMono: break;
  }
  return 0;
}

int ansi_colour(int pc_colour) {
  // Swapping bits 0 and 2 turns one order into the other: blue 1 <-> red 4, cyan 3 <-> brown 6.
  constexpr int kBase[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int c = pc_colour & 0x0F;
  // The bright bit passes through unchanged: PC 12 gives kBase[4] + 8 = 9.
  return kBase[c & 7] + (c & 8);
}

TerminalStyle terminal_style(std::uint8_t attr, ColourDepth depth) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  TerminalStyle s;
  s.blink = (attr & 0x80) != 0;
  switch (depth) {
    case ColourDepth::k16:
      s.foreground = ansi_colour(fg);
      s.background = ansi_colour(bg);
      // Attribute 0x1E has foreground 14 -> 11 and background 1 -> 4, so the pair is 1 + 64 + 11 =
      // 76. The highest is 1 + 112 + 15 = 128, just below pair_count().
      s.pair = 1 + s.background * 16 + s.foreground;
      break;
    case ColourDepth::k8:
      s.foreground = ansi_colour(fg & 7);
      s.background = ansi_colour(bg);
      s.bold = (fg & 8) != 0;
      s.pair = s.background * 8 + s.foreground;
      break;
    case ColourDepth::kMono:
      s.foreground = 7;
      s.background = 0;
      s.bold = (fg & 8) != 0;
      s.reverse = bg == 7;
      s.pair = 0;
      break;
  }
  return s;
}

}  // namespace terminal
