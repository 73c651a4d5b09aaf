// The selection record: up to 26 lettered criteria and the expression that joins them.
//
// A selection record lives in the task-definition file (P7.DAT, CP7.DAT) beside the task it
// belongs to, keyed by the task's 10-character name followed by "01". It is 908 bytes:
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word (908)
//        2    12  key: task name (10) and "01"
//       14   134  the expression: two lines of 67 characters
//      148   728  26 criteria "A" to "Z", 28 bytes each (below)
//      876    26  source of each criterion: '1' contact, '2' company, '4' activity, '0' none
//      902     6  spare, zero
//
// A criterion (28 bytes, offsets from its first byte):
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  field number, 16 bits signed; 0 = the criterion is not defined
//        2     2  test, two letters ("PM", "EQ", ...)
//        4    24  value: text blank-padded; a double in the first 8 bytes for numbers (and for
//                 integer and tiny-integer fields); 8 characters for dates; 4 for times
//
// A new selection record has a blank expression and zeroed criteria and sources.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace reports {

namespace selection_rec {
inline constexpr std::size_t kLength = 908;
inline constexpr std::size_t kLengthWord = 0;
inline constexpr bytes::Field key{2, 12};
inline constexpr bytes::Field task_name{2, 10};
inline constexpr bytes::Field key_suffix{12, 2};
inline constexpr std::string_view kKeySuffix = "01";
inline constexpr bytes::Field expression{14, 134};
inline constexpr std::size_t kExpressionLine = 67;
inline constexpr std::size_t kFirstCriterion = 148;
inline constexpr std::size_t kCriterionSize = 28;
inline constexpr int kCriteria = 26;
inline constexpr std::size_t kSources = 876;
inline constexpr bytes::Field spare{902, 6};

constexpr std::size_t criterion_offset(int index) {
  return kFirstCriterion + kCriterionSize * static_cast<std::size_t>(index);
}
constexpr std::size_t source_offset(int index) { return kSources + static_cast<std::size_t>(index); }
}  // namespace selection_rec

// Offsets inside one criterion.
namespace criterion_rec {
inline constexpr std::size_t kFieldNumber = 0;  // 16 bits signed
inline constexpr bytes::Field test{2, 2};
inline constexpr bytes::Field value{4, 24};
inline constexpr std::size_t kValueWidth = 24;
inline constexpr std::size_t kNumberValue = 4;  // the double of a numeric criterion
}  // namespace criterion_rec

// The source letters of a criterion.
inline constexpr char kSourceNone = '0';
inline constexpr char kSourceContact = '1';
inline constexpr char kSourceCompany = '2';
inline constexpr char kSourceActivity = '4';

}  // namespace reports
