/*
 * Table-driven checks of a printf-style formatter that takes a format and a list of typed
 * arguments, and cuts its result at a capacity of 132 characters unless the call gives another.
 * Rows of format, arguments and expected text go through run_table, while tests that need their
 * own capacity or a NUL inside a text call the formatter directly. Square brackets or a closing
 * bar in a format make the padding visible in the expected text. The last test builds its expected
 * texts with std::snprintf instead of writing them out.
 */
#include "screen/output/checked_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using screen::format_message;
using screen::MessageArg;

// The argument kind comes from the C++ literal in the row: 42 is an int, 42u unsigned, 'A' a
// character and 2.5 a double. Changing a suffix or the quotes therefore changes what the row
// tests.
struct Case {
  std::string format;
  std::vector<MessageArg> args;
  std::string expected;
};

// A mismatch does not stop the loop, so one run reports every bad row. The format is printed
// because all rows fail at this same source line.
void run_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(format_message(c.format, c.args), c.expected) << "format: \"" << c.format << "\"";
  }
}

// The %g rows sit on both sides of its switch to exponent form: 100000.0 has exponent 5, below the
// default precision of 6, and stays plain, while 1234567.0 has exponent 6 and becomes 1.23457e+06.
TEST(CheckedFormat, EveryConversion) {
  run_table({
      {"%d", {42}, "42"},
      {"%i", {-7}, "-7"},
      {"%u", {42u}, "42"},
      {"%x", {255}, "ff"},
      {"%X", {255}, "FF"},
      {"%o", {8}, "10"},
      {"%ld", {1234567890123LL}, "1234567890123"},
      {"%li", {-5L}, "-5"},
      {"%lu", {4000000000UL}, "4000000000"},
      {"%lx", {0xABCDEF012LL}, "abcdef012"},
      {"%lld", {7}, "7"},
      {"%c", {'A'}, "A"},
      {"%s", {"name"}, "name"},
      {"%f", {3.14159}, "3.141590"},
      {"%lf", {2.5}, "2.500000"},
      {"%e", {12345.678}, "1.234568e+04"},
      {"%E", {0.00012}, "1.200000E-04"},
      {"%g", {0.0001234}, "0.0001234"},
      {"%g", {1234567.0}, "1.23457e+06"},
      {"%g", {100000.0}, "100000"},
      {"%G", {1e-10}, "1E-10"},
      {"%F", {1.5}, "1.500000"},
      {"100%%", {}, "100%"},
      {"File Error: %d on file: %s on operation: %s", {2, "P1.DAT", "read"},
       "File Error: 2 on file: P1.DAT on operation: read"},
  });
}

// Several rows settle which flag wins. Plus beats space, minus beats zero, and a precision turns
// zero padding off for integers, so %08.3d of 5 is "005" behind five blanks. The prefix counts
// towards the width: %#08x of 255 is "0x" and six digits. Zero padding does not apply to texts or
// to infinity, and %.0d of 0 has no digits at all.
TEST(CheckedFormat, FlagsWidthAndPrecision) {
  run_table({
      {"[%5d]", {42}, "[   42]"},
      {"[%-5d]", {42}, "[42   ]"},
      {"[%05d]", {-42}, "[-0042]"},
      {"[%+d]", {5}, "[+5]"},
      {"[% d]", {5}, "[ 5]"},
      {"[%+ d]", {5}, "[+5]"},
      {"[%+u]", {5u}, "[5]"},
      {"[%#x]", {255}, "[0xff]"},
      {"[%#X]", {255}, "[0XFF]"},
      {"[%#x]", {0}, "[0]"},
      {"[%#o]", {8}, "[010]"},
      {"[%#o]", {0}, "[0]"},
      {"[%.3d]", {5}, "[005]"},
      {"[%.0d]", {0}, "[]"},
      {"[%08.3d]", {5}, "[     005]"},
      {"[%-05d]", {5}, "[5    ]"},
      {"[%#08x]", {255}, "[0x0000ff]"},
      {"[%8.3f]", {3.14159}, "[   3.142]"},
      {"[%-8.2f]", {3.14159}, "[3.14    ]"},
      {"[%08.2f]", {-3.14159}, "[-0003.14]"},
      {"[%+.1f]", {2.0}, "[+2.0]"},
      {"[%#.0f]", {3.0}, "[3.]"},
      {"[%#.0e]", {3.0}, "[3.e+00]"},
      {"[%#g]", {1.5}, "[1.50000]"},
      {"[%#.3g]", {100.0}, "[100.]"},
      {"[%.3s]", {"abcdef"}, "[abc]"},
      {"[%5s]", {"ab"}, "[   ab]"},
      {"[%-5s]", {"ab"}, "[ab   ]"},
      {"[%05s]", {"ab"}, "[   ab]"},
      {"[%5c]", {'x'}, "[    x]"},
      {"[%-3c]", {'x'}, "[x  ]"},
      {"[%f]", {std::numeric_limits<double>::infinity()}, "[inf]"},
      {"[%06f]", {-std::numeric_limits<double>::infinity()}, "[  -inf]"},
      {"[%F]", {std::numeric_limits<double>::quiet_NaN()}, "[NAN]"},
  });
}

// Arguments are taken in the order width, precision, value. A negative width means left-justified
// in its absolute value, and a negative precision counts as none given, which brings back the six
// default decimals. In the %*.*lf row, "1234567.50" has 10 characters, so width 13 puts three
// blanks in front.
TEST(CheckedFormat, StarTakesAnIntegerArgument) {
  run_table({
      {"[%*d]", {5, 42}, "[   42]"},
      {"[%-*d]", {4, 7}, "[7   ]"},
      {"[%*d]", {-4, 7}, "[7   ]"},
      {"[%.*f]", {2, 3.14159}, "[3.14]"},
      {"[%.*f]", {-1, 1.5}, "[1.500000]"},
      {"[%*.*s]", {6, 2, "abcdef"}, "[    ab]"},
      {"[%*.*lf]", {13, 2, 1234567.5}, "[   1234567.50]"},
      // A "*" given something other than an integer uses it up and sets nothing.
      {"[%*d]", {"wide", 42}, "[42]"},
      {"[%*d]", {2.5, 42}, "[42]"},
  });
}

// The argument's own kind decides when it does not suit the conversion: text stays text, and a
// double under %d loses its fraction unless it is NaN or too large, when it is shown as a real
// number. Negative values under unsigned conversions wrap at the size named by the length
// modifier, so -1 gives ff, ffff, ffffffff or sixteen f's. -5000000000 does not fit 32 bits, so
// plain %u wraps it at 64. %c keeps the low byte: 0x141 becomes 0x41, "A".
TEST(CheckedFormat, ArgumentsOfTheWrongKindShowWhatTheyCan) {
  run_table({
      {"[%s]", {42}, "[42]"},
      {"[%s]", {-42}, "[-42]"},
      {"[%s]", {42u}, "[42]"},
      {"[%s]", {2.5}, "[2.5]"},
      {"[%s]", {-0.125}, "[-0.125]"},
      {"[%s]", {'c'}, "[c]"},
      {"[%.1s]", {12345}, "[1]"},
      {"[%5s]", {7}, "[    7]"},
      {"[%d]", {"text"}, "[text]"},
      {"[%5d]", {"ab"}, "[   ab]"},
      {"[%-4x]", {"ab"}, "[ab  ]"},
      {"[%f]", {"ab"}, "[ab]"},
      {"[%c]", {"word"}, "[word]"},
      {"[%c]", {65}, "[A]"},
      {"[%c]", {0x141}, "[A]"},
      {"[%c]", {1.5}, "[1.5]"},
      {"[%d]", {'A'}, "[65]"},
      {"[%d]", {static_cast<char>(0x82)}, "[130]"},
      {"[%d]", {2.9}, "[2]"},
      {"[%d]", {-2.9}, "[-2]"},
      {"[%x]", {1e300}, "[1e+300]"},
      {"[%d]", {std::numeric_limits<double>::quiet_NaN()}, "[nan]"},
      {"[%f]", {3}, "[3.000000]"},
      {"[%.1f]", {7u}, "[7.0]"},
      {"[%d]", {4000000000u}, "[4000000000]"},
      {"[%u]", {-1}, "[4294967295]"},
      {"[%x]", {-1}, "[ffffffff]"},
      {"[%hx]", {-1}, "[ffff]"},
      {"[%hhx]", {-1}, "[ff]"},
      {"[%lx]", {-1}, "[ffffffffffffffff]"},
      {"[%u]", {-5000000000LL}, "[18446744068709551616]"},
      {"[%hd]", {70000}, "[70000]"},
      {"[%d]", {std::numeric_limits<long long>::min()}, "[-9223372036854775808]"},
      // A character of code 0 shows nothing but its padding.
      {"[%c]", {'\0'}, "[]"},
      {"[%3c]", {'\0'}, "[   ]"},
  });
}

// Without a value even the padding is dropped, so [%5d] gives [] and not five blanks. In the last
// row the star takes the 4 as its width and leaves nothing for %d.
TEST(CheckedFormat, MissingArgumentsShowNothing) {
  run_table({
      {"%d, %d and %d.", {1}, "1,  and ."},
      {"[%5d]", {}, "[]"},
      {"[%s]", {}, "[]"},
      {"[%*d]", {}, "[]"},
      {"[%*d]", {4}, "[]"},
  });
}

// The placeholder is copied as written, with its flags and width. An argument taken by a star
// inside it is given back: in "[%*n]%d" the single 3 is still there for the %d that follows.
TEST(CheckedFormat, UnknownAndUnfinishedPlaceholdersAreShownLiterally) {
  run_table({
      {"[%n]", {1}, "[%n]"},
      {"a%nb%d", {7}, "a%nb7"},  // %n uses no argument
      {"[%5n]", {1}, "[%5n]"},
      {"[%*n]%d", {3}, "[%*n]3"},
      {"[%5q]", {1}, "[%5q]"},
      {"[%p]", {1}, "[%p]"},
      {"[%1$d]", {1}, "[%1$d]"},
      {"100%", {1}, "100%"},
      {"end %-", {1}, "end %-"},
      {"end %5.", {1}, "end %5."},
      {"end %l", {1}, "end %l"},
      {"%", {}, "%"},
  });
}

// Expected sizes are built from kMaxFieldWidth, so they follow a change of that constant as long
// as the whole text still fits the capacity of 4000 passed here.
TEST(CheckedFormat, HugeWidthsAndPrecisionsStayWithinTheCapacity) {
  const std::string spaces(132, ' ');
  EXPECT_EQ(format_message("%10000d", {1}), spaces);
  EXPECT_EQ(format_message("%-10000d|", {1}), "1" + std::string(131, ' '));
  EXPECT_EQ(format_message("%*d", {1000000000, 1}), spaces);
  EXPECT_EQ(format_message("%10000d", {1}, 20), std::string(20, ' '));
  EXPECT_EQ(format_message("%.10000d", {5}), std::string(132, '0'));
  EXPECT_EQ(format_message("%.10000s|", {"abc"}), "abc|");

  std::string fixed = format_message("%.10000f", {1.0});
  EXPECT_EQ(fixed, "1." + std::string(130, '0'));
  std::string huge = format_message("%.10000f", {1e308}, 4000);
  // This has to be fatal: substr(309, 1) below throws std::out_of_range on a string shorter than
  // 309 characters. 1e308 has 309 digits before the point, which puts the point at index 309.
  ASSERT_GT(huge.size(), 309u);
  EXPECT_EQ(huge.substr(0, 3), "100");
  EXPECT_EQ(huge.substr(309, 1), ".");
  EXPECT_EQ(huge.size(), 309u + 1 + screen::kMaxFieldWidth);  // the precision counts as the cap

  // One digit, the point, the capped decimals, the four characters of "e+00" and the bar. Counting
  // the bar shows that the capacity did not cut the text.
  EXPECT_EQ(format_message("%.10000e|", {2.0}, 4000).size(), 1u + 1 + screen::kMaxFieldWidth + 4 + 1);
  EXPECT_EQ(format_message("%.10000g", {1.0 / 3}, 4000).substr(0, 4), "0.33");
}

// The cut can fall inside an argument's text: "ab" and "cd" at capacity 3 leave "abc". Capacity 0
// gives an empty result.
TEST(CheckedFormat, ResultIsCutAtTheCapacity) {
  EXPECT_EQ(format_message("abcdef", {}, 3), "abc");
  EXPECT_EQ(format_message("ab%sef", {"cd"}, 3), "abc");
  EXPECT_EQ(format_message("%d", {123456}, 4), "1234");
  EXPECT_EQ(format_message("%d", {5}, 0), "");
  EXPECT_EQ(format_message(std::string(300, 'x'), {}).size(), 132u);
}

TEST(CheckedFormat, TextsHaveNoTerminatorEffects) {
  // A NUL in the format is an ordinary character, and nothing past the view is read.
  std::string_view with_nul("a\0%d", 4);
  // The expected text is split into two literals because "\07" would be read as one octal escape.
  // The explicit length keeps the NUL from ending the string.
  EXPECT_EQ(format_message(with_nul, {7}), std::string("a\0" "7", 3));
  std::string_view cut = std::string_view("%d%s").substr(0, 2);
  EXPECT_EQ(format_message(cut, {1, "not shown"}), "1");
  // The view ends right after the percent sign although a 'd' follows in memory. Reading one
  // character too far would give "501".
  std::string_view percent_at_end = std::string_view("50%d").substr(0, 3);
  EXPECT_EQ(format_message(percent_at_end, {1}), "50%");

  const std::string text_with_nul("a\0b", 3);
  EXPECT_EQ(format_message("%s|", {text_with_nul}), std::string("a\0b|", 4));
  // A precision counts the NUL like any other character, so two characters are "a" and the NUL.
  EXPECT_EQ(format_message("%.2s|", {text_with_nul}), std::string("a\0|", 3));
}

TEST(CheckedFormat, FourteenArguments) {
  std::vector<MessageArg> args;
  for (int i = 1; i <= 14; ++i) args.emplace_back(i);
  EXPECT_EQ(format_message("%d %d %d %d %d %d %d %d %d %d %d %d %d %d", args),
            "1 2 3 4 5 6 7 8 9 10 11 12 13 14");
  // Again fourteen arguments, now of mixed kinds, so a conversion that took too many or too few
  // would shift every text after it.
  EXPECT_EQ(format_message("%s %d %c %u %x %f %e %g %ld %s %i %o %X %s",
                           {"a", -2, 'c', 4u, 255, 0.5, 1.0, 0.25, 9L, "j", 11, 8, 171, "end"}),
            "a -2 c 4 ff 0.500000 1.000000e+00 0.25 9 j 11 10 AB end");
}

// For arguments of the right kind the formatter shows what C's printf shows.
TEST(CheckedFormat, MatchesPrintfForWellTypedArguments) {
  const std::vector<std::string> real_formats = {"%f",    "%.0f",   "%.3f",  "%e",    "%.0e",  "%.12e",
                                                 "%g",    "%.0g",   "%.1g",  "%.10g", "%#g",   "%#.3g",
                                                 "%+g",   "% e",    "%12.4g", "%-12.2e", "%012.3f", "%G",
                                                 "%#.0f", "%#.0e", "%.17g"};
  const std::vector<double> reals = {0.0,     -0.0,   1.0,      -1.5,   0.5,     2.5,    0.0001,    0.00001234,
                                     123456.0, 999999.5, 1e15,   1e-300, 1.7976931348623157e308,
                                     9.9999995, 0.000099999, 123.456, -987654.321};
  // The longest text is %f of the largest double: 309 digits, the point and 6 decimals, 316
  // characters. That fits this buffer but not the default capacity, which is why the comparison
  // below passes 2000.
  char expected[2048];
  for (const std::string& f : real_formats) {
    for (double v : reals) {
      // glibc drops the zeros of "%#g" when rounding carries into a new exponent (999999.5 gives
      // "1.e+06"); the C standard keeps them, and so do we: checked below.
      if (f == "%#g" && v == 999999.5) continue;
      std::snprintf(expected, sizeof expected, f.c_str(), v);
      EXPECT_EQ(format_message(f, {v}, 2000), expected) << f << " of " << v;
    }
  }
  EXPECT_EQ(format_message("%#g", {999999.5}), "1.00000e+06");
  const std::vector<std::string> int_formats = {"%d", "%5d", "%-5d|", "%05d", "%+d", "% d", "%.3d", "%8.3d",
                                                "%x", "%#x", "%#X",   "%o",   "%#o", "%#5o"};
  // The smallest int is written as a subtraction because 2147483648 by itself does not fit an int.
  const std::vector<int> ints = {0, 1, -1, 7, 42, -42, 255, 4096, 65535, 2147483647, -2147483647 - 1};
  for (const std::string& f : int_formats) {
    for (int v : ints) {
      // printf expects an unsigned int for x, X and o, so a negative int would not be an argument
      // of the right kind.
      if (v < 0 && f.find_first_of("xXo") != std::string::npos) continue;
      std::snprintf(expected, sizeof expected, f.c_str(), v);
      EXPECT_EQ(format_message(f, {v}), expected) << f << " of " << v;
    }
  }
}

}  // namespace
