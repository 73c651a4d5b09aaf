// LOG.KW3, the logon log: one record a user with the last logon, logoff or menu function.
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word (128)
//        2     4  key: rep code (3) and a blank
//        7    30  user name
//       38    14  date text
//       53    10  time text
//       64    30  status: "Logon", "Logoff" or the menu function
//       95    10  database name
//      105     1  NUL, the end of the text
//      106    22  zero
//
// The text between the fields is blanks, as "%3.3s  %30.30s %14.14s %10.10s %-30.30s %10.10s" lays
// it out.
#pragma once

#include <cstddef>

#include "platform/bytes/record_bytes.h"

namespace core {

namespace log_rec {
inline constexpr std::size_t kLength = 128;
inline constexpr bytes::Field key{2, 4};
inline constexpr bytes::Field rep_code{2, 3};
inline constexpr bytes::Field user_name{7, 30};
inline constexpr bytes::Field date{38, 14};
inline constexpr bytes::Field time{53, 10};
inline constexpr bytes::Field status{64, 30};
inline constexpr bytes::Field database_name{95, 10};
inline constexpr std::size_t kTerminator = 105;
inline constexpr bytes::Field text{2, kTerminator - 2};  // all of the text, blank before it is filled
// What the user status list shows: rep code, blanks and name; date and time.
inline constexpr bytes::Field who{2, 36};
inline constexpr bytes::Field when{38, 25};
}  // namespace log_rec

}  // namespace core
