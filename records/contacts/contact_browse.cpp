// PgDn and PgUp: the next or previous contact in record-number order, and F7 through the finder.
//
// Browsing starts from the number on the screen (or the typed one). Records the see rule refuses
// are passed over; one that another user holds shows message 486 and the walk goes on. After nine
// records passed over message 119 says that the walk is still going, and Esc (answered with Esc
// again at message 18) stops it. At the end: message 122.
#include <string>
#include <vector>

#include "layouts/contact.h"
#include "records/contacts/contact_screen.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/record_number.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "screen/output/dictionary.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;

constexpr int kPassedBeforeNotice = 9;
constexpr int kMsgConfirmStop = 18;
constexpr int kNoticeRow = 22;

}  // namespace

void ContactScreen::browse(bool forward) {
  const std::string from(bytes::raw_text(working_, c::number));
  if (browse_by_finder(forward)) return;
  clear_record();
  std::string start = from;
  const bool from_nothing = start.find_first_not_of(' ') == std::string::npos;
  if (from_nothing) start = forward ? std::string(1, '\0') : std::string(kRecordNumberWidth, '\xFF');
  std::int16_t status = store::start_read(contacts_, 0, start);
  if (status != 0 && status != 4 && status != 9 && store::check_io("start", contacts_, status) != 0) return;
  std::vector<std::uint8_t> record(c::kMaxLength, 0);
  int passed = 0;
  screen::Context& ui = screen::ui();
  for (;;) {
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    status = forward ? store::read_forward(contacts_, 0, record) : store::read_backward(contacts_, 0, record);
    if (status == 9 || status == 4) break;
    if (status != 22 && store::check_io(forward ? "read fwrd" : "read f/b", contacts_, status) != 0) return;
    const std::string number(bytes::raw_text(record, c::number));
    if (number == from && !from_nothing) continue;  // the record the walk starts from
    if (!may_see(user_, bytes::raw_text(record, c::rep))) {
      if (++passed == kPassedBeforeNotice) screen::show_message_at(kNoticeRow, 2, ui.colours.on_fill(ui.colours.message), kMsgScanning);
      // A key during a long walk: Esc, confirmed with Esc at message 18, stops it.
      if (ui.keys->key_ready() && ui.keys->read_key() == terminal::kEsc &&
          screen::message_box(kMsgConfirmStop) == terminal::kEsc)
        return;
      continue;
    }
    if (begin_record(number)) return;
    // Held by another user (message 486 was shown) or refused: on to the next one.
  }
  screen::message_box(kMsgNoMoreRecords, {screen::MessageArg("")});
  if (!from_nothing) bytes::set_text(working_, c::number, "");
}

FindContext ContactScreen::find_context() {
  FindContext context;
  context.contacts_file = contacts_;
  context.dictionary = dictionary_.get();
  context.dictionary_file = screen::dictionary_path(session_.database_directory, false);
  context.code_file = store::join_path(session_.database_directory, "P3.DAT");
  context.list_layout = list_layout_;
  context.list_heading = list_heading_;
  context.may_see = [this](bytes::ConstBytes record) { return may_see(user_, bytes::raw_text(record, c::rep)); };
  return context;
}

void ContactScreen::find(FindRequest request) {
  clear_record();
  ContactFinder& f = contact_finder();
  if (!f) {
    screen::message_box(kMsgNotAvailable);
    return;
  }
  const FindResult result = f(find_context(), request);
  if (result.kind == FindResult::Kind::show) begin_record(result.number);
  else if (result.kind == FindResult::Kind::new_contact) new_contact("");
}

// A browse by the criterion of the last find; false when there is none and the record numbers
// are walked instead.
bool ContactScreen::browse_by_finder(bool forward) {
  ContactFinder& f = contact_finder();
  if (!f) return false;
  clear_record();
  const FindResult result = f(find_context(), forward ? FindRequest::browse_forward : FindRequest::browse_backward);
  if (result.kind == FindResult::Kind::no_criterion) return false;
  if (result.kind == FindResult::Kind::show) begin_record(result.number);
  return true;
}

}  // namespace records
