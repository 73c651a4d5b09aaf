// Original and mapped key values (see key_codec.h).
#include "platform/recmgr/key_codec.h"

#include <algorithm>
#include <cstring>

namespace recmgr::detail {

// Turns records into key values and compares the two. key_layouts prepares the keys of a file,
// with offsets counted from 0 and the segment lengths summed; the other functions walk those
// segments in the same order, so byte n of a key means the same in all of them. extract_key gives
// the original key, map_key the form that is ordered and compared, and record_has_key tests a
// mapped key straight against a record.
std::vector<KeyLayout> key_layouts(const FileSpec& spec) {
  std::vector<KeyLayout> out;
  out.reserve(spec.keys.size());
  for (const KeyDef& def : spec.keys) {
    KeyLayout key;
    key.duplicates = def.duplicates();
    key.modifiable = def.modifiable();
    key.null_key = def.null_key();
    for (const KeySegment& s : def.segments) {
      SegmentLayout seg;
      seg.offset = s.position - 1u;
      seg.length = s.length;
      seg.mapped = (s.flags & kKeyAltCollating) != 0 && spec.alt.has_value();
      seg.descending = (s.flags & kKeyDescending) != 0;
      seg.null_value = s.null_value;
      key.segments.push_back(seg);
      key.length += s.length;
    }
    out.push_back(std::move(key));
  }
  return out;
}

void extract_key(const KeyLayout& key, bytes::ConstBytes record, KeyBytes& out) {
  std::size_t at = 0;
  for (const SegmentLayout& seg : key.segments) {
    // Defensive: a segment the record does not hold reads as zeros rather than outside the buffer.
    std::size_t have = seg.offset < record.size() ? std::min(seg.length, record.size() - seg.offset) : 0;
    if (have > 0) std::memcpy(out.bytes.data() + at, record.data() + seg.offset, have);
    std::memset(out.bytes.data() + at + have, 0, seg.length - have);
    at += seg.length;
  }
  out.size = static_cast<std::uint16_t>(at);
}

void map_key(const KeyLayout& key, const std::array<std::uint8_t, 256>* collate,
             bytes::ConstBytes original, KeyBytes& out) {
  std::size_t at = 0;
  for (const SegmentLayout& seg : key.segments) {
    for (std::size_t i = 0; i < seg.length; ++i, ++at) {
      std::uint8_t b = at < original.size() ? original[at] : 0;
      if (seg.mapped && collate != nullptr) b = (*collate)[b];
      // The inversion comes after the table: a descending byte 0x41 that the table turns into 0x61
      // is stored as 255 - 97 = 158.
      if (seg.descending) b = static_cast<std::uint8_t>(255 - b);
      out.bytes[at] = b;
    }
  }
  out.size = static_cast<std::uint16_t>(at);
}

bool record_has_key(const KeyLayout& key, const std::array<std::uint8_t, 256>* collate, bytes::ConstBytes record,
                    const KeyBytes& mapped) {
  if (mapped.size != key.length) return false;
  std::size_t at = 0;
  // Starts true only for a key that can be null, and stays true while each byte equals its
  // segment's null value. That test reads the record's own bytes, not the mapped ones.
  bool null = key.null_key;
  for (const SegmentLayout& seg : key.segments) {
    // The offset is tested first so that the subtraction cannot wrap: offset 10, length 4 and a
    // record of 12 bytes give 4 > 2, hence false.
    if (seg.offset > record.size() || seg.length > record.size() - seg.offset) return false;
    const std::uint8_t* r = record.data() + seg.offset;
    const std::uint8_t* m = mapped.bytes.data() + at;
    const bool through_table = seg.mapped && collate != nullptr;
    if (!through_table && !seg.descending) {
      if (std::memcmp(r, m, seg.length) != 0) return false;
    } else {
      for (std::size_t i = 0; i < seg.length; ++i) {
        std::uint8_t b = through_table ? (*collate)[r[i]] : r[i];
        if (seg.descending) b = static_cast<std::uint8_t>(255 - b);
        if (b != m[i]) return false;
      }
    }
    if (null) {
      for (std::size_t i = 0; i < seg.length && null; ++i) null = r[i] == seg.null_value;
    }
    at += seg.length;
  }
  return !null;
}

bool key_is_null(const KeyLayout& key, bytes::ConstBytes original) {
  if (!key.null_key) return false;
  std::size_t at = 0;
  for (const SegmentLayout& seg : key.segments) {
    for (std::size_t i = 0; i < seg.length; ++i, ++at) {
      // An original shorter than the key does not count as null.
      if (at >= original.size() || original[at] != seg.null_value) return false;
    }
  }
  return true;
}

}  // namespace recmgr::detail
