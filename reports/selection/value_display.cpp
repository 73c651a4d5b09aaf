// Display forms of stored values.
#include "reports/selection/value_display.h"

#include "layouts/dictionary_layout.h"
#include "platform/bytes/text.h"
#include "reports/selection/selection_text.h"
#include "screen/output/field_formats.h"

namespace reports {
namespace {
// Turns the stored bytes of a field into the text shown for it, with the formatter chosen by field
// type and the result fitted to a width at the end. as_text views the bytes without copying them,
// so a view is good only as long as the bytes are.
std::string_view as_text(bytes::ConstBytes b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }
}  // namespace

std::string value_display(int type, int length, int decimals, bytes::ConstBytes value, std::size_t width) {
  using screen::FieldType;
  std::string out;
  switch (static_cast<FieldType>(type)) {
    case FieldType::integer:
      // The size is checked before the read; when it fails, out stays empty and the padding at the
      // end supplies the blanks.
      if (value.size() >= 2) out = screen::format_integer(bytes::get_i16(value, 0), length);
      break;
    case FieldType::tiny_integer:
      // The cast to a signed byte makes a stored 0xFF show as -1 and not as 255.
      if (!value.empty()) out = screen::format_tiny_integer(static_cast<std::int8_t>(value[0]), length);
      break;
    case FieldType::numeric:
    case FieldType::dollar:
    case FieldType::percent:
      if (value.size() >= 8) out = screen::format_number(bytes::get_f64(value, 0), length, decimals);
      break;
    case FieldType::date: out = screen::show_date(detail::blank_filled(as_text(value))); break;
    case FieldType::phone:
    case FieldType::intl_phone: out = screen::show_phone(detail::blank_filled(as_text(value))); break;
    case FieldType::time: out = screen::show_time(detail::blank_filled(as_text(value))); break;
    default: out = detail::blank_filled(as_text(value)); break;
  }
  return bytes::padded(out, width);
}

}  // namespace reports
