// Records are byte buffers with named fields.
//
// Every record layout of the system is a contract shared with stored files and other programs, so a
// record is kept as bytes and each field is named once, next to its record, as a Field (offset and
// width). Text fields are blank-padded and never terminated; they are trimmed of trailing blanks when
// copied out. Words and doubles are little-endian. Nothing here casts a buffer to a struct.
//
// Every accessor checks its bounds: reading outside the buffer yields an empty text or zero and
// writing outside it does nothing, so a damaged record can never make the program touch memory that
// is not its own.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace bytes {

struct Field {
  std::size_t offset;
  std::size_t width;
};

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

inline bool fits(ConstBytes rec, std::size_t offset, std::size_t width) {
  return offset <= rec.size() && width <= rec.size() - offset;
}

// The part of the field that lies inside the record (none of it when the record ends before it):
// for reading records that stop short of the buffer size they are read into.
inline Field clipped(ConstBytes rec, Field f) {
  if (f.offset >= rec.size()) return {f.offset, 0};
  return {f.offset, std::min(f.width, rec.size() - f.offset)};
}

// The field's bytes as they stand, trailing blanks included.
inline std::string_view raw_text(ConstBytes rec, Field f) {
  if (!fits(rec, f.offset, f.width)) return {};
  return {reinterpret_cast<const char*>(rec.data() + f.offset), f.width};
}

// The field's text without trailing blanks (and without anything after a NUL, for fields that a
// program terminated).
inline std::string_view text(ConstBytes rec, Field f) {
  std::string_view s = raw_text(rec, f);
  if (auto nul = s.find('\0'); nul != std::string_view::npos) s = s.substr(0, nul);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Writes value blank-padded to the field's width, cut when longer.
inline void set_text(Bytes rec, Field f, std::string_view value) {
  if (!fits(rec, f.offset, f.width)) return;
  std::size_t n = std::min(value.size(), f.width);
  if (n > 0) std::memcpy(rec.data() + f.offset, value.data(), n);  // an empty view may have no data
  std::memset(rec.data() + f.offset + n, ' ', f.width - n);
}

// Text copied out of a NUL-terminated field of at most f.width bytes.
inline std::string_view c_text(ConstBytes rec, Field f) {
  std::string_view s = raw_text(rec, f);
  if (auto nul = s.find('\0'); nul != std::string_view::npos) s = s.substr(0, nul);
  return s;
}

inline std::uint16_t get_u16(ConstBytes rec, std::size_t offset) {
  if (!fits(rec, offset, 2)) return 0;
  return static_cast<std::uint16_t>(rec[offset] | (rec[offset + 1] << 8));
}
inline std::int16_t get_i16(ConstBytes rec, std::size_t offset) {
  return static_cast<std::int16_t>(get_u16(rec, offset));
}
inline void put_u16(Bytes rec, std::size_t offset, std::uint16_t v) {
  if (!fits(rec, offset, 2)) return;
  rec[offset] = static_cast<std::uint8_t>(v & 0xFF);
  rec[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put_i16(Bytes rec, std::size_t offset, std::int16_t v) {
  put_u16(rec, offset, static_cast<std::uint16_t>(v));
}

inline std::uint32_t get_u32(ConstBytes rec, std::size_t offset) {
  if (!fits(rec, offset, 4)) return 0;
  return static_cast<std::uint32_t>(rec[offset]) | (static_cast<std::uint32_t>(rec[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(rec[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(rec[offset + 3]) << 24);
}
inline std::int32_t get_i32(ConstBytes rec, std::size_t offset) {
  return static_cast<std::int32_t>(get_u32(rec, offset));
}
inline void put_u32(Bytes rec, std::size_t offset, std::uint32_t v) {
  if (!fits(rec, offset, 4)) return;
  for (int i = 0; i < 4; ++i) rec[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void put_i32(Bytes rec, std::size_t offset, std::int32_t v) {
  put_u32(rec, offset, static_cast<std::uint32_t>(v));
}

inline double get_f64(ConstBytes rec, std::size_t offset) {
  if (!fits(rec, offset, 8)) return 0.0;
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(rec[offset + i]) << (8 * i);
  return std::bit_cast<double>(u);
}
inline void put_f64(Bytes rec, std::size_t offset, double v) {
  if (!fits(rec, offset, 8)) return;
  auto u = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) rec[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// The record length word that begins every record of an ordinary data file.
inline constexpr std::size_t kLengthWord = 0;
// Where the key of an ordinary record begins: right after the length word.
inline constexpr std::size_t kKeyOffset = 2;
inline std::uint16_t record_length_word(ConstBytes rec) { return get_u16(rec, kLengthWord); }
inline void set_record_length_word(Bytes rec, std::uint16_t length) { put_u16(rec, kLengthWord, length); }

}  // namespace bytes
