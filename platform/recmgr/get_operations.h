// The Get operations of the record manager call, as both engines read them: how each one moves
// along a key, and which of them start from the key value the caller gave.
#pragma once

#include <algorithm>
#include <cstdint>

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

// The place of Get Position's long answer (recmgr.h) after the 4-byte position: the entry's place
// among its value's duplicates, low half first. Answers the length of the whole answer.
inline std::uint16_t put_place(bytes::Bytes data, std::int64_t seq) {
  const auto place = static_cast<std::uint64_t>(seq);
  bytes::put_u32(data, 4, static_cast<std::uint32_t>(place));
  bytes::put_u32(data, 8, static_cast<std::uint32_t>(place >> 32));
  return kPositionWithPlaceSize;
}

// Makes the entry the handle's current record and its place on the key path of key_number (on_key:
// the record has an entry in that key). Both engines' handles have the fields it sets.
template <class AnyHandle>
void stand_on(AnyHandle& h, int key_number, bool on_key, const KeyEntry& e) {
  h.key = key_number;
  h.on_key = on_key;
  h.at = e;
  h.has_current = true;
  h.current = e.pos;
}

// Hands what a Get found to the caller and makes it the handle's current record: the record's
// original key (by layout) into key, what fits of the row into data (kDataBufferTooShort when not
// all of it does; nothing for a key-only Get), and the entry as the place on the key path. orig is
// scratch. Both engines' handles have the fields it sets.
template <class AnyHandle>
std::int16_t deliver_found(AnyHandle& h, const KeyLayout& layout, bytes::ConstBytes row, int key_number,
                           const KeyEntry& e, bool on_key, bool key_only, bytes::Bytes data, std::uint16_t& data_len,
                           bytes::Bytes key, KeyBytes& orig) {
  extract_key(layout, row, orig);
  std::copy_n(orig.bytes.begin(), orig.size, key.begin());
  stand_on(h, key_number, on_key, e);
  if (key_only) {
    data_len = 0;
    return kOk;
  }
  const std::size_t n = std::min<std::size_t>(row.size(), data_len);
  std::copy_n(row.begin(), n, data.begin());
  data_len = static_cast<std::uint16_t>(n);
  return n < row.size() ? kDataBufferTooShort : kOk;
}

}  // namespace recmgr::detail
