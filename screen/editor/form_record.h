// The entry form record and the form buffer that holds the form in use.
//
// An entry screen is a stored record (layouts/form_layout.h): its fixed text, the ten function-key labels with their help
// identifiers, and one variable-length descriptor per entry field. The same bytes serve as the
// form buffer, a 4232-byte block kept for the whole run (`form_buffer()`), which always holds the
// last form loaded; the key line shows its labels and the field editor walks its descriptors.
//
// A form comes from a file a site may edit, so nothing here trusts it. `load` validates the record
// before any descriptor is used and refuses, with a status of its own, a record that is too short
// or too long, a form text without its NUL, a first descriptor that overlaps the text, a descriptor
// smaller than its fixed part (a size of 0 would never end the walk), a descriptor that runs past
// the record, check data that does not fit its descriptor, and more than kMaxFields descriptors.
// A refused record leaves an empty form (no text, no fields), so callers never draw garbage.
// Accessors are bounds-checked besides (bytes::Field), so even a Form built by hand cannot make
// the editor read outside its buffer.
//
// The record also has a writer side (FormWriter) for the programs and tests that build forms.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/form_layout.h"
#include "platform/bytes/record_bytes.h"

namespace screen {

// Statuses of load (beside 0). They lie above the record manager's and the file layer's codes, so
// a caller can hand them to check_io like any failed read.
inline constexpr std::int16_t kFormTooShort = 1101;          // shorter than the header, or its length word says so
inline constexpr std::int16_t kFormTooLong = 1102;           // longer than the form buffer
inline constexpr std::int16_t kFormTextUnterminated = 1103;  // no NUL before the first descriptor
inline constexpr std::int16_t kFormDescriptorSizeZero = 1104;
inline constexpr std::int16_t kFormDescriptorTooShort = 1105;  // smaller than its fixed part or its check data
inline constexpr std::int16_t kFormDescriptorPastEnd = 1106;   // runs past the record
inline constexpr std::int16_t kFormTooManyFields = 1107;

// A short English description of a load status, for logs and the programs that report it.
std::string_view form_error_text(std::int16_t status);

// A code-lookup specification: the check data of a lookup field (or one a caller builds).
struct LookupSpec {
  std::string file;    // trailing blanks removed
  std::string prefix;  // trailing blanks removed
  int description_offset = 0;
  int description_length = 0;
  int description_row = 0;
  int description_column = 0;
  friend bool operator==(const LookupSpec&, const LookupSpec&) = default;
};

// A view of one descriptor's bytes. Every accessor stays inside them.
class FieldDescriptor {
 public:
  FieldDescriptor() = default;
  explicit FieldDescriptor(bytes::ConstBytes bytes) : bytes_(bytes) {}

  bytes::ConstBytes bytes() const { return bytes_; }
  std::string_view title() const { return bytes::text(bytes_, field_desc::title); }
  std::string_view help_id() const { return bytes::raw_text(bytes_, field_desc::help_id); }
  int row() const { return byte(field_desc::kRow); }
  int column() const { return byte(field_desc::kColumn); }
  int type() const { return byte(field_desc::kType); }
  int record_number() const { return byte(field_desc::kRecord); }
  int length() const { return byte(field_desc::kLength); }
  // The stored width of a text, or the decimals of a number: the same byte.
  int width_byte() const { return byte(field_desc::kWidth); }
  int check_kind() const { return byte(field_desc::kCheckKind); }
  // 0 to 3: the check made (kinds 4 to 7 check as 0 to 3; larger kinds check nothing).
  int check() const;
  bool returns_to_caller() const { return check_kind() >= kCheckReturns; }
  bool is_lookup() const { return check() == kCheckLookup; }
  int lines() const { return byte(field_desc::kLines); }
  bool has_default() const { return byte(field_desc::kHasDefault) != 0; }
  int mode() const { return byte(field_desc::kMode); }
  bool entered() const { return mode() != 0; }
  bool hidden() const { return mode() >= 2; }
  std::size_t value_offset() const { return bytes::get_u16(bytes_, field_desc::kValueOffset); }

  // The default value (length bytes), empty when there is none.
  bytes::ConstBytes default_value() const;
  // The check data: from the end of the default to the end of the descriptor.
  bytes::ConstBytes check_data() const;
  LookupSpec lookup() const;
  // The value list of a list check: the separator first, then each value closed by it; the text
  // stops at a NUL.
  std::string_view value_list() const;
  double range_least() const { return bytes::get_f64(check_data(), range_data::kLeast); }
  double range_greatest() const { return bytes::get_f64(check_data(), range_data::kGreatest); }

 private:
  int byte(std::size_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }
  bytes::ConstBytes bytes_;
};

// The form buffer with the index of its descriptors.
class Form {
 public:
  Form();

  // Copies a form record in and validates it; on a refusal the form is left empty and the status
  // says why. The record's length word gives its extent (the span may be longer).
  std::int16_t load(bytes::ConstBytes record);
  // Empties the form: no name, text, labels or fields.
  void clear();

  bytes::ConstBytes buffer() const { return buffer_; }
  std::string_view name() const { return bytes::raw_text(buffer_, form_rec::name); }
  // The form text up to its NUL.
  bytes::ConstBytes text() const;

  int field_count() const { return static_cast<int>(fields_.size()); }
  // Field n (0 to field_count() - 1) in stored order; an empty descriptor for any other n.
  FieldDescriptor field(int n) const;

  // Function keys 1 to 10.
  std::string_view label(int key) const { return bytes::raw_text(buffer_, form_rec::key_label(key)); }
  std::string_view key_help_id(int key) const { return bytes::raw_text(buffer_, form_rec::key_help(key)); }
  void set_label(int key, std::string_view label) { bytes::set_text(buffer_, form_rec::key_label(key), label); }
  void set_key_help_id(int key, std::string_view id) { bytes::set_text(buffer_, form_rec::key_help(key), id); }

 private:
  struct Extent {
    std::size_t offset;
    std::size_t size;
  };
  std::array<std::uint8_t, form_rec::kBufferSize> buffer_{};
  std::size_t text_size_ = 0;
  std::vector<Extent> fields_;
};

// The form buffer of the run.
Form& form_buffer();

// The record buffers a screen works on: a field's value lies at pointers[record number] + its value
// offset. An empty span stands for a pointer the screen does not use; a value that does not lie
// wholly inside its buffer is never read or written (field_value.h).
inline constexpr int kRecordPointers = 4;
using RecordPointers = std::array<bytes::Bytes, kRecordPointers>;

// Builds form records: the header and text first, then the descriptors one by one.
struct FieldSpec {
  std::string title;
  std::string help_id;
  int row = 0;
  int column = 0;
  int type = 0;
  int record_number = 0;
  int length = 0;
  int width = 0;  // stored width or decimals
  int check_kind = kCheckNone;
  int lines = 1;
  int mode = 1;
  int value_offset = 0;
  std::string default_value;      // length bytes when present (cut or blank-padded)
  bool has_default = false;
  LookupSpec lookup;              // kinds 1 and 5
  std::string value_list;         // kinds 2 and 6
  double least = 0, greatest = 0; // kinds 3 and 7
};

class FormWriter {
 public:
  // text: the form text without its NUL (Esc column row moves included).
  FormWriter(std::string_view name, std::string_view text);
  void set_key(int key, std::string_view label, std::string_view help_id = {});
  void add_field(const FieldSpec& field);
  // The finished record (length word, offsets and sizes filled in). Parts beyond the form
  // buffer's capacity are cut, which load then refuses.
  std::vector<std::uint8_t> record() const;

 private:
  std::vector<std::uint8_t> header_;
  std::vector<std::uint8_t> descriptors_;
};

}  // namespace screen
