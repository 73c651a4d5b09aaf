// The browser's notices at row 20 (see browser.h).
#include "programs/tabspy/browser.h"

#include "screen/output/checked_format.h"
#include "screen/output/wait_key.h"

namespace tabspy {

// The row is also the last one of the list, so it is cleared before the text is written and again
// after the key, leaving that row blank.
void notice(const Browser& b, std::string_view format, int status) {
  clear_rows(b, kNoticeRow, kNoticeRow);
  const std::string text = screen::format_message(format, {status});
  write(kNoticeRow, 2, text, kPlainWhite);
  screen::ui().cells->set_cursor(kNoticeRow, 2 + static_cast<int>(text.size()));
  (void)screen::wait_key(kNoticeRow, 2 + static_cast<int>(text.size()));
  clear_rows(b, kNoticeRow, kNoticeRow);
}

}  // namespace tabspy
