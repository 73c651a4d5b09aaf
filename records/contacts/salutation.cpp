// Salutation and name line; see salutation.h.
#include "records/contacts/salutation.h"

#include <algorithm>
#include <vector>

#include "layouts/contact.h"
#include "platform/bytes/text.h"

namespace records {
namespace {

namespace c = contact_rec;

using bytes::blank;

// A field of the remembered name block, which starts at the prefix.
std::string_view remembered(bytes::ConstBytes block, bytes::Field f) {
  // The remembered block holds the name fields only, so a field's offset in the contact is taken
  // back by the block's start: the prefix, first in the block, lies at 0.
  return bytes::raw_text(block, {f.offset - c::name_block.offset, f.width});
}

bool unchanged(bytes::ConstBytes contact, bytes::ConstBytes block, bytes::Field f) {
  // Both sides are compared at full width with their blanks, so moving a name within its field
  // counts as a change.
  return bytes::raw_text(contact, f) == remembered(block, f);
}

std::string trimmed(std::string_view s) { return bytes::trimmed(bytes::without_leading_blanks(s)); }

// A first name that is no more than initials.
bool only_initials(std::string_view first) {
  // "J", "J." and "J. R." are initials, while "Jo" and "J.R." (four characters) pass as names.
  if (first.size() <= 1) return true;
  if (first.size() == 2 && first[1] == '.') return true;
  return first.size() == 5 && first[1] == '.' && first[4] == '.' && first[2] == ' ';
}

}  // namespace

bool build_salutation(bytes::Bytes contact, bytes::ConstBytes remembered_block, SalutationStyle style) {
  const std::string before(bytes::raw_text(contact, c::salutation));
  if (before.size() != c::salutation.width) return false;  // a record too short for its own salutation
  const bool name_unchanged = bytes::raw_text(contact, c::name_block) == bytes::raw_text(remembered_block, {0, c::name_block.width});
  if (!blank(before) && name_unchanged) return false;

  // Starting from the old text means that a branch which finds its fields unchanged leaves the
  // salutation alone.
  std::string salutation = before;
  if (blank(bytes::raw_text(contact, c::person_names))) {
    salutation = kSirMadam;
  } else {
    bool formal = style == SalutationStyle::formal;
    if (!formal) {
      const std::string first = trimmed(bytes::raw_text(contact, c::first_name));
      // Initials switch the informal style to the formal one, handled below: "Mr", "J." and
      // "Smith" give "Mr Smith".
      if (only_initials(first)) formal = true;
      else if (!unchanged(contact, remembered_block, c::first_name)) salutation = first;
    }
    if (formal && !(unchanged(contact, remembered_block, c::prefix) && unchanged(contact, remembered_block, c::last_name))) {
      const std::string prefix = trimmed(bytes::raw_text(contact, c::prefix));
      salutation = (prefix.empty() ? "" : prefix + " ") + trimmed(bytes::raw_text(contact, c::last_name));
    }
  }
  bytes::set_text(contact, c::salutation, salutation);
  // Read back from the record, so the comparison is between two texts as stored in the field, not
  // with the unfitted new one.
  return bytes::raw_text(contact, c::salutation) != before;
}

std::string name_line(bytes::ConstBytes contact) {
  std::string line;
  if (!blank(bytes::raw_text(contact, c::person_names))) {
    auto part = [&](bytes::Field f, std::string_view after) {
      std::string value = trimmed(bytes::raw_text(contact, f));
      if (!value.empty()) line += value + std::string(after);
    };
    part(c::prefix, " ");
    part(c::first_name, " ");
    // "Mr", "John", "Q" and "Smith" give "Mr John Q. Smith"; without an initial its point and
    // blank are left out too.
    part(c::initial, ". ");
    part(c::last_name, "");
  }
  // Fills the line with blanks to 65 characters, or cuts a longer one.
  line.resize(kNameLineWidth, ' ');
  return line;
}

}  // namespace records
