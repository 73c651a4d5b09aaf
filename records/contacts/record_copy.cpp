// F6 on the contact and company screens: the number of the copy, and the copy taking it.
//
// The shown record is saved first and let go; the new number comes from the new-number window
// (F3 there issues the next number) or, with automatic numbers only, is issued at once. A number
// that a record of the file holds already is refused: taking it would write the copy over it.
#include "records/contacts/contact_preferences.h"
#include "records/contacts/new_number_window.h"
#include "records/contacts/record_number.h"
#include "records/contacts/record_screen_core.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {

bool RecordScreenCore::copy_number(std::string_view label, std::string& number) {
  if (!save(false)) return false;
  clear_record();
  number.clear();
  NumberingFiles files{volume_, record_file(), session_.database_name, session_.record_number_prefix};
  if (automatic_numbers_only(session_)) return issue_record_number(files, "", number) == 0;
  std::string typed;
  const terminal::Key key = ask_new_number(label, typed);
  if (key == terminal::kF3) return issue_record_number(files, typed, number) == 0;
  if (key != terminal::kEsc) number = normalise_record_number(typed);
  return true;
}

bool RecordScreenCore::claim_copy_number(const std::string& number, int exists_message) {
  const int file = record_file();
  const std::int16_t status = store::read_record(file, number);
  if (status == 0) {
    screen::message_box(exists_message, {screen::MessageArg(number)});
    return false;
  }
  if (status != 4 && store::check_io("read", file, status) != 0) return false;
  if (!lock_record(number)) return false;
  bytes::set_text(working_, number_field(), number);
  return true;
}

void RecordScreenCore::show_copy() {
  is_new_ = true;
  shown_ = true;
  page_ = 1;
  show_record();
  remember();
}

}  // namespace records
