// PC text attributes on a terminal's colours.
//
// A PC attribute byte is blink (bit 7), background 0-7 (bits 4-6) and foreground 0-15 (bits 0-3,
// bit 3 the bright half). The PC numbers its colours blue 1, green 2, cyan 3, red 4, magenta 5,
// brown 6, light grey 7, while terminals (and curses) number them red 1, green 2, yellow 3, blue 4,
// magenta 5, cyan 6, white 7, so every colour goes through ansi_colour().
//
// How an attribute is shown depends on what the terminal has: with 16 colours the bright
// foregrounds are the bright colours; with 8 they are the base colour in bold; without colour the
// monochrome adapter's rules apply (light grey background is reverse video, bright is bold). The
// colour pair of a foreground and background is a fixed number, background first. With 16 colours
// the pairs start at 1 and pair 0 stays the terminal's own colours: ncurses goes back to pair 0 at
// the end of every update, and that costs a plain reset instead of two colour changes. An 8-colour
// terminal has just the 64 pairs that all combinations need, so there pair 0 is black on black.
#pragma once

#include <cstdint>

namespace terminal {

enum class ColourDepth : std::uint8_t { kMono, k8, k16 };

// The depth a terminal supports, from its number of colours and colour pairs.
ColourDepth colour_depth(int colours, int pairs);

// The number of colour pairs the depth needs (pair numbers below this).
int pair_count(ColourDepth depth);

// PC colour 0-15 -> terminal (ANSI and curses) colour 0-15.
int ansi_colour(int pc_colour);

struct TerminalStyle {
  int foreground = 7;  // terminal colour; meaningless with kMono
  int background = 0;
  int pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

TerminalStyle terminal_style(std::uint8_t attr, ColourDepth depth);

}  // namespace terminal
