// The file specification form that the record manager's Create takes and its Stat returns.
//
// A one-key file is described by 16 bytes of file part, one 16-byte key segment, and, when the key
// uses the alternate collating sequence, the 265-byte sequence read whole from UPPER.ALT (first byte
// 0xAC, an 8-byte name, then the 256-byte map). Words are little-endian. Stat answers the same form
// with the record count filled in, so the same fields serve both directions.
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length (fixed, or the least + 4 when variable)
//        2     2  page size
//        4     2  number of keys
//        6     4  record count (zero on Create; filled by Stat)
//       10     2  file flags
//       12     4  unused
//       16     2  key 0's position, counted from 1
//       18     2  key 0's length
//       20     2  key flags
//       22    10  unused
//       32   265  the alternate collating sequence, when the key flags ask for it
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes/record_bytes.h"

namespace store::file_spec {

// File part.
inline constexpr bytes::Field record_length{0, 2};  // fixed length, or minimum + 4 when variable
inline constexpr bytes::Field page_size{2, 2};
inline constexpr bytes::Field key_count{4, 2};
inline constexpr bytes::Field record_count{6, 4};   // zero on Create; filled by Stat
inline constexpr bytes::Field file_flags{10, 2};
// The key segment of key 0.
inline constexpr bytes::Field key_position{16, 2};  // counted from 1
inline constexpr bytes::Field key_length{18, 2};
inline constexpr bytes::Field key_flags{20, 2};
// Follows the segment when the key flags ask for it.
inline constexpr bytes::Field collating_sequence{32, 265};

inline constexpr std::size_t kLengthWithoutSequence = 32;
inline constexpr std::size_t kLengthWithSequence = 297;
inline constexpr std::size_t kStatBufferSize = 1024;

// Variable-length records with a 10 % free-space threshold.
inline constexpr std::uint16_t kVariableLengthFlags = 0x41;
inline constexpr std::uint16_t kAlternateCollatingFlag = 0x20;

}  // namespace store::file_spec
