// Printing one activity; see activity_print.h.
#include "records/activities/activity_print.h"

#include "devices/output_channel.h"
#include "layouts/contact.h"
#include "platform/bytes/text.h"
#include "platform/terminal/keys.h"
#include "records/contacts/salutation.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"

namespace records::activities {

namespace a = activity_rec;
namespace c = contact_rec;

namespace {

constexpr int kMsgPrinting = 149;

// The text before the name and the text before the telephone are both 39 characters long (9 + 30,
// and 9 + 10 + 20), which keeps the two in line. The number of lines returned sets how much room a
// page has left.
std::vector<std::string> header(bytes::ConstBytes contact) {
  return {"Company: " + bytes::padded(bytes::raw_text(contact, c::company), 30) + " Name: " + name_line(contact),
          " Record: " + bytes::padded(bytes::raw_text(contact, c::number), 10) + std::string(20, ' ') +
              " Phone: " + screen::show_phone(bytes::raw_text(contact, c::telephone)),
          std::string(78, '-')};
}

// Comment lines "A", "", "", "B" come out as "A", "", "B". The unused tail of a comment therefore
// prints as one empty line, and blank lines at its start as one as well.
std::vector<std::string> body(const Activity& act, const CodeNames& names) {
  std::vector<std::string> lines{activity_line(act, names), follow_up_line(act, names), completion_line(act, names)};
  bool empty_run = false;
  for (const auto& line : act.comment) {
    const std::string text = bytes::trimmed(line);
    if (text.empty()) {
      if (!empty_run) lines.push_back("");
      empty_run = true;
    } else {
      lines.push_back(text);
      empty_run = false;
    }
  }
  return lines;
}

// An empty printer state counts as not the screen, so the longer printer page applies.
bool to_screen() {
  const bytes::Bytes state = devices::printer_state();
  return !state.empty() && state[0] == 'S';
}

}  // namespace

// With the 3 header lines, a printer page of 59 has room for 56 body lines and a screen page of 20
// for 17. A body of 58 lines thus takes two printer pages, of 56 and 2 lines.
std::vector<std::vector<std::string>> activity_print_pages(bytes::ConstBytes contact, const Activity& act,
                                                           const CodeNames& names, std::size_t page_lines) {
  const std::vector<std::string> head = header(contact);
  // A page too short for the header and one line still shows one line a page.
  const std::size_t room = page_lines > head.size() ? page_lines - head.size() : 1;
  std::vector<std::vector<std::string>> pages;
  for (const auto& line : body(act, names)) {
    // The page's size includes its header, so the limit must include it as well.
    if (pages.empty() || pages.back().size() >= head.size() + room) pages.push_back(head);
    pages.back().push_back(line);
  }
  return pages;
}

void print_activity(bytes::ConstBytes contact, const Activity& act, const CodeNames& names) {
  const auto pages = activity_print_pages(contact, act, names, to_screen() ? kScreenPageLines : kPrinterPageLines);
  for (std::size_t p = 0; p < pages.size() && !devices::output_stopped(); ++p) {
    // Sent between pages, not before the first or after the last.
    if (p > 0) devices::send_control(0);
    for (const auto& line : pages[p]) {
      if (devices::output_stopped()) return;
      devices::write_line(bytes::trimmed(line));
    }
  }
}

bool choose_and_print_activity(bytes::ConstBytes contact, const Activity& act, const CodeNames& names) {
  // Leaving here, or on a failed open, happens before the channel is open, so there is nothing to
  // close.
  if (devices::printer_setup(kActivityPrintKind) != terminal::kF9) return false;
  if (devices::open_output() != 0) return false;
  const bool printer = !to_screen();
  if (printer) {
    screen::Context& ui = screen::ui();
    screen::show_message_at(22, 2, ui.colours.on_fill(ui.colours.message), kMsgPrinting);
  }
  // When the wait for the printer is given up, nothing is printed, but the opened channel must
  // still be closed, and the answer is still true.
  if (devices::printer_ready() != devices::kGaveUp) print_activity(contact, act, names);
  // A printer's last page is ejected by the channel's close; the screen ends with its own message.
  devices::close_output();
  return true;
}

}  // namespace records::activities
