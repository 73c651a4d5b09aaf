// MESSAGES.SYS: one record a numbered message.
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word
//        2     4  the number as four digits ("%04d"), the key
//        6     8  unused (zero)
//       14    86  the text, a printf format, NUL-terminated (or cut at 86 characters)
//
// The program reads a message into a buffer of kBufferSize bytes, so a text that is to keep its
// terminator holds at most kMaxText characters; mkinstall refuses a longer one.
#pragma once

#include <cstddef>

#include "platform/bytes/record_bytes.h"

namespace screen {

namespace message_rec {
inline constexpr std::size_t kLengthWord = 0;
inline constexpr bytes::Field number{2, 4};  // "%04d", the key
inline constexpr bytes::Field text{14, 86};
inline constexpr std::size_t kBufferSize = 100;
inline constexpr std::size_t kMaxText = text.width - 1;
static_assert(text.offset + text.width == kBufferSize);
}  // namespace message_rec

}  // namespace screen
