// The values of a form's fields; see form_values.h.
#include "screen/editor/form_values.h"

#include <algorithm>
#include <string>

#include "platform/bytes/text.h"
#include "screen/editor/code_lookup.h"
#include "screen/editor/date_rules.h"
#include "screen/editor/field_value.h"
#include "screen/editor/text_entry.h"
#include "screen/editor/today.h"
#include "screen/output/screen_context.h"

namespace screen {
namespace {

using namespace field_type;

// Shows, blanks and resets the values of a form's fields, taking the fields from the form buffer
// and the value bytes from the records through form_value. show_values reads the records and
// writes the screen, blank_values touches only the screen, and reset_values changes the records
// without drawing them. A reset therefore becomes visible only once the values are shown again.
constexpr std::size_t kMaxDefaultCopy = 24;

// The last field number of a range, or -1 when the form has none.
int range_end(int last) {
  // A form without fields gives -1, so the callers' loops, which start at 0 or later, do not run.
  // With 5 fields, a last of 0 or 9 gives 4 and a last of 3 gives 3.
  const int count = form_buffer().field_count();
  return last == kToLastField || last >= count ? count - 1 : last;
}

// The two line types hold all their lines as one value, so reset_values handles them once instead
// of once per line.
bool repeats(const FieldDescriptor& field) {
  return field.lines() >= 2 && field.type() != kTypeLinesInPlace && field.type() != kTypeLinesWindow;
}

}  // namespace

std::size_t default_copy_size(const FieldDescriptor& field) {
  std::size_t size = 0;
  switch (field.type()) {
    case kInteger: size = 2; break;
    case kNumeric:
    case kDollar:
    case kPercent:
    case kDate: size = 8; break;
    case kPhone: size = 10; break;
    case kIntlPhone: size = 15; break;
    case kTime: size = 4; break;
    case kTinyInteger: size = 1; break;
    case kTypeLinesInPlace:
    case kTypeLinesWindow:
      size = static_cast<std::size_t>(field.length()) * static_cast<std::size_t>(field.lines());
      break;
    default: size = static_cast<std::size_t>(field.length()); break;
  }
  // The default's own size is a limit too, so the copy never reads past its end: a length of 60
  // with a default of 10 bytes gives min(60, 24, 10) = 10.
  return std::min({size, kMaxDefaultCopy, field.default_value().size()});
}

void show_values(int first, int last, const RecordPointers& records) {
  const Form& form = form_buffer();
  const NationalSettings& national = ui().national;
  const int end = range_end(last);
  for (int n = std::max(first, 0); n <= end; ++n) {
    const FieldDescriptor field = form.field(n);
    if (field.hidden()) continue;
    const bytes::Bytes value = form_value(field, records);
    if (value.empty()) continue;
    std::string text = value_text(field, value, national);
    // Compares with first as it was passed, so with a negative first every field is trimmed.
    if (n != first) text = bytes::trimmed(text);
    detail::draw_value(field.row(), field.column(), text);
    if (field.type() == kTypeLinesInPlace) {
      for (int line = 1; line < field.lines(); ++line) {
        std::string rest = value_line(field, value, line);
        if (n != first) rest = bytes::trimmed(rest);
        detail::draw_value(field.row() + line, field.column(), rest);
      }
    }
    if (field.is_lookup()) {
      show_code_description(field, look_up_code(field.lookup(), lookup_code(field, value)));
    }
  }
}

void blank_values(int first) {
  Context& c = ui();
  const Form& form = form_buffer();
  for (int n = std::max(first, 0); n < form.field_count(); ++n) {
    const FieldDescriptor field = form.field(n);
    // At least one row is cleared, even when the line count is 0.
    const int lines = field.type() == kTypeLinesInPlace ? std::max(field.lines(), 1) : 1;
    c.cells->clear({field.row(), field.column(), lines, display_width(field, c.national)}, c.colours.fill());
    if (field.is_lookup()) {
      const LookupSpec spec = field.lookup();
      c.cells->clear({spec.description_row, spec.description_column, 1, spec.description_length}, c.colours.fill());
    }
  }
}

void reset_values(int first, int last, const RecordPointers& records) {
  const Form& form = form_buffer();
  const int end = range_end(last);
  for (int n = std::max(first, 0); n <= end; ++n) {
    const FieldDescriptor field = form.field(n);
    if (!field.entered()) continue;
    const int occurrences = repeats(field) ? field.lines() : 1;
    for (int k = 0; k < occurrences; ++k) set_empty_value(field, form_value(field, records, k));
    // The default goes into this one value; the further occurrences of a repeating field keep the
    // empty value set above.
    const bytes::Bytes value = form_value(field, records);
    if (!field.has_default() || value.empty()) continue;
    const bytes::ConstBytes default_value = field.default_value();
    // The value's size limits the copy as well, so a default cannot run past the bytes the field
    // has in its record.
    const std::size_t size = std::min(default_copy_size(field), value.size());
    std::copy_n(default_value.begin(), size, value.begin());
    if (field.type() == kDate) {
      // The pattern is read back from the record, so the default must be copied there first. The
      // result is a separate string, cut to the value's size when it is written over the pattern.
      const std::string resolved = resolve_date_pattern(as_chars(value), session_today());
      std::copy_n(resolved.begin(), std::min(resolved.size(), value.size()), value.begin());
    }
  }
}

}  // namespace screen
