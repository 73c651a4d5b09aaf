// The golden-screen comparison: code page 437 shown as UTF-8, blank rows and trailing blanks, and a
// difference that names its row.
#include "tests/screen/output/golden_screen.h"

#include <gtest/gtest.h>

#include "screen/output/windows.h"

namespace {

using screen_test::ScreenTestKit;

TEST(GoldenScreen, AWindowReadsAsItLooks) {
  ScreenTestKit kit;
  kit.cells.write_text(0, 2, "Vendalo", 7);
  // Drawn on kit.cells, which the kit installed as the screen context. One line of 6 columns at
  // row 3, column 4 gets a frame over rows 2 to 4, columns 2 to 11.
  screen::line_window({3, 4, 1, 6}, "Box");
  screen_test::expect_screen(kit, R"(
  Vendalo

  ┌──Box ──┐
  │        │
  └────────┘
)");
}

TEST(GoldenScreen, ADifferenceNamesTheRowAndBothTexts) {
  ScreenTestKit kit;
  kit.cells.write_text(1, 0, "shown", 7);
  // The first newline is dropped, so two blank rows remain and the text is expected on row 2.
  const ::testing::AssertionResult other = screen_test::screen_is(kit.cells, "\n\n\nexpected\n");
  ASSERT_FALSE(other);
  const std::string message = other.message();
  EXPECT_NE(message.find("row 1\n  shown:    \"shown\"\n  expected: \"\""), std::string::npos) << message;
  EXPECT_NE(message.find("row 2\n  shown:    \"\"\n  expected: \"expected\""), std::string::npos) << message;
  EXPECT_TRUE(screen_test::screen_is(kit.cells, "\n\nshown   \n")) << "trailing blanks do not count";
  // Dropping the first of 26 newlines leaves 25, which puts x on a 26th row.
  EXPECT_FALSE(screen_test::screen_is(kit.cells, std::string(26, '\n') + "x")) << "more rows than the screen";
}

}  // namespace
