// The activity record of P4.DAT: one dealing with a contact and up to 60 lines of comment.
//
// A record is at most 4,807 bytes: the fixed part below, then the comment packed as 60 lines, each
// its text without trailing blanks followed by a NUL (an empty line is a single NUL). Texts of the
// fixed part are blank-padded, dates "YYYYMMDD". Offsets count from the length word.
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word: 67 + packed comment, rounded up to 64, within the file's
//                 least and greatest length
//        2    10  contact record number       } key 0 (19 bytes): the contact's activities in
//       12     8  activity date YYYYMMDD      } date order, the sequence telling apart those
//       20     1  sequence byte               } of one day (0 for the first)
//       21     3  activity code (code table "0")
//       24     8  follow-up date
//       32     3  follow-up code (code table "1")
//       35     8  amount: little-endian IEEE 754 double
//       43     3  account rep 1 (code table "2")
//       46     8  completed-on date
//       54     3  completed by: account rep 2 (code table "2")
//       57    10  company record number of the contact: key 1
//       67   ...  comment: 60 NUL-terminated lines
//
// In memory the comment is 60 lines of 78 characters, blank-filled.
#pragma once

#include <cstddef>

#include "platform/bytes/record_bytes.h"

namespace records::activity_rec {

using bytes::Field;

inline constexpr std::size_t kMaxLength = 4807;
inline constexpr std::size_t kFixedLength = 67;
inline constexpr std::size_t kLengthStep = 64;

inline constexpr Field contact{2, 10};
inline constexpr Field date{12, 8};
inline constexpr std::size_t kSequence = 20;
inline constexpr Field sequence{20, 1};
inline constexpr Field key{2, 19};
inline constexpr Field code{21, 3};
inline constexpr Field follow_up_date{24, 8};
inline constexpr Field follow_up_code{32, 3};
inline constexpr std::size_t kAmount = 35;
inline constexpr Field amount{35, 8};
inline constexpr Field rep{43, 3};
inline constexpr Field completed_on{46, 8};
inline constexpr Field completed_by{54, 3};
inline constexpr Field company{57, 10};
inline constexpr std::size_t kComment = 67;

// What a save cleans of control characters, and what decides whether there is anything to save
// (with the first comment line): code, follow-up date and follow-up code.
inline constexpr Field cleaned_block{21, 14};
// Follow-up date and code together: the 11 bytes the contact's next follow-up takes.
inline constexpr Field follow_up{24, 11};

inline constexpr std::size_t kCommentLines = 60;
inline constexpr std::size_t kCommentWidth = 78;

// Special activity codes.
inline constexpr const char* kPrivateCode = "PRI";
inline constexpr const char* kLetterSentCode = "LTS";
inline constexpr const char* kAutoLetterCode = "ALS";
inline constexpr const char* kFaxSentCode = "FXS";

}  // namespace records::activity_rec
