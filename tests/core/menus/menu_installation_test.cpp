// The menu processor on the menus that the installation builder makes from data/: the keys a user
// walks the bar and the pull-downs with, on MENU.SYS as an installation really has it.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu_fixture.h"
#include "tools/mkinstall/installation.h"

namespace {

namespace k = terminal;

class MenuInstallationTest : public menu_test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    mkinstall::BuildOptions options;
    options.data_directory = VENDALO_DATA_DIRECTORY;
    options.target = (dir_ / "inst").string();
    ASSERT_EQ(mkinstall::build_installation(options), "");
    std::filesystem::current_path(dir_ / "inst");
    session.database_name = "DEMO      ";
    session.company_name = "Harbourline Supply Company";
  }
};

TEST_F(MenuInstallationTest, WalkTheBarAndPullDownsThenQuit) {
  std::vector<std::string> seen;
  const auto look = [&](int row, int column, int width) {
    kit_->keys.push_action([this, row, column, width, &seen] { seen.push_back(kit_->text(row, column, width)); });
  };
  // The bar opens with File's box; Right moves to Output and opens its box under it.
  look(2, 2, 41);
  look(4, 3, 8);
  keys({k::kRight});
  look(4, 9, 7);
  // Codes, down to its last item, which opens the database's MORE CODES two rows below it.
  keys({k::kRight, k::kEnd, k::kEnter});
  look(15, 18, 14);
  // Back to the bar and over to File; "c" is shared by Contacts and Choose Database, so it only
  // moves; Enter chooses the database list, and "q", unique, quits.
  keys({k::kEsc, k::kEsc, k::kLeft, k::kLeft, 'c', k::kEnter, 'q'});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(session.selection_code, 999);
  EXPECT_TRUE(services.called("choose list"));
  EXPECT_EQ(kit_->keys.overruns(), 0);
  const std::vector<std::string> expected = {" File  Output  Codes  Utilities  Network ", "Contacts", "Reports",
                                             "Industry Codes"};
  EXPECT_EQ(seen, expected);
}

}  // namespace

namespace {

// Utilities are guarded by the level of their own menu: a user below 20 gets no box, a user of 20
// gets it.
TEST_F(MenuInstallationTest, UtilitiesOpenOnlyFromLevelTwenty) {
  struct Case {
    std::int16_t level;
    bool opens;
  };
  for (const Case c : {Case{5, false}, Case{19, false}, Case{20, true}, Case{96, true}}) {
    session.access_level = c.level;
    words(0, -1, -1, -1);
    keys({k::kRight, k::kRight, k::kRight});
    ASSERT_EQ(run(), -1);
    EXPECT_EQ(kit_->row(4).find("Database Set-up") != std::string::npos, c.opens) << "level " << c.level << "\n" << kit_->row(4);
  }
}

}  // namespace
