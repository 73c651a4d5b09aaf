// Parsing, validation and writing of the file specification form (see file_definition.h).
#include "platform/recmgr/file_definition.h"

#include <algorithm>

#include "platform/recmgr/recmgr.h"

namespace recmgr {

namespace {

// A page must hold at least this many of the file's longest key, each with its per-entry overhead,
// after the page header.
constexpr std::size_t kKeysPerPage = 8;
// Bytes counted for each entry on top of the key itself, when decode_file_spec tests whether the
// page is large enough.
constexpr std::size_t kKeyEntryOverhead = 8;
constexpr std::size_t kPageHeader = 12;

// These two flags belong to the key as a whole. Both the decoder and the encoder take them from
// the first segment and overwrite whatever the later segments say.
constexpr std::uint16_t kKeyWideFlags = kKeyDuplicates | kKeyModifiable;

}  // namespace

std::size_t KeyDef::total_length() const {
  std::size_t n = 0;
  for (const KeySegment& s : segments) n += s.length;
  return n;
}

std::int16_t decode_file_spec(bytes::ConstBytes form, FileSpec& out) {
  // The result is cleared first and then filled as the form is read, so after any status but kOk
  // it may hold half a specification and must not be used.
  out = FileSpec{};
  if (form.size() < spec_rec::kSize) return kDataBufferTooShort;
  out.record_length = bytes::get_u16(form, spec_rec::record_length.offset);
  out.page_size = bytes::get_u16(form, spec_rec::page_size.offset);
  out.file_flags = bytes::get_u16(form, spec_rec::file_flags.offset);
  out.record_count = bytes::get_u32(form, spec_rec::record_count.offset);
  const std::uint16_t key_count = bytes::get_u16(form, spec_rec::key_count.offset);

  // The checks run in a fixed order, and the first that fails decides the status: a form with no
  // keys and a bad page size answers kNumberOfKeys.
  if (key_count == 0 || key_count > kMaxKeys) return kNumberOfKeys;
  // Zero is a multiple of 512 too, so the lower bound is what refuses it.
  if (out.page_size % kMinPageSize != 0 || out.page_size < kMinPageSize ||
      out.page_size > kMaxPageSize) {
    return kPageSizeError;
  }
  if (out.record_length < kMinRecordLength) return kInvalidRecordLength;

  std::size_t at = spec_rec::kSize;
  bool wants_alt = false;
  std::size_t longest_key = 0;
  out.keys.resize(key_count);
  for (KeyDef& key : out.keys) {
    bool more = true;
    // The header gives the number of keys but not of segments, so the segmented flag alone tells
    // where a key ends. A flag left set on the last segment makes the loop read on, until the form
    // runs out or a check fails.
    while (more) {
      if (!bytes::fits(form, at, segment_rec::kSize)) return kDataBufferTooShort;
      bytes::ConstBytes seg = form.subspan(at, segment_rec::kSize);
      at += segment_rec::kSize;
      KeySegment s;
      s.position = bytes::get_u16(seg, segment_rec::position.offset);
      s.length = bytes::get_u16(seg, segment_rec::length.offset);
      s.flags = bytes::get_u16(seg, segment_rec::flags.offset);
      s.extended_type = seg[segment_rec::extended_type.offset];
      s.null_value = seg[segment_rec::null_value.offset];
      // The encoder repeats the figure on every segment of a key; the first one is enough.
      if (key.segments.empty()) key.distinct_values = bytes::get_u32(seg, segment_rec::distinct_values.offset);
      more = (s.flags & kKeySegmented) != 0;

      if (s.position < 1 || s.position > out.record_length) return kInvalidKeyPosition;
      // The position has been checked just above, so the subtraction cannot go below zero. With
      // records of 100 bytes, a segment at position 98 may be at most 100 - 97 = 3 bytes long.
      if (s.length == 0 || s.length > out.record_length - (s.position - 1)) return kInvalidKeyLength;
      if ((s.flags & kKeyAltCollating) != 0) wants_alt = true;
      // The whole key shares the first segment's duplicates and modifiable flags.
      if (!key.segments.empty()) {
        // Must come before the push, while front() is the key's first segment and already holds
        // the flags to copy.
        s.flags = static_cast<std::uint16_t>((s.flags & ~kKeyWideFlags) | (key.flags() & kKeyWideFlags));
      }
      key.segments.push_back(s);
      if (key.total_length() > kMaxTotalKeyLength) return kInvalidKeyLength;
    }
    longest_key = std::max(longest_key, key.total_length());
  }
  // A 512-byte page takes keys of up to 54 bytes: 8 * (54 + 8) + 12 = 508, while 55 bytes would
  // need 516. A key of the full 255 bytes needs 2116, so the smallest page for it is 2560.
  if (out.page_size < kKeysPerPage * (longest_key + kKeyEntryOverhead) + kPageHeader) {
    return kInvalidKeyLength;
  }

  if (wants_alt) {
    // A table cut short answers the status of a bad sequence, not kDataBufferTooShort.
    if (!bytes::fits(form, at, alt_rec::kSize)) return kInvalidAlternateSequence;
    bytes::ConstBytes alt = form.subspan(at, alt_rec::kSize);
    if (alt[alt_rec::signature.offset] != alt_rec::kSignature) return kInvalidAlternateSequence;
    AltSequence seq;
    std::copy_n(alt.begin() + alt_rec::name.offset, alt_rec::name.width, seq.name.begin());
    std::copy_n(alt.begin() + alt_rec::map.offset, alt_rec::map.width, seq.map.begin());
    out.alt = seq;
  }
  return kOk;
}

std::vector<std::uint8_t> encode_file_spec(const FileSpec& spec) {
  std::size_t segments = 0;
  for (const KeyDef& k : spec.keys) segments += k.segments.size();
  // The buffer starts as zeros, so the reserved and preallocation fields are written as zero. Two
  // keys with three segments in all and a collating sequence give 16 + 48 + 265 = 329 bytes.
  std::vector<std::uint8_t> form(spec_rec::kSize + segments * segment_rec::kSize +
                                 (spec.alt ? alt_rec::kSize : 0));
  bytes::Bytes f(form);
  bytes::put_u16(f, spec_rec::record_length.offset, spec.record_length);
  bytes::put_u16(f, spec_rec::page_size.offset, spec.page_size);
  bytes::put_u16(f, spec_rec::key_count.offset, static_cast<std::uint16_t>(spec.keys.size()));
  bytes::put_u32(f, spec_rec::record_count.offset, spec.record_count);
  bytes::put_u16(f, spec_rec::file_flags.offset, spec.file_flags);

  std::size_t at = spec_rec::kSize;
  for (const KeyDef& key : spec.keys) {
    for (std::size_t i = 0; i < key.segments.size(); ++i) {
      const KeySegment& s = key.segments[i];
      bytes::Bytes seg = f.subspan(at, segment_rec::kSize);
      at += segment_rec::kSize;
      // The segmented flag is worked out from the segment's place, not from what it holds. A last
      // segment with flags 0x16, in a key whose first segment has 0x11, is written as 0x04 | 0x01
      // = 0x05.
      std::uint16_t flags = static_cast<std::uint16_t>((s.flags & ~(kKeyWideFlags | kKeySegmented)) |
                                                       (key.flags() & kKeyWideFlags));
      if (i + 1 < key.segments.size()) flags |= kKeySegmented;
      bytes::put_u16(seg, segment_rec::position.offset, s.position);
      bytes::put_u16(seg, segment_rec::length.offset, s.length);
      bytes::put_u16(seg, segment_rec::flags.offset, flags);
      bytes::put_u32(seg, segment_rec::distinct_values.offset, key.distinct_values);
      seg[segment_rec::extended_type.offset] = s.extended_type;
      seg[segment_rec::null_value.offset] = s.null_value;
    }
  }
  // Written whenever the specification has one, whatever the key flags say; the decoder looks for
  // it only when some segment carries kKeyAltCollating.
  if (spec.alt) {
    bytes::Bytes alt = f.subspan(at, alt_rec::kSize);
    alt[alt_rec::signature.offset] = alt_rec::kSignature;
    std::copy(spec.alt->name.begin(), spec.alt->name.end(), alt.begin() + alt_rec::name.offset);
    std::copy(spec.alt->map.begin(), spec.alt->map.end(), alt.begin() + alt_rec::map.offset);
  }
  return form;
}

}  // namespace recmgr
