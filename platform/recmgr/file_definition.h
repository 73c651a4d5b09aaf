// The file specification: what Create takes and Stat returns.
//
// A record file is described by a small byte form: a 16-byte header (record length, page size,
// number of keys, record count, file flags), then one 16-byte segment specification per key segment
// (the segments of key 0 first, then key 1, ...), then, when any segment asks for it, the 265-byte
// alternate collating sequence. The same form is kept in every record file, so that a file always
// carries its own specification and collating table.
//
// decode_file_spec parses and validates a form and answers the status that Create answers for a bad
// one; encode_file_spec writes the form back, with the figures that Stat fills in (record count and
// distinct key values). All words are little-endian; every field is named once below.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/bytes/record_bytes.h"

namespace recmgr {

namespace spec_rec {
inline constexpr bytes::Field record_length{0, 2};  // fixed length; the fixed part if variable
inline constexpr bytes::Field page_size{2, 2};
inline constexpr bytes::Field key_count{4, 2};
inline constexpr bytes::Field record_count{6, 4};
inline constexpr bytes::Field file_flags{10, 2};
inline constexpr bytes::Field reserved{12, 2};
inline constexpr bytes::Field preallocation{14, 2};
inline constexpr std::size_t kSize = 16;
}  // namespace spec_rec

namespace segment_rec {
inline constexpr bytes::Field position{0, 2};  // counted from 1
inline constexpr bytes::Field length{2, 2};
inline constexpr bytes::Field flags{4, 2};
inline constexpr bytes::Field distinct_values{6, 4};
inline constexpr bytes::Field extended_type{10, 1};
inline constexpr bytes::Field null_value{11, 1};
inline constexpr bytes::Field reserved{12, 4};
inline constexpr std::size_t kSize = 16;
}  // namespace segment_rec

namespace alt_rec {
inline constexpr bytes::Field signature{0, 1};
inline constexpr bytes::Field name{1, 8};
inline constexpr bytes::Field map{9, 256};
inline constexpr std::size_t kSize = 265;
inline constexpr std::uint8_t kSignature = 0xAC;
}  // namespace alt_rec

// File flags.
inline constexpr std::uint16_t kVariableLengthFile = 0x01;

// Key flags, carried by every segment of a key.
inline constexpr std::uint16_t kKeyDuplicates = 0x01;
inline constexpr std::uint16_t kKeyModifiable = 0x02;
inline constexpr std::uint16_t kKeyBinary = 0x04;
inline constexpr std::uint16_t kKeyNull = 0x08;
inline constexpr std::uint16_t kKeySegmented = 0x10;  // another segment of the same key follows
inline constexpr std::uint16_t kKeyAltCollating = 0x20;
inline constexpr std::uint16_t kKeyDescending = 0x40;

inline constexpr std::size_t kMaxKeys = 24;
inline constexpr std::size_t kMaxTotalKeyLength = 255;
inline constexpr std::uint16_t kMinPageSize = 512;
inline constexpr std::uint16_t kMaxPageSize = 4096;
inline constexpr std::uint16_t kMinRecordLength = 4;

struct KeySegment {
  std::uint16_t position = 0;  // counted from 1
  std::uint16_t length = 0;
  std::uint16_t flags = 0;
  std::uint8_t extended_type = 0;
  std::uint8_t null_value = 0;
};

struct KeyDef {
  std::vector<KeySegment> segments;
  std::uint32_t distinct_values = 0;  // filled for Stat

  std::uint16_t flags() const { return segments.empty() ? 0 : segments.front().flags; }
  bool duplicates() const { return (flags() & kKeyDuplicates) != 0; }
  bool modifiable() const { return (flags() & kKeyModifiable) != 0; }
  bool null_key() const { return (flags() & kKeyNull) != 0; }
  std::size_t total_length() const;
};

struct AltSequence {
  std::array<std::uint8_t, 8> name{};
  std::array<std::uint8_t, 256> map{};
};

struct FileSpec {
  std::uint16_t record_length = 0;
  std::uint16_t page_size = 0;
  std::uint16_t file_flags = 0;
  std::uint32_t record_count = 0;  // filled for Stat
  std::vector<KeyDef> keys;
  std::optional<AltSequence> alt;  // present when some segment has kKeyAltCollating

  bool variable_length() const { return (file_flags & kVariableLengthFile) != 0; }
};

// Parses and validates a specification form. Answers kOk, or the status Create answers:
// kDataBufferTooShort (form cut short), kNumberOfKeys, kPageSizeError, kInvalidRecordLength,
// kInvalidKeyPosition, kInvalidKeyLength (segment outside the record, key over 255 bytes, or a page
// that cannot hold 8 of the longest key), kInvalidAlternateSequence.
std::int16_t decode_file_spec(bytes::ConstBytes form, FileSpec& out);

// The form of spec, with its record count and distinct key values, and the collating sequence when
// it has one. The duplicates and modifiable flags of a key are written on every one of its segments
// and the segmented flag on every segment but a key's last.
std::vector<std::uint8_t> encode_file_spec(const FileSpec& spec);

}  // namespace recmgr
