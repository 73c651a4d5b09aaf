// F6: the contact copied to a new record number.
//
// The record is saved first and let go; the new number comes from a window ("Enter a new",
// "Record Number:", "or press <F3>"; F3 issues the next number) or, with automatic numbers only,
// is issued at once. The copy keeps company, address and telephone (12-188) and the prefix, and
// starts with blank names, salutation, title and activity summary, as a new contact. A number
// that belongs to another contact already is refused with message 568: taking it would write the
// copy over that contact.
#include "layouts/contact.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/record_number.h"
#include "screen/editor/text_entry.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/output/windows.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;

constexpr int kWindowColumn = 30, kWindowRow = 9, kWindowLines = 3, kWindowWidth = 26;
constexpr std::string_view kEnterANew = "Enter a new";
constexpr std::string_view kRecordNumberLabel = "Record Number:";
constexpr std::string_view kOrPressF3 = "or press <F3>";

// Asks for the number; answers the key the entry ended with, the text in `typed`.
terminal::Key ask_number(std::string& typed) {
  screen::SavedRegion area;
  const terminal::Rect inside{kWindowRow, kWindowColumn, kWindowLines, kWindowWidth};
  if (screen::save_region(screen::window_area(inside), area) != 0) {
    screen::message_box(screen::kMsgNoMemory);
    return terminal::kEsc;
  }
  screen::line_window(inside, "");
  screen::Context& ui = screen::ui();
  const std::uint8_t attr = ui.colours.on_fill(ui.colours.normal);
  ui.cells->write_text(kWindowRow, kWindowColumn, kEnterANew, attr);
  ui.cells->write_text(kWindowRow + 1, kWindowColumn, kRecordNumberLabel, attr);
  ui.cells->write_text(kWindowRow + 2, kWindowColumn, kOrPressF3, attr);
  typed.assign(kRecordNumberWidth, ' ');
  const terminal::Key key = screen::enter_text(typed, kWindowRow + 1, kWindowColumn + static_cast<int>(kRecordNumberLabel.size()) + 1,
                                               static_cast<int>(kRecordNumberWidth), 'a');
  screen::restore_region(area);
  return key;
}

}  // namespace

void ContactScreen::copy_contact() {
  if (!save(false)) return;
  clear_record();
  std::string number;
  NumberingFiles files{volume_, contacts_, session_.database_name, session_.record_number_prefix};
  if (automatic_numbers_only(session_)) {
    if (issue_record_number(files, "", number) != 0) return;
  } else {
    std::string typed;
    const terminal::Key key = ask_number(typed);
    if (key == terminal::kF3) {
      if (issue_record_number(files, typed, number) != 0) return;
    } else if (key != terminal::kEsc) {
      number = normalise_record_number(typed);
    }
  }
  if (number.empty() || number == std::string(kRecordNumberWidth, ' ')) return;  // the screen is cleared

  std::int16_t status = store::read_record(contacts_, number);
  if (status == 0) {
    screen::message_box(kMsgNumberExists, {screen::MessageArg(number)});
    return;
  }
  if (status != 4 && store::check_io("read", contacts_, status) != 0) return;
  status = store::lock_record(contacts_, number);
  if (status == 84) {
    screen::message_box(kMsgRecordInUse, {screen::MessageArg(number)});
    return;
  }
  if (store::check_io("lock", contacts_, status) != 0) return;
  locked_number_ = number;
  bytes::set_text(working_, c::number, number);
  bytes::set_text(working_, c::copy_cleared, "");
  mark_all_changed(working_, saved_);
  is_new_ = true;
  shown_ = true;
  page_ = 1;
  show_record();
  remember();
}

}  // namespace records
