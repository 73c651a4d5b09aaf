// The file parameter record: one per data file in the BTPARMS.SYS of the file's directory.
//
// It tells the record file layer a file's least and greatest record length and, in network mode,
// how many users have the file open (raised by an open in normal mode, lowered by its close, never
// below 0). The key is the file name without directory in the form "%12.12s". The record is always
// 64 bytes, written with data length 64.
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word (64)
//        2    12  file name, the key
//       14     2  key length
//       16     2  least record length
//       18     2  greatest record length
//       20     2  users who have the file open (network mode)
//       22    42  zero
#pragma once

#include <cstddef>

#include "platform/bytes/record_bytes.h"

namespace store::file_parameter_rec {

inline constexpr bytes::Field length_word{0, 2};  // 64
inline constexpr bytes::Field name{2, 12};        // the key
inline constexpr bytes::Field key_length{14, 2};
inline constexpr bytes::Field minimum_length{16, 2};
inline constexpr bytes::Field maximum_length{18, 2};
inline constexpr bytes::Field user_count{20, 2};

inline constexpr std::size_t kSize = 64;

}  // namespace store::file_parameter_rec
