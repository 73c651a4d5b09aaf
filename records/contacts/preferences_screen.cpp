// The preferences screen; see preferences_screen.h.
#include "records/contacts/preferences_screen.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "records/contacts/contact_forms.h"
#include "records/contacts/contact_preferences.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_editor.h"
#include "screen/editor/form_navigation.h"
#include "screen/editor/form_values.h"
#include "screen/output/screen_context.h"

namespace records {
namespace {

using terminal::Key;

// The preferences text: five colours of two digits, salutation, dialling, port, follow-up rule,
// letter logging.
constexpr std::size_t kPreferencesSize = 20;
// Two digits for each colour, in the order normal, frame, highlight, message, background: four
// zeros and a 7.
constexpr std::string_view kMonoColours = "0000000007";
// Read the same way, this gives 14, 11, 15, 13 and 1.
constexpr std::string_view kColourColours = "1411151301";

// Writes out only when both characters pass, so a failed field leaves the caller's value alone.
bool two_digits(std::string_view s, int& out) {
  if (s.size() != 2) return false;
  int v = 0;
  for (char ch : s) {
    // A blank counts as zero, since "%2d" pads a small number on the left: " 7" gives 7, but "7 "
    // gives 70.
    if (ch == ' ') ch = '0';
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  out = v;
  return true;
}

}  // namespace

// Works on a text copy of the settings: they are printed into values, the form edits that text,
// and only F10 leads on to the code that parses it and stores the results. The form has to be in
// the form buffer before anything is drawn. If it cannot be read, the screen does not open and
// nothing changes.
void edit_preferences(core::SessionState& session, int control_file) {
  std::vector<std::uint8_t> form;
  if (read_control_form(control_file, "KWPM21", form) != 0) return;
  load_into_form_buffer(form);
  const core::SessionColours& col = session.colours;
  char text[64];
  const ContactPreferences& p = contact_preferences();
  // The remainder by 100 holds each colour to two characters, so the letters that follow stay at
  // offsets 10 to 14, where the code after the loop reads them.
  std::snprintf(text, sizeof text, "%2d%2d%2d%2d%2d%c%c%c%c%c", col.normal % 100, col.frame % 100, col.highlight % 100,
                col.message % 100, col.background % 100, salutation_style(session) == SalutationStyle::formal ? 'F' : 'I',
                dialling_enabled(session) ? 'Y' : 'N', p.modem_port == '2' ? '2' : '1', p.follow_up_rule,
                p.log_letters ? 'Y' : 'N');
  std::vector<std::uint8_t> values(text, text + kPreferencesSize);
  screen::RecordPointers records{values};
  screen::draw_form();
  screen::show_values(0, screen::kToLastField, records);
  int current = 0;
  for (;;) {
    int left = 0, next = 0;
    const Key key = screen::edit_form(0, 0, current, left, next, records);
    if (key == terminal::kEsc) return;
    if (key == terminal::kF3 || key == terminal::kF4) {
      // Only the colour digits are replaced; the choices from offset 10 on keep what the user has
      // typed.
      bytes::set_text(values, {0, 10}, key == terminal::kF3 ? kMonoColours : kColourColours);
      screen::show_values(0, screen::kToLastField, records);
      current = left;
      continue;
    }
    if (key == terminal::kF10) break;
    current = screen::is_move_key(key) ? next : left;
  }
  // Colours outside what a cell's attribute can hold keep the value in use.
  std::array<int, 5> colours{};
  bool good = true;
  // Parsing stops at the first bad pair, because good is tested before the call.
  for (std::size_t i = 0; i < colours.size(); ++i) good = good && two_digits(bytes::raw_text(values, {2 * i, 2}), colours[i]);
  // The five colours are taken together or not at all: one out of range keeps all the old ones,
  // while the settings below are still stored.
  if (good && colours[0] <= core::kMaxForeground && colours[1] <= core::kMaxForeground &&
      colours[2] <= core::kMaxForeground && colours[3] <= core::kMaxForeground && colours[4] <= core::kMaxBackground) {
    core::SessionColours& s = session.colours;
    s.normal = static_cast<std::uint16_t>(colours[0]);
    s.frame = static_cast<std::uint16_t>(colours[1]);
    s.highlight = static_cast<std::uint16_t>(colours[2]);
    s.message = static_cast<std::uint16_t>(colours[3]);
    s.background = static_cast<std::uint16_t>(colours[4]);
    // The background moves to the upper four bits of an attribute byte: background 1 gives a fill
    // of 16.
    s.fill = static_cast<std::uint16_t>(colours[4] * 16);
    // The screen keeps its own byte-sized copy of the colours, which must change along with the
    // session's.
    screen::Attributes& a = screen::ui().colours;
    a.normal = static_cast<std::uint8_t>(s.normal);
    a.frame = static_cast<std::uint8_t>(s.frame);
    a.highlight = static_cast<std::uint8_t>(s.highlight);
    a.message = static_cast<std::uint8_t>(s.message);
    a.background = static_cast<std::uint8_t>(s.background);
  }
  // Any letter but F means informal, and below any but N means yes, so an odd entry still gives a
  // valid setting.
  set_salutation_style(session, values[10] == 'F' ? SalutationStyle::formal : SalutationStyle::informal);
  set_dialling(session, values[11] != 'N');
  ContactPreferences& prefs = contact_preferences();
  prefs.modem_port = values[12] == '2' ? '2' : '1';
  // Anything but a digit leaves the rule as it was.
  if (values[13] >= '0' && values[13] <= '9') prefs.follow_up_rule = static_cast<char>(values[13]);
  prefs.log_letters = values[14] != 'N';
}

}  // namespace records
