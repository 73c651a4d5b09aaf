// F9 on a company: the menu of more functions on the function-key line, Preferences (form
// "KWPM21") and System fields (form "CMPSYS").
//
// Reports and Other programs, and DOS commands, say that they are not available in this version.
// After each choice the page's form is loaded again and the company drawn with the title.
#include <vector>

#include "records/companies/company_screen_state.h"
#include "records/contacts/contact_forms.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/more_keys_menu.h"
#include "records/contacts/preferences_screen.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_values.h"
#include "screen/output/messages.h"

namespace records {
namespace {

using terminal::Key;

constexpr MoreKeys kCompanyMoreKeys{{{"Help        ", "FK-301"},
                                     {"Preferences ", "FK-325"},
                                     {"System Flds", "FK-293"},
                                     {"DOS Commands", "FK-003"},
                                     {"", ""},
                                     {"Reports", "FK-295"},
                                     {"", ""},
                                     {"Other Progs", "FK-298"},
                                     {"Toggle Key", ""},
                                     {"", ""}}};

}  // namespace

void CompanyScreen::more_functions() {
  MoreKeys keys = kCompanyMoreKeys;
  if (session_.dos_commands_allowed == 0) keys[3] = {};
  run_more_keys(keys, [this](Key key) {
    switch (key) {
      case terminal::kF2:
        edit_preferences(session_, control_);
        return true;
      case terminal::kF3:
        system_fields();
        return true;
      case terminal::kF4:
      case terminal::kF6:
      case terminal::kF8:
        screen::message_box(kMsgNotAvailable);
        return true;
      default:
        return false;
    }
  });
  show_record();
}

void CompanyScreen::system_fields() {
  std::vector<std::uint8_t> form;
  if (read_control_form(control_, company_form::kSystemFields, form) != 0) return;
  load_into_form_buffer(form);
  screen::RecordPointers records{working_, count_text_};
  screen::draw_form();
  screen::show_values(0, screen::kToLastField, records);
  // What the program keeps for a company is shown, never edited.
  screen::message_box(kMsgPressAKey);
}

}  // namespace records
