// Reading and fitting the form of a code table.
#include "records/codes/table_form.h"

#include <algorithm>
#include <vector>

#include "screen/editor/form_drawing.h"
#include "screen/editor/form_record.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

// Loads a table's form into the shared form buffer and switches the function-key labels there. For
// a user-defined table the record is changed in memory before it is loaded, and the stored form
// stays as it is. take_from_form must run after load_table_form and before the first show, because
// show blanks labels in the same buffer that take_from_form copies from.
constexpr std::size_t kNameWidth = 10;
constexpr int kZonedType = 5;

// The user table's name over the first 10 characters of the form text (after a move of the
// writing place that opens it), as long as those lie before the text's end.
void put_table_name(std::vector<std::uint8_t>& rec, std::string_view name) {
  using namespace screen::form_rec;
  std::size_t at = kText;
  // The move takes three bytes, the mark included, and must stay in front of the name.
  if (at + 3 <= rec.size() && rec[at] == kMoveMark) at += 3;
  if (at + kNameWidth > rec.size()) return;
  // All ten places are checked before one is written, so the name cannot cover the zero that ends
  // the text.
  for (std::size_t i = at; i < at + kNameWidth; ++i)
    if (rec[i] == 0) return;
  std::string shown(name.substr(0, kNameWidth));
  // "Region" becomes four blanks and "Region".
  shown.insert(0, kNameWidth - shown.size(), ' ');
  std::copy(shown.begin(), shown.end(), rec.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::int16_t load_table_form(int control_file, const CodeTable& table) {
  std::vector<std::uint8_t> rec(screen::form_rec::kBufferSize, 0);
  std::int16_t status = store::check_io("read", control_file, store::read_record(control_file, table.form, rec));
  if (status != 0) {
    screen::form_buffer().clear();
    return status;
  }
  if (table.user_defined()) {
    // The probe is loaded just to locate the first field, the code field. Its distance from the
    // start of the probe's buffer serves as the offset in rec.
    screen::Form probe;
    if (probe.load(rec) == 0 && probe.field_count() > 0) {
      const std::size_t code = static_cast<std::size_t>(probe.field(0).bytes().data() - probe.buffer().data());
      const auto width = static_cast<std::uint8_t>(table.code_width);
      rec[code + screen::field_desc::kLength] = width;
      rec[code + screen::field_desc::kWidth] = width;
      if (table.zoned) rec[code + screen::field_desc::kType] = kZonedType;
    }
    put_table_name(rec, table.singular);
  }
  return screen::form_buffer().load(rec);
}

void KeyLabels::take_from_form() {
  const screen::Form& form = screen::form_buffer();
  for (int k = 1; k <= 10; ++k) own_[static_cast<std::size_t>(k - 1)] = std::string(form.label(k));
}

void KeyLabels::show(bool code_shown) const {
  screen::Form& form = screen::form_buffer();
  for (int k = 1; k <= 10; ++k) {
    // own_ keeps the full set, so a later call with code_shown true brings F2 and F6 back.
    const bool blank = !code_shown && (k == 2 || k == 6);
    form.set_label(k, blank ? std::string_view{} : std::string_view(own_[static_cast<std::size_t>(k - 1)]));
  }
  screen::draw_form_key_line();
}

}  // namespace records
