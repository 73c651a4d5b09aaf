#include "platform/terminal/colour_map.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

TEST(ColourMap, PcColoursInTerminalOrder) {
  // PC: black blue green cyan red magenta brown grey, then the bright eight.
  // Terminal: black red green yellow blue magenta cyan white, then the bright eight.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansi_colour(pc), expected[pc]) << pc;
}

TEST(ColourMap, AttributesOnEachDepth) {
  struct Case {
    std::uint8_t attr;
    ColourDepth depth;
    TerminalStyle style;  // foreground, background, pair, bold, blink, reverse
  };
  const Case cases[] = {
      // 16 colours: bright foregrounds are colours of their own; pair = 1 + background * 16 +
      // foreground, pair 0 being the terminal's own colours.
      {0x07, ColourDepth::k16, {7, 0, 8, false, false, false}},
      {0x00, ColourDepth::k16, {0, 0, 1, false, false, false}},
      {0x1F, ColourDepth::k16, {15, 4, 80, false, false, false}},   // white on blue
      {0x4E, ColourDepth::k16, {11, 1, 28, false, false, false}},   // yellow on red
      {0x30, ColourDepth::k16, {0, 6, 97, false, false, false}},    // black on cyan
      {0x61, ColourDepth::k16, {4, 3, 53, false, false, false}},    // blue on brown
      {0x8C, ColourDepth::k16, {9, 0, 10, false, true, false}},     // blinking light red
      {0xF8, ColourDepth::k16, {8, 7, 121, false, true, false}},    // dark grey on grey, blinking
      // 8 colours: bright is bold; pair = background * 8 + foreground.
      {0x07, ColourDepth::k8, {7, 0, 7, false, false, false}},
      {0x1F, ColourDepth::k8, {7, 4, 39, true, false, false}},
      {0x4E, ColourDepth::k8, {3, 1, 11, true, false, false}},
      {0x08, ColourDepth::k8, {0, 0, 0, true, false, false}},
      {0x75, ColourDepth::k8, {5, 7, 61, false, false, false}},
      // No colour: the monochrome adapter's rules.
      {0x07, ColourDepth::kMono, {7, 0, 0, false, false, false}},
      {0x0F, ColourDepth::kMono, {7, 0, 0, true, false, false}},
      {0x70, ColourDepth::kMono, {7, 0, 0, false, false, true}},
      {0xF0, ColourDepth::kMono, {7, 0, 0, false, true, true}},
      {0x1F, ColourDepth::kMono, {7, 0, 0, true, false, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminal_style(c.attr, c.depth), c.style)
        << "attr 0x" << std::hex << int(c.attr) << " depth " << int(c.depth);

  // Every pair a depth uses is below its pair count; with 16 colours none is pair 0.
  for (ColourDepth depth : {ColourDepth::k8, ColourDepth::k16})
    for (int attr = 0; attr < 256; ++attr) {
      const int pair = terminal_style(static_cast<std::uint8_t>(attr), depth).pair;
      EXPECT_LT(pair, pair_count(depth));
      EXPECT_GE(pair, depth == ColourDepth::k16 ? 1 : 0);
    }
}

TEST(ColourMap, DepthFromTheTerminal) {
  EXPECT_EQ(colour_depth(256, 65536), ColourDepth::k16);
  EXPECT_EQ(colour_depth(16, 256), ColourDepth::k16);
  EXPECT_EQ(colour_depth(8, 64), ColourDepth::k8);    // xterm, screen, linux
  EXPECT_EQ(colour_depth(256, 64), ColourDepth::k8);  // too few pairs for sixteen foregrounds
  EXPECT_EQ(colour_depth(8, 16), ColourDepth::kMono);
  EXPECT_EQ(colour_depth(0, 0), ColourDepth::kMono);
}

}  // namespace
}  // namespace terminal
