// Golden screens: the 25 rows of the headless screen compared with the text a user would see.
//
//   expect_screen(kit, R"(
//   ▄▄▄▄▄ Notes ▄▄▄▄▄
//   ▌               ▐
//   )");
//
// The expected text is written as UTF-8 (box drawing, half blocks and the other characters of code
// page 437 as they look), one line a row from row 0, with trailing blanks left off; a first line
// that is empty (the newline after R"( ) is passed over, and rows after the last line given must be
// blank. Each row of the screen is turned into UTF-8 and trimmed the same way before the
// comparison. A difference names every row that differs, with both texts; attributes are not
// compared (tests check colours only where the colour is the point).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/text.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/screen.h"
#include "tests/screen/output/screen_test_kit.h"

namespace screen_test {

// The screen's rows as UTF-8, trailing blanks removed.
inline std::vector<std::string> screen_rows(const terminal::Screen& cells) {
  std::vector<std::string> rows;
  for (int r = 0; r < terminal::kScreenRows; ++r)
    rows.push_back(bytes::trimmed(terminal::cp437_to_utf8(cells.text(r, 0, terminal::kScreenColumns))));
  return rows;
}

inline ::testing::AssertionResult screen_is(const terminal::Screen& cells, std::string_view expected) {
  if (!expected.empty() && expected.front() == '\n') expected.remove_prefix(1);
  std::vector<std::string> want;
  for (std::size_t start = 0; start <= expected.size();) {
    const std::size_t end = std::min(expected.find('\n', start), expected.size());
    want.push_back(bytes::trimmed(expected.substr(start, end - start)));
    start = end + 1;
  }
  // The closing )" on a line of its own leaves one empty line at the end.
  if (!want.empty() && want.back().empty()) want.pop_back();
  if (want.size() > static_cast<std::size_t>(terminal::kScreenRows))
    return ::testing::AssertionFailure() << "the expected screen has " << want.size() << " rows";
  want.resize(static_cast<std::size_t>(terminal::kScreenRows));
  const std::vector<std::string> got = screen_rows(cells);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  bool same = true;
  std::string differences;
  for (std::size_t r = 0; r < got.size(); ++r) {
    if (got[r] == want[r]) continue;
    same = false;
    differences += "row " + std::to_string(r) + "\n  shown:    \"" + got[r] + "\"\n  expected: \"" + want[r] + "\"\n";
  }
  if (same) return result;
  return ::testing::AssertionFailure() << "the screen differs\n" << differences;
}

inline void expect_screen(const ScreenTestKit& kit, std::string_view expected) {
  EXPECT_TRUE(screen_is(kit.cells, expected));
}

}  // namespace screen_test
