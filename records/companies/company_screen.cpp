// The company screen's loop: the empty screen, a company on its pages, and the keys on them.
#include "records/companies/company_screen.h"

#include <memory>

#include "layouts/company.h"
#include "platform/bytes/text.h"
#include "records/companies/company_delete.h"
#include "records/companies/company_save.h"
#include "records/companies/company_screen_state.h"
#include "records/companies/country_check.h"
#include "records/contacts/access_rule.h"
#include "records/contacts/contact_delete.h"
#include "records/contacts/contact_forms.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/record_fields.h"
#include "records/contacts/record_number.h"
#include "records/contacts/territory.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_navigation.h"
#include "screen/editor/form_values.h"
#include "screen/editor/today.h"
#include "screen/editor/date_rules.h"
#include "screen/output/messages.h"
#include "screen/output/national_settings.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace k = company_rec;
namespace f = company_field;
using terminal::Key;

constexpr Key kAltF5 = terminal::kAltF1 + 4 * 0x100;
constexpr std::size_t kAreaCode = 3;
constexpr int kDeletingRow = 22;  // where the core cleared rows 22 and 23

bool yes(Key key) { return key == 'Y' || key == 'y'; }

}  // namespace

void company_screen(core::SessionState& session) {
  auto screen = std::make_unique<CompanyScreen>(session);
  if (!screen->open()) return;
  screen->run();
}

bool CompanyScreen::field_exit(int field, Key) {
  screen::RecordPointers records{working_, count_text_};
  switch (field) {
    case f::kName: {
      const std::string now(bytes::raw_text(working_, k::name));
      if (now != remembered_name_ && !bytes::blank(remembered_name_)) {
        if (yes(screen::message_box(kMsgConfirmCompanyChange))) {
          remembered_name_ = now;
        } else {
          bytes::set_text(working_, k::name, remembered_name_);
          screen::show_values(f::kName, f::kName, records);
        }
      }
      break;
    }
    case f::kPostalCode: {
      if (territory_.empty() || bytes::text(working_, k::postal_code).empty()) break;
      const std::string rep = territory_rep(territory_, bytes::raw_text(working_, k::postal_code));
      if (rep.empty()) break;
      // A new company takes the territory's rep over the one it was given by default.
      if (is_new_) bytes::set_text(working_, k::rep_code, "");
      if (!bytes::blank(bytes::raw_text(working_, k::rep_code))) break;
      bytes::set_text(working_, k::rep_code, rep);
      screen::show_values(f::kPostalCode + 1, screen::kToLastField, records);
      break;
    }
    case f::kCountry: {
      bool known = true;
      if (country_code_known(codes_, bytes::raw_text(working_, k::country), known) == 0 && !known) return true;
      set_phone_formats();
      break;
    }
    case f::kAreaCodeToFax:
      if (bytes::blank(bytes::raw_text(working_, {k::fax.offset, kAreaCode})))
        bytes::set_text(working_, {k::fax.offset, kAreaCode}, bytes::raw_text(working_, {k::telephone.offset, kAreaCode}));
      screen::show_values(0, screen::kToLastField, records);
      break;
    default:
      break;
  }
  return false;
}

bool CompanyScreen::save(bool clear_after) {
  restore_key();
  return finish_save(save_company(files(), working_, saved_, save_settings()), clear_after);
}

void CompanyScreen::new_company(std::string_view typed) {
  // Companies and contacts share the database's numbering record; a number is issued only when
  // no company holds it.
  NumberingFiles numbering{volume_, companies_, session_.database_name, session_.record_number_prefix};
  std::string number;
  if (issue_record_number(numbering, typed, number) != 0) return;
  begin_record(number);
}

void CompanyScreen::delete_shown() {
  if (!confirm_delete()) return;
  screen::Context& ui = screen::ui();
  const std::string number(bytes::raw_text(working_, k::number));
  screen::show_message_at(kDeletingRow, 2, ui.colours.on_fill(ui.colours.message), kMsgDeletingCompany,
                          {screen::MessageArg(number)});
  if (is_new_) {
    // Never stored: nothing of it is on file.
    clear_record();
    return;
  }
  // delete_company lets go of the company's lock once the company is gone; a failure before then
  // leaves it locked, and clearing the screen lets go of it.
  if (delete_company(files(), number) == 0) locked_number_.clear();
  clear_record();
}

void CompanyScreen::page_one_key(Key key, int& current) {
  switch (key) {
    case terminal::kF3:
      if (save(false)) contacts("");
      current = first_field();
      break;
    case terminal::kF4:
      turn_page(1);
      current = 0;
      break;
    case terminal::kF5:
    case kAltF5:
      if (save(false)) activities();
      current = first_field();
      break;
    case terminal::kF6:
      copy_company();
      current = first_field();
      break;
    default:
      break;
  }
}

bool CompanyScreen::empty_screen_key(Key key) {
  if (key != terminal::kF4) return false;
  contacts("");
  return true;
}

}  // namespace records
