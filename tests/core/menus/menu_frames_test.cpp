// The screen frames the menus and the record screens share, and the date in both national forms.
#include "core/menus/menu_frames.h"

#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace {

// Draws the shared frames on the headless screen and reads characters and attributes back from
// fixed cells. The fixture supplies the session's database and company names, the colours and a
// fixed clock, so exact positions and dates can be expected.
class MenuFramesTest : public menu_test::MenuFixture {};

TEST_F(MenuFramesTest, RecordFrameHasCrossLinesTitleCompanyAndDatabase) {
  core::draw_record_frame(session, "Contact Screen  ");
  const std::uint8_t normal = kit_->colours().on_fill(kit_->colours().normal);
  const std::uint8_t highlight = kit_->colours().on_fill(kit_->colours().highlight);
  EXPECT_EQ(kit_->ch(0, 0), static_cast<char>(218));
  EXPECT_EQ(kit_->ch(24, 79), static_cast<char>(217));
  for (int row : {3, 21}) {
    EXPECT_EQ(kit_->ch(row, 0), static_cast<char>(195)) << row;
    EXPECT_EQ(kit_->ch(row, 40), static_cast<char>(196)) << row;
    EXPECT_EQ(kit_->ch(row, 79), static_cast<char>(180)) << row;
  }
  EXPECT_EQ(kit_->ch(4, 0), static_cast<char>(179));
  // Centring ignores the title's trailing blanks: 14 characters on 80 columns start at (80 - 14) /
  // 2 = 33.
  EXPECT_EQ(kit_->text(1, 33, 14), "Contact Screen");
  EXPECT_EQ(kit_->attr(1, 33), normal);
  EXPECT_EQ(kit_->text(2, 34, 12), "Demo Trading");
  EXPECT_EQ(kit_->text(2, 2, 15), "Database: DEMO ");
  EXPECT_EQ(kit_->attr(2, 2), normal);
  // The label takes ten columns from column 2, so the highlighted name begins at 12.
  EXPECT_EQ(kit_->attr(2, 12), highlight);
  EXPECT_EQ(kit_->text(1, 64, 14), "Mon 02/15/1993");
  EXPECT_EQ(kit_->attr(1, 64), highlight);
}

TEST_F(MenuFramesTest, DateFollowsTheNationalForm) {
  screen::ui().national.euro_date = true;
  EXPECT_EQ(core::date_text(), "Mon 15/02/1993");
  kit_->clock.advance(24 * 3600 * 5);
  EXPECT_EQ(core::date_text(), "Sat 20/02/1993");
}

TEST_F(MenuFramesTest, TitleLineClearsItsAreaAndCentresTheCompany) {
  // Fills columns 18 to 62 with old text, which drawing the title line must blank.
  kit_->cells.write_text(2, 18, std::string(45, 'x'), 0x07);
  session.company_name = "Harbourline Supply Company    ";
  core::draw_title_line(session);
  // The 38 characters start at (80 - 38) / 2 = 21; counting the company's trailing blanks would
  // shift them left.
  EXPECT_EQ(kit_->text(1, 21, 38), "Vendalo 3 - Harbourline Supply Company");
  EXPECT_EQ(kit_->text(2, 18, 45), std::string(45, ' '));
}

}  // namespace
