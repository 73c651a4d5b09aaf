/*
 * Checks the conversions between CP437 bytes, code points and UTF-8 text, then the UTF-8 decoder
 * and encoder on their own. Bytes to Unicode must be one to one, so that a round trip loses
 * nothing. The other way is looser: some look-alikes share a byte, and a character without one is
 * dropped. The encoder's output is fed back to the decoder, so the two are held to the same
 * lengths.
 */
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/terminal/utf8.h"

namespace terminal {
namespace {

TEST(Cp437, EveryByteRoundTrips) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = cp437_to_unicode(static_cast<unsigned char>(b));
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " shares its code point";
    EXPECT_EQ(unicode_to_cp437(cp), static_cast<unsigned char>(b)) << b;
    // Built by length, so that byte 0 gives a string of one character and not an empty one.
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(one)), one) << b;
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(all)), all);
}

TEST(Cp437, Glyphs) {
  const std::pair<unsigned char, char32_t> glyphs[] = {
      {1, 0x263A},    {16, 0x25BA},   {17, 0x25C4},   {0x7F, 0x2302}, {0x80, 0x00C7},
      {0x82, 0x00E9}, {0x9E, 0x20A7}, {0xB3, 0x2502}, {0xBA, 0x2551}, {0xC4, 0x2500},
      {0xC9, 0x2554}, {0xCD, 0x2550}, {0xDA, 0x250C}, {0xD9, 0x2518}, {0xDB, 0x2588},
      {0xDC, 0x2584}, {0xDD, 0x258C}, {0xDE, 0x2590}, {0xDF, 0x2580}, {0xE1, 0x00DF},
      {0xE6, 0x00B5}, {0xFE, 0x25A0}, {0xFF, 0x00A0}, {'A', 'A'},     {0, 0},
  };
  for (const auto& [byte, cp] : glyphs) EXPECT_EQ(cp437_to_unicode(byte), cp) << int(byte);
  EXPECT_EQ(cp437_to_utf8("\x10 \xC4"), "\u25BA \u2500");
}

TEST(Cp437, FromUnicode) {
  // These three go one way only: U+03B2 gives 0xE1, but 0xE1 decodes to U+00DF.
  EXPECT_EQ(unicode_to_cp437(0x03B2), 0xE1);  // beta on the sharp s
  EXPECT_EQ(unicode_to_cp437(0x03BC), 0xE6);  // mu on micro
  EXPECT_EQ(unicode_to_cp437(0x2126), 0xEA);  // ohm on omega
  EXPECT_EQ(unicode_to_cp437(0x20AC), std::nullopt);  // euro sign
  // The low 16 bits are U+00E8, which CP437 has, so a lookup that cut the code point short would
  // find a byte here.
  EXPECT_EQ(unicode_to_cp437(0x00E8 + 0x10000), std::nullopt);
  // Unmappable characters and invalid bytes are dropped, the rest kept.
  EXPECT_EQ(utf8_to_cp437("caf\xc3\xa9 \xe2\x82\xac" "5 \xff\xfe ok \xc3"), "caf\x82 5  ok ");
}

TEST(Utf8, Decoding) {
  struct Case {
    std::string bytes;
    Utf8Status status;
    char32_t cp;
    // Bytes used up: all those present when the sequence is incomplete, but one when it is
    // invalid, so the A after a lone 0xC3 can still be decoded.
    std::size_t length;
  };
  const Case cases[] = {
      {"A", Utf8Status::kOk, 'A', 1},
      {"\xc3\xa9", Utf8Status::kOk, 0xE9, 2},
      {"\xe2\x94\x80", Utf8Status::kOk, 0x2500, 3},
      {"\xf0\x9f\x98\x80", Utf8Status::kOk, 0x1F600, 4},
      {"\xe2\x94", Utf8Status::kIncomplete, 0, 2},
      {"\xf0", Utf8Status::kIncomplete, 0, 1},
      {"\xc0\x80", Utf8Status::kInvalid, 0, 1},          // overlong NUL
      {"\xe0\x80\x80", Utf8Status::kInvalid, 0, 1},      // overlong, seen at the second byte
      {"\xed\xa0\x80", Utf8Status::kInvalid, 0, 1},      // surrogate
      {"\xf4\x90\x80\x80", Utf8Status::kInvalid, 0, 1},  // above U+10FFFF
      {"\x80", Utf8Status::kInvalid, 0, 1},              // stray continuation
      {"\xc3" "A", Utf8Status::kInvalid, 0, 1},          // continuation missing
  };
  for (const Case& c : cases) {
    const Utf8Char d = decode_utf8(c.bytes);
    EXPECT_EQ(d.status, c.status) << c.bytes.size();
    EXPECT_EQ(d.length, c.length);
    if (c.status == Utf8Status::kOk) {
      EXPECT_EQ(d.cp, c.cp);
    }
  }
  // Both sides of the length steps: U+07FF is the last of two bytes, U+0800 the first of three,
  // U+10000 the first of four.
  for (char32_t cp : {char32_t{0x41}, char32_t{0x7FF}, char32_t{0x800}, char32_t{0xFFFD},
                      char32_t{0x10000}, char32_t{0x10FFFF}}) {
    std::string s;
    append_utf8(s, cp);
    const Utf8Char d = decode_utf8(s);
    EXPECT_EQ(d.status, Utf8Status::kOk);
    EXPECT_EQ(d.cp, cp);
    EXPECT_EQ(d.length, s.size());
  }
  std::string bad;
  append_utf8(bad, 0xD800);
  EXPECT_EQ(bad, "\xef\xbf\xbd");  // not a scalar value: U+FFFD
}

}  // namespace
}  // namespace terminal
