// The checks after each field of page 1; the list is in contact_screen_state.h.
#include <array>

#include "layouts/contact.h"
#include "platform/bytes/text.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/salutation.h"
#include "records/contacts/territory.h"
#include "screen/editor/form_values.h"
#include "screen/output/messages.h"
#include "screen/windows/pick_list.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;
namespace f = contact_field;

// Runs the checks that follow a field of page 1, and the F7 lists of the prefix and the title.
// field_exit chooses by field position, changes the working record and redraws the fields it
// touched. pick_description lets the user choose a code, reads its record and copies the
// description into the field. The remembered company and names are the values a change is measured
// against, so they have to match the record when editing starts.
constexpr std::size_t kCodeWidth = 9;
// The description follows the two-byte length word, the table character and the nine-character
// code: 2 + 1 + 9 = 12.
constexpr std::size_t kCodeDescription = 12;
constexpr std::size_t kCodeDescriptionWidth = 30;
constexpr std::size_t kAreaCode = 3;

using bytes::blank;

}  // namespace

bool ContactScreen::pick_description(int field, char table, std::string_view title, bytes::Field into, std::size_t width) {
  screen::LookupSpec spec;
  spec.file = "P3.DAT";
  spec.prefix = std::string(1, table);
  spec.description_length = static_cast<int>(kCodeDescriptionWidth);
  std::array<std::uint8_t, kCodeWidth> code{};
  code.fill(' ');
  terminal::Key ending = 0;
  // The field changes only if the list reports a choice and was ended with Enter.
  if (screen::pick_from_list(spec, bytes::Bytes(code), static_cast<int>(kCodeWidth), title, ending) == 0 ||
      ending != terminal::kEnter)
    return false;
  std::vector<std::uint8_t> record(256, 0);
  const std::string key = std::string(1, table) + std::string(code.begin(), code.end());
  std::int16_t status = store::read_record(codes_, key, record);
  // A code without a record leaves the field as it was and skips check_io, which sees the other
  // failures.
  if (status == 4) return false;
  if (store::check_io("read", codes_, status) != 0) return false;
  bytes::set_text(working_, into, bytes::raw_text(record, {kCodeDescription, width}));
  screen::RecordPointers records{working_, count_text_};
  screen::show_values(field, field, records);
  return true;
}

bool ContactScreen::field_exit(int field, terminal::Key key) {
  screen::RecordPointers records{working_, count_text_};
  switch (field) {
    case f::kCompany: {
      const std::string now(bytes::raw_text(working_, c::company));
      // A blank remembered name means the company is being filled in for the first time, so no
      // question is asked.
      if (now != remembered_company_ && !blank(remembered_company_)) {
        const terminal::Key answer = screen::message_box(kMsgConfirmCompanyChange);
        if (answer == 'Y' || answer == 'y') {
          // Remembering the accepted name keeps the next exit from asking about the same change
          // again.
          remembered_company_ = now;
        } else {
          bytes::set_text(working_, c::company, remembered_company_);
          screen::show_values(f::kCompany, f::kCompany, records);
        }
      }
      break;
    }
    case f::kPostalCode: {
      if (territory_.empty() || bytes::text(working_, c::postal_code).empty()) break;
      const std::string rep = territory_rep(territory_, bytes::raw_text(working_, c::postal_code));
      // Leaving here, before the rep is blanked, lets a new contact keep its default rep when no
      // territory matches.
      if (rep.empty()) break;
      // A new contact takes the territory's rep over the one it was given by default.
      if (is_new_) bytes::set_text(working_, c::rep_code, "");
      // A stored contact that already has a rep keeps it.
      if (!blank(bytes::raw_text(working_, c::rep_code))) break;
      bytes::set_text(working_, c::rep_code, rep);
      screen::show_values(8, screen::kToLastField, records);
      break;
    }
    case f::kPrefix:
      if (key != terminal::kF7) break;
      // The answer is true even when nothing was picked, so the cursor stays in the field after a
      // cancelled list.
      pick_description(f::kPrefix, '9', "Prefixes", c::prefix, c::prefix.width);
      return true;
    case f::kTitle:
      if (key != terminal::kF7) break;
      pick_description(f::kTitle, '7', "Titles", c::title, c::title.width);
      return true;
    case f::kLastName:
      if (build_salutation(working_, remembered_names_, salutation_style(session_))) {
        screen::show_values(f::kLastName + 1, f::kLastName + 1, records);
        remember();
      }
      break;
    case f::kFax:
      // Only the first three characters are filled: with a telephone starting 212, a fax of three
      // spaces and 5550100 becomes 2125550100.
      if (blank(bytes::raw_text(working_, {c::fax.offset, kAreaCode})))
        bytes::set_text(working_, {c::fax.offset, kAreaCode}, bytes::raw_text(working_, {c::telephone.offset, kAreaCode}));
      screen::show_values(f::kFax, f::kFax, records);
      break;
    default:
      break;
  }
  // This follows the switch so that a salutation just rebuilt is already in the record when the
  // name line is made.
  if (field == f::kNumber || field == f::kLastName) rebuild_name_line();
  return false;
}

}  // namespace records
