// The user status list (see user_status.h).
#include "core/logon/user_status.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/logon/logon_log.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/data_file.h"
#include "store/file_catalogue.h"
#include "store/record_file.h"

namespace core {
namespace {

// Shows the logon log page by page over the current screen and puts the screen back afterwards.
// show_user_status walks the log in key order and passes each record to show_entry, which formats
// two rows and has the status reworded by status_shown. The region is saved before anything is
// cleared or drawn, and both ways out of the loop, Esc and the end of the reading, lead to the
// same closing and restoring.
constexpr std::string_view kInAMenu = "In a Menu";
constexpr std::string_view kNotUsing = "Not using Vendalo 3";
constexpr std::size_t kBlankNameTest = 10;
constexpr std::size_t kWhoRepPart = 6;  // rep code and the two blanks before the name

// A field as it is shown: its bytes, with control characters and NULs as blanks.
std::string shown(bytes::ConstBytes rec, bytes::Field f) {
  std::string s(bytes::raw_text(rec, f));
  // Padding to the full width keeps the texts that follow in their columns.
  s.resize(f.width, ' ');
  // The test needs unsigned values: as a signed char, a byte of 0x80 or more would be negative and
  // turn into a blank.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return s;
}

using bytes::trimmed;

bool begins(std::string_view whole, std::string_view part) { return whole.substr(0, part.size()) == part; }

std::string status_shown(bytes::ConstBytes rec) {
  // Trimming is essential, since the padded field could never be the beginning of the short word
  // "Logon".
  const std::string status = trimmed(shown(rec, log_rec::status));
  // The stored status is the part here, not the whole. "Logo" begins both words and reads as "In a
  // Menu" because this test comes first; "Logof" reaches the next one. A blank status also matches
  // here.
  if (begins(kLogon, status)) return std::string(kInAMenu);
  if (begins(kLogoff, status)) return std::string(kNotUsing);
  return status;
}

void show_entry(bytes::ConstBytes rec, int row) {
  screen::Context& ui = screen::ui();
  const std::uint8_t attr = ui.colours.on_fill(ui.colours.highlight);
  std::string who = shown(rec, log_rec::who);
  // The name starts at index 5, after the 3 characters of the rep code and two blanks. Indexes 5
  // to 14 are tested, but the full width of the name is blanked.
  if (who.substr(kWhoRepPart - 1, kBlankNameTest).find_first_not_of(' ') == std::string::npos)
    who.replace(kWhoRepPart - 1, log_rec::user_name.width, log_rec::user_name.width, ' ');
  ui.cells->write_text(row, 1, who + " Last On: " + shown(rec, log_rec::when), attr);
  ui.cells->write_text(row + 1, 6,
                       "Last Database: " + shown(rec, log_rec::database_name) + "        Status: " + status_shown(rec),
                       attr);
}

void clear_list_area() {
  screen::Context& ui = screen::ui();
  // Eight entries of two rows take rows 4 to 19, all within this area.
  ui.cells->clear({kUserStatusFirstRow, 1, 17, 78}, ui.colours.fill());
}

}  // namespace

void show_user_status(const SessionState&) {
  store::DataFile log(store::catalogue::kLogFile, recmgr::kOpenReadOnly, {});
  // Leaves before the screen is touched.
  if (!log.is_open()) return;

  screen::Context& ui = screen::ui();
  screen::SavedRegion saved;
  screen::save_region({2, 1, 22, 78}, saved);
  ui.cells->clear({2, 1, 21, 78}, ui.colours.fill());

  std::vector<std::uint8_t> rec = log.record_buffer(log_rec::kLength);
  bool left = false;
  std::int16_t status = store::check_io("start", log.number(), store::start_read(log.number(), 0, ""));
  // A start key that is no key of the file still places the reading at the first one after it.
  if (status == recmgr::kKeyNotFound) status = 0;
  int on_page = 0;
  while (status == 0) {
    // Without this, a record shorter than the one before would show the tail of the previous
    // entry.
    std::fill(rec.begin(), rec.end(), std::uint8_t{0});
    status = store::read_forward(log.number(), 0, rec);
    // A record longer than the buffer is shown as far as it was read.
    if (status == recmgr::kDataBufferTooShort) status = 0;
    if (store::check_io("read forward", log.number(), status) != 0) break;
    // The page is tested only once a further record has been read, so exactly 8 entries go
    // straight to the end message; the ninth brings up the question and then opens the new page.
    if (on_page == kUserStatusEntriesPerPage) {
      if (screen::message_box(kMsgMoreUsers) == terminal::kEsc) {
        left = true;
        break;
      }
      clear_list_area();
      on_page = 0;
    }
    // Entries 0 to 7 of a page start at rows 4, 6 and so on up to 18.
    show_entry(rec, kUserStatusFirstRow + 2 * on_page);
    ++on_page;
  }
  if (!left) screen::message_box(kMsgEndOfUsers);
  log.close();
  screen::restore_region(saved);
}

}  // namespace core
