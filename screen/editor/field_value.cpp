// Where a form field's value lies and how it is shown; see field_value.h.
#include "screen/editor/field_value.h"

#include <algorithm>
#include <cstring>

#include "screen/output/dictionary.h"
#include "screen/output/field_formats.h"

namespace screen {
namespace {

using namespace field_type;

bool is_multi_line(int type) { return type == kTypeLinesInPlace || type == kTypeLinesWindow; }

// Characters [from, from + count) of a text value, control characters (and missing ones) as blanks.
std::string text_part(bytes::ConstBytes value, std::size_t from, std::size_t count) {
  // Starting from blanks means that skipped control characters, and positions past the end of the
  // value, need no handling of their own. A start beyond the end gives blanks throughout.
  std::string text(count, ' ');
  for (std::size_t i = 0; i < count && from + i < value.size(); ++i) {
    const auto c = value[from + i];
    if (c >= 0x20) text[i] = static_cast<char>(c);
  }
  return text;
}

}  // namespace

bool is_number_type(int type) {
  return type == kInteger || type == kNumeric || type == kDollar || type == kPercent || type == kTinyInteger;
}

// Defined by exclusion, so a type code unknown to the form counts as text and gets the stored
// width as its size and step.
bool is_text_type(int type) {
  return !is_number_type(type) && !is_multi_line(type) && type != kDate && type != kPhone && type != kTime;
}

int number_decimals(const FieldDescriptor& field) {
  switch (field.type()) {
    // For Numeric the width byte holds the decimals, not a width, which is why stored_width must
    // not be used for number types.
    case kNumeric: return field.width_byte();
    case kDollar:
    case kPercent: return 2;
    default: return 0;
  }
}

int stored_width(const FieldDescriptor& field) {
  if (field.type() == kIntlPhone || field.type() == kTypeUpper20) return 20;
  // A length of 10 with a width byte of 30 stores 30 characters; a width byte of 0 leaves the
  // length to decide.
  return std::max(field.length(), field.width_byte());
}

bool scrolls(const FieldDescriptor& field) {
  return is_text_type(field.type()) && stored_width(field) > field.length();
}

std::size_t value_size(const FieldDescriptor& field) {
  const int type = field.type();
  switch (type) {
    case kInteger: return 2;
    case kTinyInteger: return 1;
    case kNumeric:
    case kDollar:
    case kPercent:
    case kDate: return 8;
    case kPhone:
    case kIntlPhone:
    case kTypeUpper20: return 20;
    case kTime: return 4;
    default: break;
  }
  const auto width = static_cast<std::size_t>(stored_width(field));
  // Three lines of 40 characters take 120 bytes. A line count of 0 is treated as one line, so the
  // value still has 40.
  if (is_multi_line(type)) return width * static_cast<std::size_t>(std::max(field.lines(), 1));
  return width;
}

std::size_t occurrence_stride(const FieldDescriptor& field) {
  if (field.type() == kTypeUpper20) return 20;
  // A text's storage size is its stored width: the length byte is only how much of it a form shows,
  // and stepping by that would lay the occurrences of a scrolling text over one another.
  if (is_text_type(field.type())) return static_cast<std::size_t>(stored_width(field));
  // A negative size would turn into a huge step when made unsigned, so it is raised to 0 first.
  return static_cast<std::size_t>(std::max(field_storage_size(field.type(), field.length()), 0));
}

bytes::Bytes form_value(const FieldDescriptor& field, const RecordPointers& records, int occurrence) {
  const int number = field.record_number();
  // The signs are tested before the casts below, where a negative number would become a very large
  // index or offset.
  if (number < 0 || number >= kRecordPointers || occurrence < 0) return {};
  const bytes::Bytes record = records[static_cast<std::size_t>(number)];
  // A text of stored width 20 at offset 10 has its occurrence 2 at 10 + 20 x 2 = 50, covering
  // bytes 50 to 69.
  const std::size_t offset = field.value_offset() + occurrence_stride(field) * static_cast<std::size_t>(occurrence);
  const std::size_t size = value_size(field);
  // A size of 0 is turned away as well, so an empty answer can only mean that there is no value to
  // edit. The fit must be tested before subspan, which does not check its range.
  if (size == 0 || !bytes::fits(record, offset, size)) return {};
  return record.subspan(offset, size);
}

// The fixed widths count the punctuation of the display forms: a date is 2 + 1 + 2 + 1 + 4 = 10
// columns, a time 2 + 1 + 2 = 5.
int display_width(const FieldDescriptor& field, const NationalSettings& settings) {
  switch (field.type()) {
    case kInteger:
    case kNumeric:
    case kDollar:
    case kPercent: return number_width(field.length(), number_decimals(field));
    case kTinyInteger: return field.length();
    case kDate: return 10;
    case kPhone: return settings.euro_phone ? 20 : 14;
    case kTime: return 5;
    case kTypeLinesInPlace:
    case kTypeLinesWindow: return stored_width(field);
    default: return field.length();
  }
}

std::string value_text(const FieldDescriptor& field, bytes::ConstBytes value, const NationalSettings& settings) {
  const auto width = static_cast<std::size_t>(display_width(field, settings));
  // The cases below read a fixed number of bytes, so a span of another size must not reach them.
  // The blanks keep the full display width, so they still cover the value's place on the screen.
  if (value.size() != value_size(field)) return std::string(width, ' ');
  switch (field.type()) {
    case kInteger: return format_integer(bytes::get_i16(value, 0), field.length());
    case kTinyInteger: return format_tiny_integer(static_cast<std::int8_t>(value[0]), field.length());
    case kNumeric:
    case kDollar:
    case kPercent: return format_number(bytes::get_f64(value, 0), field.length(), number_decimals(field));
    case kDate: return show_date(text_part(value, 0, 8), settings);
    case kPhone: return show_phone(text_part(value, 0, 20), settings);
    case kTime: return show_time(text_part(value, 0, 4));
    // A scrolling text is cut to its window here, while a multi-line text, whose display width is
    // its stored width, gives its whole first line.
    default: return text_part(value, 0, width);
  }
}

std::string value_line(const FieldDescriptor& field, bytes::ConstBytes value, int line) {
  const auto width = static_cast<std::size_t>(stored_width(field));
  return text_part(value, width * static_cast<std::size_t>(std::max(line, 0)), width);
}

std::string_view as_chars(bytes::ConstBytes value) {
  // The view copies nothing, so it is good only as long as the record's buffer and shows later
  // changes to it.
  return {reinterpret_cast<const char*>(value.data()), value.size()};
}

std::string_view lookup_code(const FieldDescriptor& field, bytes::ConstBytes value) {
  // The length is held between 0 and the value's size because first() needs a count that lies
  // within the span.
  return as_chars(value.first(std::min<std::size_t>(value.size(), static_cast<std::size_t>(std::max(field.length(), 0)))));
}

void set_empty_value(const FieldDescriptor& field, bytes::Bytes value) {
  if (value.empty()) return;
  if (is_number_type(field.type())) {
    std::fill(value.begin(), value.end(), std::uint8_t{0});
    // Among the numbers only the doubles take 8 bytes; the integers are complete after the fill.
    if (value.size() == 8) bytes::put_f64(value, 0, 0.0);
  } else {
    // Eight blanks are also what complete_date_entry stores for an empty date, so a cleared date
    // and one entered as empty hold the same bytes.
    std::fill(value.begin(), value.end(), std::uint8_t{' '});
  }
}

}  // namespace screen
