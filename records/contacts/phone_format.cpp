// Phone formats by country; see phone_format.h.
#include "records/contacts/phone_format.h"

#include <memory>

#include "screen/editor/field_value.h"
#include "screen/editor/form_record.h"

namespace records {

// Decides by country code whether phones are free form, and retypes a form's phone fields to
// match. Trailing blanks and zero bytes are dropped before the comparison, which is
// case-sensitive: "US " is national, "us" is free form. The retyping works on a copy, so the
// caller's form record stays as it is.
bool free_form_phones(std::string_view country) {
  while (!country.empty() && (country.back() == ' ' || country.back() == '\0')) country.remove_suffix(1);
  return !(country.empty() || country == "US" || country == "CN");
}

std::vector<std::uint8_t> free_form_phone_form(bytes::ConstBytes form_record) {
  std::vector<std::uint8_t> out(form_record.begin(), form_record.end());
  auto form = std::make_unique<screen::Form>();
  if (form->load(form_record) != 0) return out;
  const std::uint8_t* base = form->buffer().data();
  for (int n = 0; n < form->field_count(); ++n) {
    const screen::FieldDescriptor f = form->field(n);
    if (f.type() != screen::field_type::kPhone) continue;
    // The field's distance from the start of the loaded buffer serves as the offset in the copy.
    const std::size_t at = static_cast<std::size_t>(f.bytes().data() - base) + screen::field_desc::kType;
    if (at < out.size()) out[at] = screen::field_type::kIntlPhone;
  }
  return out;
}

}  // namespace records
