// Forming paths from directory texts, taking them apart, and the catalogue's key builders.
#include "store/file_paths.h"

#include <gtest/gtest.h>

#include "store/file_catalogue.h"

namespace {

// Pins down, without touching the disk, how a directory and a name are joined, how a path is split
// after its last separator or drive colon, and how catalogue keys are brought to a fixed width.
TEST(JoinPath, BackslashOnlyAfterTextsLongerThanTwo) {
  struct Case {
    const char* directory;
    const char* name;
    const char* expected;
  } cases[] = {
      {"C:", "P1.DAT", "C:P1.DAT"},
      {"DATA", "P1.DAT", "DATA\\P1.DAT"},
      {"", "P1.DAT", "P1.DAT"},
      {"AB", "P1.DAT", "ABP1.DAT"},  // two characters: taken for a drive, as the rule says
      {"C:\\KW3\\DATA", "P4.DAT", "C:\\KW3\\DATA\\P4.DAT"},
      {"C:\\", "P1.DAT", "C:\\P1.DAT"},
      {"DATA\\", "P1.DAT", "DATA\\P1.DAT"},
      {"/srv/kw3", "P1.DAT", "/srv/kw3\\P1.DAT"},
  };
  // "C:\" is longer than two characters but already ends in a backslash, so none is added; a
  // directory written with forward slashes still gets one.
  for (const auto& c : cases) EXPECT_EQ(store::join_path(c.directory, c.name), c.expected) << c.directory;
}

TEST(PathParts, DirectoryUpToLastSeparatorOrDrive) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"DATA\\P1.DAT", "DATA\\", "P1.DAT"},
      {"C:\\KW3/DATA\\P4.DAT", "C:\\KW3/DATA\\", "P4.DAT"},
      {"/srv/kw3/P1.DAT", "/srv/kw3/", "P1.DAT"},
      {"P1.DAT", "", "P1.DAT"},
      {"C:P1.DAT", "C:", "P1.DAT"},
      {"DATA\\", "DATA\\", ""},
      {"", "", ""},
  };
  // The directory keeps its separator or colon, so both parts put together give the path again.
  for (const auto& c : cases) {
    EXPECT_EQ(store::directory_part(c.path), c.directory) << c.path;
    EXPECT_EQ(store::name_part(c.path), c.name) << c.path;
  }
}

TEST(CatalogueKeys, PrintfWidthForms) {
  using namespace store::catalogue;
  EXPECT_EQ(file_parameter_key("P1.DAT"), "      P1.DAT");
  // Cut after 12 characters, so names alike that far share one key.
  EXPECT_EQ(file_parameter_key("VERYLONGNAME.DAT"), "VERYLONGNAME");
  EXPECT_EQ(fixed_width_key("", 3), "   ");
  EXPECT_EQ(number_key(7, 4), "0007");
  // The width is only a minimum for numbers: five digits stay five.
  EXPECT_EQ(number_key(12345, 4), "12345");
  EXPECT_EQ(number_key(-7, 4), "-007");
}

}  // namespace
