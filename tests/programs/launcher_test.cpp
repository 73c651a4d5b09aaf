// The launcher: the name rule, the file it creates, the logo, and the end when "transfer" is
// missing.
#include "programs/starter/launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "programs_fixture.h"

namespace {

using programs_test::fs::exists;

// The name is "KW" and six digits, the last six of the number: 1234567 loses its leading 1, and 42
// is filled up with zeros. When that name is taken, a letter from a to z replaces the first digit,
// so 234567 becomes a34567, then b34567. Only when z is taken as well do the digits begin to
// change.
TEST(HandoffName, DigitsThenLetterThenNumbering) {
  std::set<std::string> taken;
  // The set is captured by reference, so each later assignment to taken changes what the next call
  // sees as used.
  auto is_taken = [&](const std::string& n) { return taken.count(n) > 0; };
  EXPECT_EQ(launcher::handoff_name(1234567, is_taken), "KW234567");
  EXPECT_EQ(launcher::handoff_name(42, is_taken), "KW000042") << "leading zeros";
  taken = {"KW234567"};
  EXPECT_EQ(launcher::handoff_name(1234567, is_taken), "KWa34567");
  taken = {"KW234567", "KWa34567", "KWb34567"};
  EXPECT_EQ(launcher::handoff_name(1234567, is_taken), "KWc34567");
  taken = {"KW234567"};
  // With the plain name and the 26 letter names used, numbering starts from the z name: z34567
  // keeps its z and its 3, and 4567 becomes 4568.
  for (char c = 'a'; c <= 'z'; ++c) taken.insert(std::string("KW") + c + "34567");
  EXPECT_EQ(launcher::handoff_name(1234567, is_taken), "KWz34568") << "the last four characters count up";
  taken.insert("KWz34568");
  EXPECT_EQ(launcher::handoff_name(1234567, is_taken), "KWz34569");
  // The number 9999 gives 009999, and its z name is z09999. Counting up the last four turns 9999
  // into 0000 without a carry into the digit before them, hence KWz00000 and not KWz10000.
  taken = {"KW009999"};
  for (char c = 'a'; c <= 'z'; ++c) taken.insert(std::string("KW") + c + "09999");
  EXPECT_EQ(launcher::handoff_name(9999, is_taken), "KWz00000") << "four digits wrap, never five";
  // A test that answers yes to each name shows that the search ends; the empty string is how a
  // caller learns that no name is free.
  EXPECT_EQ(launcher::handoff_name(9999, [](const std::string&) { return true; }), "") << "all taken";
}

class LauncherFiles : public programs_test::ScratchDirectory {};

TEST_F(LauncherFiles, CreatesTheImageAndNeverReusesAFile) {
  ASSERT_EQ(launcher::create_handoff_file("KW000001", "SALES"), std::nullopt);
  const std::string image = read("KW000001");
  ASSERT_EQ(image.size(), 2752u);
  // The explicit length 10 keeps the closing zero in the comparison: four characters, the five of
  // SALES and the zero byte. Built from the literal alone, the string would stop before it.
  EXPECT_EQ(image.substr(0, 10), std::string("KW3XSALES\0", 10));
  EXPECT_EQ(image.substr(513, 9), std::string("KW000001\0", 9));
  // The file exists beforehand, so creation has to fail and leave its content as it was. The error
  // text is the file name followed by the system's message.
  write("KW000002", "left by a session that did not end");
  EXPECT_EQ(launcher::create_handoff_file("KW000002", ""), "KW000002: File exists");
  EXPECT_EQ(read("KW000002"), "left by a session that did not end");
}

// The count falls back to 1 for a line that is absent, commented out, out of range or followed by
// another word. Blanks around the word and the number do no harm, and 256 is already too many.
TEST(SiteUsers, TakenFromTheUsersLineWhenItIsAValidCount) {
  struct Case {
    const char* text;
    int users;
  } cases[] = {
      {"", 1},
      {"# a comment\nusers 8\n", 8},
      {"users 3\nusers 5\n", 5},       // the last line given holds
      {"  users   2  \n", 2},
      {"#users 9\n", 1},
      {"users 0\n", 1},
      {"users -4\n", 1},
      {"users 256\n", 1},               // more than the image can count
      {"users 8 extra\n", 1},
      {"users eight\n", 1},
      {"userscount 4\n", 1},
  };
  for (const auto& c : cases) {
    std::istringstream site(c.text);
    EXPECT_EQ(launcher::site_users(site), c.users) << c.text;
  }
}

TEST_F(LauncherFiles, TheImageCarriesTheNumberOfUsers) {
  ASSERT_EQ(launcher::create_handoff_file("KW000003", "", 8), std::nullopt);
  const std::string image = read("KW000003");
  ASSERT_EQ(image.size(), 2752u);
  // The count is at offset 548 and the byte after it stays zero. The cast compares the byte as a
  // number from 0 to 255, whether or not char is signed.
  EXPECT_EQ(static_cast<unsigned char>(image[548]), 8);
  EXPECT_EQ(static_cast<unsigned char>(image[549]), 0);
}

TEST(Logo, DrawnAtItsColumnsOnTheBackground) {
  terminal::Screen screen;
  std::string text = "  VENDALO 3\r\n\n x\ty\n";
  for (int i = 3; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
  std::istringstream logo(text);
  launcher::draw_logo(screen, logo, false);
  EXPECT_EQ(screen.cell(0, 0).attr, 0x10) << "a leading blank keeps the blue background";
  EXPECT_EQ(screen.cell(0, 0).ch, ' ');
  EXPECT_EQ(screen.cell(0, 2).ch, 'V');
  EXPECT_EQ(screen.cell(0, 2).attr, 15);
  EXPECT_EQ(screen.cell(0, 9).attr, 0x10) << "the blank between words is not written";
  EXPECT_EQ(screen.cell(2, 2).attr, 0x10) << "a control character is not written";
  // The tab in " x\ty" takes up one column and is not expanded: x is in column 1, the tab in 2 and
  // y in 3.
  EXPECT_EQ(screen.cell(2, 3).ch, 'y');
  EXPECT_EQ(screen.text(24, 0, 7), "line 24");
  EXPECT_EQ(screen.cell(24, 8).ch, ' ');

  std::istringstream mono("X\n");
  launcher::draw_logo(screen, mono, true);
  EXPECT_EQ(screen.cell(0, 1).attr, 0x00);
  EXPECT_EQ(screen.cell(24, 0).ch, ' ') << "the screen was cleared";
}

// Being set is what counts, not the value, so an empty one turns mono on. The variable is removed
// first in case the test run inherited it, and again at the end so that later tests start without
// it.
TEST(Logo, MonoScreenSetEvenWhenEmpty) {
  ::unsetenv("MONO-SCREEN");
  EXPECT_FALSE(launcher::mono_screen());
  ::setenv("MONO-SCREEN", "", 1);
  EXPECT_TRUE(launcher::mono_screen());
  ::unsetenv("MONO-SCREEN");
}

// The system files that make the scratch directory an installation for starter.
void make_installation() {
  // Each stream is a temporary that creates an empty file and closes it at the end of the
  // statement.
  for (std::string_view file : launcher::kInstallationFiles) std::ofstream{std::string(file)};
}

bool installation_file(const programs_test::fs::path& path) {
  for (std::string_view file : launcher::kInstallationFiles)
    if (path.filename() == file) return true;
  return false;
}

// With no "transfer" anywhere, starter deletes its new file and ends with 0.
TEST_F(LauncherFiles, TransferMissingDeletesTheFile) {
  make_installation();
  // The PATH names a directory that does not exist, so a "transfer" installed on the machine
  // cannot be picked up by chance.
  EXPECT_EQ(run("PATH=/nonexistent " STARTER_PROGRAM " TAG"), 0);
  for (const auto& entry : programs_test::fs::directory_iterator(".")) {
    if (!installation_file(entry.path())) ADD_FAILURE() << "left behind: " << entry.path();
  }
}

// A directory that lacks a system file is no installation: one line naming it, status 1, and no
// hand-off file made, whether or not "transfer" could be found.
TEST_F(LauncherFiles, OutsideAnInstallationStarterSaysSo) {
  // This script would leave transfer.args behind if it ran, which is how the checks below tell
  // that starter stopped before that point.
  write("transfer", "#!/bin/sh\necho started > transfer.args\n", true);
  for (std::string_view lacking : launcher::kInstallationFiles) {
    // Each round removes one file and writes the others again, which also restores the one removed
    // in the round before. So exactly one system file is missing each time, and the message must
    // name that one.
    for (std::string_view file : launcher::kInstallationFiles) {
      if (file == lacking) programs_test::fs::remove(std::string(file));
      else write(std::string(file), "");
    }
    EXPECT_EQ(run("PATH=/nonexistent " STARTER_PROGRAM " 2> errors"), 1) << lacking;
    const std::string errors = read("errors");
    EXPECT_NE(errors.find("not a Vendalo 3 installation (it has no " + std::string(lacking) + ")"), std::string::npos)
        << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    for (const auto& entry : programs_test::fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.size() == 8 && name.rfind("KW", 0) == 0) << "left behind: " << name;
      EXPECT_NE(name, "transfer.args") << "transfer was started";
    }
  }
}

// With a "transfer" in the current directory, starter becomes it with the file's name.
TEST_F(LauncherFiles, BecomesTransferWithTheFileName) {
  make_installation();
  // The script records its arguments and ends with 7; getting 7 from the run shows that the status
  // of "transfer" is the one the caller sees.
  write("transfer", "#!/bin/sh\necho \"$@\" > transfer.args\nexit 7\n", true);
  EXPECT_EQ(run("PATH=/nonexistent " STARTER_PROGRAM), 7);
  std::string name = read("transfer.args");
  ASSERT_FALSE(name.empty());
  // Removes the newline that echo adds. The assertion before it matters, since pop_back on an
  // empty string is undefined.
  name.pop_back();
  EXPECT_EQ(name.size(), 8u);
  EXPECT_EQ(read(name).size(), 2752u) << "the file stays for the session";
}

}  // namespace
