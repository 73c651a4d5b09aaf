// The shared text helpers: the two meanings of blank, trimming, ASCII-only case and padding.
#include "platform/bytes/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// One text with the answers expected of four helpers. The plain pair counts only spaces as blank
// and the other pair counts NULs too, so rows holding NULs are where the two differ. The name also
// becomes part of the test's name, so it must be unique and hold no blanks.
struct BlankCase {
  const char* name;
  std::string text;
  bool blank;
  bool blank_or_nul;
  std::string trimmed;
  std::string trimmed_blank_or_nul;
};

// GoogleTest finds this by argument type and prints the name in failures instead of the raw bytes
// of the struct.
void PrintTo(const BlankCase& c, std::ostream* out) { *out << c.name; }

class BlankTest : public ::testing::TestWithParam<BlankCase> {};

TEST_P(BlankTest, BlanksAndNulsAreToldApartByName) {
  const BlankCase& c = GetParam();
  EXPECT_EQ(bytes::blank(c.text), c.blank);
  EXPECT_EQ(bytes::blank_or_nul(c.text), c.blank_or_nul);
  EXPECT_EQ(bytes::trimmed(c.text), c.trimmed);
  EXPECT_EQ(bytes::trimmed_blank_or_nul(c.text), c.trimmed_blank_or_nul);
}

// The s suffix keeps the NULs: without it, "\0\0" would convert to an empty string and test
// nothing. Trimming works on the end only, so " ab  " keeps its leading blank and the NUL inside
// "a\0b " stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, BlankTest,
    ::testing::Values(BlankCase{"Empty", "", true, true, "", ""},
                      BlankCase{"Blanks", "   ", true, true, "", ""},
                      BlankCase{"Nuls", "\0\0"s, false, true, "\0\0"s, ""},
                      BlankCase{"NulsBetweenBlanks", " \0 "s, false, true, " \0"s, ""},
                      BlankCase{"TextThenBlanks", " ab  ", false, false, " ab", " ab"},
                      BlankCase{"TextThenNulThenBlank", "ab\0 "s, false, false, "ab\0"s, "ab"},
                      BlankCase{"NulInsideText", "a\0b "s, false, false, "a\0b"s, "a\0b"s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextTest, UpperRaisesAsciiLettersOnly) {
  EXPECT_EQ(bytes::upper("abz AZ09-{}`"), "ABZ AZ09-{}`");
  // Code page 437's accented letters (0x81 u-umlaut) stay as they are.
  EXPECT_EQ(bytes::upper("\x81\xe1x"), "\x81\xe1X");
  EXPECT_EQ(bytes::upper('q'), 'Q');
}

TEST(TextTest, FoldedComparisonsIgnoreAsciiCaseOnly) {
  EXPECT_TRUE(bytes::equal_folded("p3.Dat", "P3.DAT"));
  EXPECT_FALSE(bytes::equal_folded("P3.DAT", "P3.DA"));
  // In code page 437 these two bytes are the small and capital u-umlaut, yet they must compare as
  // different.
  EXPECT_FALSE(bytes::equal_folded("\x81", "\x9a")) << "no case mapping above 127";
  EXPECT_TRUE(bytes::starts_with_folded("kwol run", "KWOL"));
  // The text is shorter than the prefix, so the answer is no, without a read past its end.
  EXPECT_FALSE(bytes::starts_with_folded("KW", "KWOL"));
  EXPECT_TRUE(bytes::contains_folded("Smith & Sons", "& sONS"));
  // An empty search text is found in any text.
  EXPECT_TRUE(bytes::contains_folded("abc", ""));
  EXPECT_FALSE(bytes::contains_folded("ab", "abc"));
}

TEST(TextTest, PaddedCutsOrFillsToTheWidth) {
  EXPECT_EQ(bytes::padded("MAIN", 10), "MAIN      ");
  EXPECT_EQ(bytes::padded("ABCDEFGHIJKL", 10), "ABCDEFGHIJ");
  EXPECT_EQ(bytes::padded("", 3), "   ");
  EXPECT_EQ(bytes::padded("abc", 0), "");
  EXPECT_EQ(bytes::without_leading_blanks("  a b "), "a b ");
  // With nothing but blanks there is no first character to keep, and the result is empty.
  EXPECT_EQ(bytes::without_leading_blanks("   "), "");
}

}  // namespace
