/*
 * Checks that three environment variables switch the national settings by presence alone, and that
 * the third setting changes which key codes end an entry.
 */
#include "screen/output/national_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using screen::NationalSettings;

TEST(NationalSettings, EachIsOnWhenItsVariableIsPresentEvenEmpty) {
  // Clears whatever the calling shell had set, since the first check needs all three absent.
  unsetenv("EURODATE");
  unsetenv("EUROPHON");
  unsetenv("EUROCHAR");
  EXPECT_EQ(screen::read_national_settings(), NationalSettings{});

  setenv("EURODATE", "", 1);
  EXPECT_EQ(screen::read_national_settings(), (NationalSettings{true, false, false}));
  setenv("EUROPHON", "no", 1);  // any value counts, even one that reads as "off"
  EXPECT_EQ(screen::read_national_settings(), (NationalSettings{true, true, false}));
  setenv("EUROCHAR", "0", 1);
  // Turning one off again shows that each call reads the environment afresh.
  unsetenv("EURODATE");
  EXPECT_EQ(screen::read_national_settings(), (NationalSettings{false, true, true}));
  unsetenv("EUROPHON");
  unsetenv("EUROCHAR");
}

TEST(NationalSettings, WhichKeysEndAnEntry) {
  const NationalSettings plain{};
  const NationalSettings euro{false, false, true};
  struct Row {
    std::uint16_t key;
    bool ends_plain;
    bool ends_euro;
  };
  // Codes on both sides of each limit: plain entry ends from 0x80, while with the third setting
  // 0x80 and 0xBF stay in the entry and 0xC0 ends it. Codes above 0xFF end both.
  const Row rows[] = {
      {'A', false, false},  {0x7F, false, false}, {0x80, true, false}, {0xB0, true, false},
      {0xBF, true, false},  {0xC0, true, true},   {0xFF, true, true},  {0x3B00, true, true},  // F1
      {0x4B00, true, true},                                                                   // Left
  };
  for (const Row& row : rows) {
    EXPECT_EQ(screen::ends_entry(row.key, plain), row.ends_plain) << std::hex << row.key;
    EXPECT_EQ(screen::ends_entry(row.key, euro), row.ends_euro) << std::hex << row.key;
  }
}

}  // namespace
