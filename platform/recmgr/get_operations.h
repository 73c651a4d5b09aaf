// The Get operations of the record manager call, as both engines read them: how each one moves
// along a key, and which of them start from the key value the caller gave.
#pragma once

#include "platform/recmgr/file_store.h"
#include "platform/recmgr/recmgr.h"

namespace recmgr::detail {

inline Seek seek_for(int op) {
  switch (op) {
    case kGetEqual: return Seek::kEqual;
    case kGetNext: return Seek::kAfter;
    case kGetPrevious: return Seek::kBefore;
    case kGetGreater: return Seek::kGreater;
    case kGetGreaterOrEqual: return Seek::kGreaterOrEqual;
    case kGetLess: return Seek::kLess;
    case kGetLessOrEqual: return Seek::kLessOrEqual;
    case kGetFirst: return Seek::kFirst;
    default: return Seek::kLast;
  }
}

inline bool takes_key_value(int op) {
  return op == kGetEqual || op == kGetGreater || op == kGetGreaterOrEqual || op == kGetLess ||
         op == kGetLessOrEqual;
}

}  // namespace recmgr::detail
