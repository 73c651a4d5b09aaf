/*
 * Validates stored form records, gives views of their field descriptors and builds new records in
 * the same layout. Form::load checks a private copy, walks the descriptors by their size words and
 * only then keeps the bytes and the list of extents, which text and field rely on. FieldDescriptor
 * finds the parts behind its fixed fields by working out where the default value ends. FormWriter
 * gathers header, text and descriptors, and record joins them and fills in the sizes that load
 * reads. Callers of form_buffer share one Form, so a load or clear changes the bytes under earlier
 * views.
 */
#include "screen/editor/form_record.h"

#include <algorithm>
#include <cstring>

namespace screen {

namespace {

// How many bytes of check data a check kind needs at least.
std::size_t check_data_needed(int check) {
  // A list needs none because value_list stops at a NUL or at the descriptor's end, whichever
  // comes first.
  switch (check) {
    case kCheckLookup: return lookup_data::kSize;
    case kCheckRange: return range_data::kSize;
    default: return 0;
  }
}

// The length byte counts only when the default flag is set: a field of length 10 without a default
// takes 0 bytes here, so its check data starts at kDefault itself. Bytes outside the descriptor
// count as 0.
std::size_t default_size(bytes::ConstBytes descriptor) {
  const bool has_default = field_desc::kHasDefault < descriptor.size() && descriptor[field_desc::kHasDefault] != 0;
  const std::size_t length = field_desc::kLength < descriptor.size() ? descriptor[field_desc::kLength] : 0;
  return has_default ? length : 0;
}

}  // namespace

std::string_view form_error_text(std::int16_t status) {
  switch (status) {
    case 0: return "the form is in order";
    case kFormTooShort: return "the form record is shorter than its header or its length word";
    case kFormTooLong: return "the form record is longer than the form buffer";
    case kFormTextUnterminated: return "the form text has no terminator";
    case kFormDescriptorSizeZero: return "a field descriptor has the size 0";
    case kFormDescriptorTooShort: return "a field descriptor is too short for its fields and check data";
    case kFormDescriptorPastEnd: return "the field descriptors run past the end of the form record";
    case kFormTooManyFields: return "the form has more than 100 field descriptors";
    default: return "the form record cannot be read";
  }
}

int FieldDescriptor::check() const {
  const int kind = check_kind();
  // For example, kind 5 becomes 1, a lookup that also returns to the caller.
  if (kind >= kCheckReturns && kind < 2 * kCheckReturns) return kind - kCheckReturns;
  return kind < kCheckReturns ? kind : kCheckNone;
}

bytes::ConstBytes FieldDescriptor::default_value() const {
  const std::size_t size = default_size(bytes_);
  if (!bytes::fits(bytes_, field_desc::kDefault, size)) return {};
  return bytes_.subspan(field_desc::kDefault, size);
}

bytes::ConstBytes FieldDescriptor::check_data() const {
  const std::size_t start = field_desc::kDefault + default_size(bytes_);
  if (start >= bytes_.size()) return {};
  return bytes_.subspan(start);
}

LookupSpec FieldDescriptor::lookup() const {
  const bytes::ConstBytes data = check_data();
  LookupSpec spec;
  spec.file = std::string(bytes::text(data, lookup_data::file));
  spec.prefix = std::string(bytes::text(data, lookup_data::prefix));
  spec.description_offset = bytes::get_u16(data, lookup_data::kDescriptionOffset);
  auto byte_at = [&](std::size_t offset) { return offset < data.size() ? int{data[offset]} : 0; };
  spec.description_length = byte_at(lookup_data::kDescriptionLength);
  spec.description_row = byte_at(lookup_data::kDescriptionRow);
  spec.description_column = byte_at(lookup_data::kDescriptionColumn);
  return spec;
}

std::string_view FieldDescriptor::value_list() const {
  const bytes::ConstBytes data = check_data();
  std::string_view list(reinterpret_cast<const char*>(data.data()), data.size());
  if (auto nul = list.find('\0'); nul != std::string_view::npos) list = list.substr(0, nul);
  return list;
}

Form::Form() { clear(); }

void Form::clear() {
  buffer_.fill(0);
  // The record length covers the header and one byte more, the NUL of an empty text, which the
  // fill has already set to 0.
  bytes::set_record_length_word(buffer_, static_cast<std::uint16_t>(form_rec::kText + 1));
  bytes::set_text(buffer_, form_rec::name, "");
  for (int key = 1; key <= form_rec::kFunctionKeys; ++key) {
    bytes::set_text(buffer_, form_rec::key_label(key), "");
    bytes::set_text(buffer_, form_rec::key_help(key), "");
  }
  text_size_ = 0;
  fields_.clear();
}

bytes::ConstBytes Form::text() const {
  return bytes::ConstBytes(buffer_).subspan(form_rec::kText, text_size_);
}

FieldDescriptor Form::field(int n) const {
  if (n < 0 || n >= field_count()) return FieldDescriptor();
  const Extent& extent = fields_[static_cast<std::size_t>(n)];
  // The result looks into buffer_ without copying, so its contents change with the next load or
  // clear.
  return FieldDescriptor(bytes::ConstBytes(buffer_).subspan(extent.offset, extent.size));
}

std::int16_t Form::load(bytes::ConstBytes record) {
  // Clearing first lets each refusal below simply return, leaving the form empty.
  clear();
  if (record.size() < 2) return kFormTooShort;
  const std::size_t length = bytes::record_length_word(record);
  // A record shorter than its own length word is short, whatever the word says.
  if (length > record.size() || length <= form_rec::kText) return kFormTooShort;
  if (length > form_rec::kBufferSize) return kFormTooLong;

  // The checks run on this copy, and buffer_ is assigned only after the last one passes. Zero
  // filling means the buffer past the record holds no bytes of an earlier form.
  std::array<std::uint8_t, form_rec::kBufferSize> image{};
  std::memcpy(image.data(), record.data(), length);
  const bytes::ConstBytes rec(image.data(), length);

  // The stored offset counts from the start of the text, not of the record: 101 leaves room for a
  // text of 100 bytes and its NUL before the descriptors.
  const std::size_t first = form_rec::kText + bytes::get_u16(rec, form_rec::kFirstDescriptor);
  const std::size_t total = bytes::get_u16(rec, form_rec::kDescriptorBytes);
  // With no descriptors the text may run to the record's end; otherwise it ends before them.
  const std::size_t text_limit = total == 0 ? length : std::min(first, length);
  const auto text_begin = rec.begin() + static_cast<std::ptrdiff_t>(form_rec::kText);
  const auto text_end = rec.begin() + static_cast<std::ptrdiff_t>(std::max(text_limit, form_rec::kText));
  const auto nul = std::find(text_begin, text_end, std::uint8_t{0});
  if (nul == text_end) return kFormTextUnterminated;
  // first is compared with length before the subtraction, since both are unsigned: with first 300
  // and length 200 the difference would wrap to a huge number.
  if (total > 0 && (first > length || total > length - first)) return kFormDescriptorPastEnd;

  std::vector<Extent> fields;
  const std::size_t end = first + total;
  for (std::size_t pos = first; total > 0 && pos < end;) {
    if (end - pos < 2) return kFormDescriptorPastEnd;
    const std::size_t size = bytes::get_u16(rec, pos);
    if (size == 0) return kFormDescriptorSizeZero;
    if (size > end - pos) return kFormDescriptorPastEnd;
    if (size < field_desc::kFixedSize) return kFormDescriptorTooShort;
    if (fields.size() == kMaxFields) return kFormTooManyFields;
    const FieldDescriptor descriptor(rec.subspan(pos, size));
    // The size must cover default and check data together: a kind 5 field of length 10 with a
    // default needs kDefault + 10 + lookup_data::kSize bytes, check() having turned kind 5 into 1.
    if (field_desc::kDefault + default_size(descriptor.bytes()) + check_data_needed(descriptor.check()) > size)
      return kFormDescriptorTooShort;
    fields.push_back({pos, size});
    pos += size;
  }

  // The offsets in fields were taken in image, and stay right because the whole image is copied to
  // the same positions.
  buffer_ = image;
  text_size_ = static_cast<std::size_t>(nul - text_begin);
  fields_ = std::move(fields);
  return 0;
}

Form& form_buffer() {
  static Form form;
  return form;
}

FormWriter::FormWriter(std::string_view name, std::string_view text) {
  header_.assign(form_rec::kText, 0);
  bytes::set_text(header_, form_rec::name, name);
  for (int key = 1; key <= form_rec::kFunctionKeys; ++key) {
    bytes::set_text(header_, form_rec::key_label(key), "");
    bytes::set_text(header_, form_rec::key_help(key), "");
  }
  header_.insert(header_.end(), text.begin(), text.end());
  header_.push_back(0);
}

// A key outside 1 to kFunctionKeys is ignored. Leaving help_id out replaces a help identifier set
// earlier with an empty one.
void FormWriter::set_key(int key, std::string_view label, std::string_view help_id) {
  if (key < 1 || key > form_rec::kFunctionKeys) return;
  bytes::set_text(header_, form_rec::key_label(key), label);
  bytes::set_text(header_, form_rec::key_help(key), help_id);
}

void FormWriter::add_field(const FieldSpec& field) {
  const std::size_t default_bytes = field.has_default ? static_cast<std::size_t>(field.length) : 0;
  std::vector<std::uint8_t> d(field_desc::kFixedSize + default_bytes, 0);
  // The cast keeps just the low 8 bits, so 256 would be stored as 0; these values must lie in 0 to
  // 255.
  auto put_byte = [&](std::size_t offset, int value) { d[offset] = static_cast<std::uint8_t>(value); };
  bytes::set_text(d, field_desc::title, field.title);
  bytes::set_text(d, field_desc::help_id, field.help_id);
  put_byte(field_desc::kRow, field.row);
  put_byte(field_desc::kColumn, field.column);
  put_byte(field_desc::kType, field.type);
  put_byte(field_desc::kRecord, field.record_number);
  put_byte(field_desc::kLength, field.length);
  put_byte(field_desc::kWidth, field.width);
  put_byte(field_desc::kCheckKind, field.check_kind);
  put_byte(field_desc::kLines, field.lines);
  put_byte(field_desc::kHasDefault, field.has_default ? 1 : 0);
  put_byte(field_desc::kMode, field.mode);
  bytes::put_u16(d, field_desc::kValueOffset, static_cast<std::uint16_t>(field.value_offset));
  if (field.has_default) bytes::set_text(d, {field_desc::kDefault, default_bytes}, field.default_value);

  // The kind is read back from the bytes just written, so the writer and load agree on which check
  // data follows.
  const int check = FieldDescriptor(d).check();
  if (check == kCheckLookup) {
    std::vector<std::uint8_t> data(lookup_data::kSize, 0);
    bytes::set_text(data, lookup_data::file, field.lookup.file);
    bytes::set_text(data, lookup_data::prefix, field.lookup.prefix);
    bytes::put_u16(data, lookup_data::kDescriptionOffset, static_cast<std::uint16_t>(field.lookup.description_offset));
    data[lookup_data::kDescriptionLength] = static_cast<std::uint8_t>(field.lookup.description_length);
    data[lookup_data::kDescriptionRow] = static_cast<std::uint8_t>(field.lookup.description_row);
    data[lookup_data::kDescriptionColumn] = static_cast<std::uint8_t>(field.lookup.description_column);
    d.insert(d.end(), data.begin(), data.end());
  } else if (check == kCheckList) {
    d.insert(d.end(), field.value_list.begin(), field.value_list.end());
    d.push_back(0);
  } else if (check == kCheckRange) {
    std::vector<std::uint8_t> data(range_data::kSize, 0);
    bytes::put_f64(data, range_data::kLeast, field.least);
    bytes::put_f64(data, range_data::kGreatest, field.greatest);
    d.insert(d.end(), data.begin(), data.end());
  }
  // The size is written last because the check data has lengthened the descriptor by now; load
  // steps by this word to the next descriptor.
  bytes::put_u16(d, field_desc::kSize, static_cast<std::uint16_t>(d.size()));
  descriptors_.insert(descriptors_.end(), d.begin(), d.end());
}

std::vector<std::uint8_t> FormWriter::record() const {
  // Works on a copy, so fields can still be added and record called again.
  std::vector<std::uint8_t> rec = header_;
  bytes::put_u16(rec, form_rec::kFirstDescriptor, static_cast<std::uint16_t>(header_.size() - form_rec::kText));
  bytes::put_u16(rec, form_rec::kDescriptorBytes, static_cast<std::uint16_t>(descriptors_.size()));
  rec.insert(rec.end(), descriptors_.begin(), descriptors_.end());
  // The counts above stay as they were before the cut, so they no longer agree with the shortened
  // record.
  if (rec.size() > form_rec::kBufferSize) rec.resize(form_rec::kBufferSize);
  bytes::set_record_length_word(rec, static_cast<std::uint16_t>(rec.size()));
  return rec;
}

}  // namespace screen
