// Keys as the engine stores and compares them.
//
// A key's value is the concatenation of its segments as they stand in the record (the original
// key: what callers pass in and get back). The engine keeps, in each key table, the mapped key
// instead: every byte of a segment with the alternate-collating flag replaced by its entry in the
// file's collating table, and every byte of a descending segment inverted (255 - b). Mapped keys of
// one key are all the same length, so comparing them byte by byte gives exactly the key order, and
// two original keys that collate alike (say "apple" and "APPLE" under a table that folds case) have
// the same mapped key: for a unique key they are duplicates.
//
// A null key (flag 0x08) leaves out of its index every record whose key segments each consist
// entirely of their segment's null value.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/file_definition.h"

namespace recmgr::detail {

// A key value of at most kMaxTotalKeyLength bytes, held without allocation.
// Only the first size bytes mean anything: a copy takes those alone (keys are copied on every step
// of a walk, and most are far shorter than the greatest length).
struct KeyBytes {
  std::array<std::uint8_t, kMaxTotalKeyLength> bytes{};
  std::uint16_t size = 0;

  KeyBytes() = default;
  KeyBytes(const KeyBytes&) = default;
  KeyBytes& operator=(const KeyBytes& o) {
    size = o.size;
    std::copy_n(o.bytes.begin(), std::min<std::size_t>(o.size, bytes.size()), bytes.begin());
    return *this;
  }

  bytes::ConstBytes view() const { return {bytes.data(), size}; }
  bool operator==(const KeyBytes& o) const {
    return size == o.size && std::equal(bytes.begin(), bytes.begin() + size, o.bytes.begin());
  }
};

struct SegmentLayout {
  std::size_t offset = 0;  // in the record, from 0
  std::size_t length = 0;
  bool mapped = false;     // through the collating table
  bool descending = false;
  std::uint8_t null_value = 0;
};

// One key of a file, ready for use.
struct KeyLayout {
  std::vector<SegmentLayout> segments;
  std::size_t length = 0;
  bool duplicates = false;
  bool modifiable = false;
  bool null_key = false;
};

// The layouts of every key of spec.
std::vector<KeyLayout> key_layouts(const FileSpec& spec);

// The original key of a record (which must hold every segment: the engine checks record lengths
// against the specification before it gets here).
void extract_key(const KeyLayout& key, bytes::ConstBytes record, KeyBytes& out);

// The mapped form of an original key of key.length bytes; collate is the file's 256-byte table
// (unused when no segment is mapped).
void map_key(const KeyLayout& key, const std::array<std::uint8_t, 256>* collate,
             bytes::ConstBytes original, KeyBytes& out);

// True when mapped is the mapped key of record on key and the record is not left out of the key
// as a null key: what a key entry must be of the record it leads to. Compares in place, without
// extracting or mapping the key first (it runs on every record a keyed read returns).
bool record_has_key(const KeyLayout& key, const std::array<std::uint8_t, 256>* collate, bytes::ConstBytes record,
                    const KeyBytes& mapped);

// True when key is a null key and original is its null value in every segment.
bool key_is_null(const KeyLayout& key, bytes::ConstBytes original);

}  // namespace recmgr::detail
