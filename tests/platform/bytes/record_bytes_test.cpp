/*
 * Checks reads and writes of typed values at byte offsets inside small records: padded text,
 * little-endian integers, doubles and a leading length word. Tests write through the helpers into
 * a local array, then look at the raw bytes or read the value back, so the layout is checked as
 * well as the round trip. A field or word that does not fit must read as empty or zero and leave
 * the record as it was.
 */
#include "platform/bytes/record_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

TEST(RecordBytes, TextIsBlankPaddedAndTrimmed) {
  std::array<std::uint8_t, 16> rec{};
  // The fill is neither a blank nor a NUL, so padding and stray writes both show. The field covers
  // bytes 2 to 11.
  rec.fill('#');
  constexpr bytes::Field name{2, 10};
  bytes::set_text(rec, name, "Acme");
  EXPECT_EQ(bytes::raw_text(rec, name), "Acme      ");
  EXPECT_EQ(bytes::text(rec, name), "Acme");
  EXPECT_EQ(rec[1], '#');   // neighbours untouched
  EXPECT_EQ(rec[12], '#');
  bytes::set_text(rec, name, "A name far longer than ten");
  EXPECT_EQ(bytes::raw_text(rec, name), "A name far");
}

TEST(RecordBytes, WordsAreLittleEndian) {
  std::array<std::uint8_t, 16> rec{};
  bytes::put_u16(rec, 0, 0x1234);
  EXPECT_EQ(rec[0], 0x34);
  EXPECT_EQ(rec[1], 0x12);
  bytes::put_i16(rec, 2, -2);
  EXPECT_EQ(bytes::get_i16(rec, 2), -2);
  bytes::put_u32(rec, 4, 0xA1B2C3D4u);
  EXPECT_EQ(rec[4], 0xD4);
  EXPECT_EQ(bytes::get_u32(rec, 4), 0xA1B2C3D4u);
  // 1234567.5 is exact in binary, so plain equality is fair; the value fills bytes 8 to 15, right
  // up to the end.
  bytes::put_f64(rec, 8, 1234567.5);
  EXPECT_EQ(bytes::get_f64(rec, 8), 1234567.5);
}

TEST(RecordBytes, OutOfBoundsAccessIsHarmless) {
  std::array<std::uint8_t, 4> rec{1, 2, 3, 4};
  EXPECT_EQ(bytes::text(rec, {2, 10}), "");
  EXPECT_EQ(bytes::get_u32(rec, 1), 0u);
  EXPECT_EQ(bytes::get_f64(rec, 0), 0.0);
  // The first byte would still fit at offset 3, but a write is all or nothing.
  bytes::set_text(rec, {3, 2}, "xy");
  bytes::put_u16(rec, 3, 0xFFFF);
  EXPECT_EQ(rec, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

TEST(RecordBytes, TextStopsAtNul) {
  std::array<std::uint8_t, 8> rec{'a', 'b', 0, 'c', ' ', ' ', ' ', ' '};
  EXPECT_EQ(bytes::text(rec, {0, 8}), "ab");
  EXPECT_EQ(bytes::c_text(rec, {0, 8}), "ab");
}

// A record shorter than its buffer: a field that runs past its end reads as far as the record
// goes, one that begins past it reads as nothing.
TEST(RecordBytes, ClippedFieldReadsAsFarAsTheRecordGoes) {
  std::array<std::uint8_t, 6> rec{6, 0, 'H', 'i', '!', 0};
  EXPECT_EQ(bytes::c_text(rec, {2, 86}), "") << "unclipped, the field does not fit";
  // Clipping cuts the width from 86 to 6 - 2 = 4, then the NUL ends the text after three
  // characters.
  EXPECT_EQ(bytes::c_text(rec, bytes::clipped(rec, {2, 86})), "Hi!");
  EXPECT_EQ(bytes::clipped(rec, {2, 3}).width, 3u);
  EXPECT_EQ(bytes::clipped(rec, {6, 4}).width, 0u);
  EXPECT_EQ(bytes::clipped(rec, {9, 4}).width, 0u);
}

TEST(RecordBytes, LengthWordIsWrittenWhereItIsRead) {
  std::array<std::uint8_t, 4> rec{0xAA, 0xBB, 'k', 'y'};
  bytes::set_record_length_word(rec, 0x0102);
  EXPECT_EQ(rec, (std::array<std::uint8_t, 4>{0x02, 0x01, 'k', 'y'}));
  EXPECT_EQ(bytes::record_length_word(rec), 0x0102);
  std::array<std::uint8_t, 1> short_rec{7};
  bytes::set_record_length_word(short_rec, 9);
  EXPECT_EQ(short_rec[0], 7) << "no room for the word: nothing written";
}

}  // namespace
