// The interim menu step (see interim_menu.h).
#include "core/interim_menu.h"

#include <string>

#include "screen/messages.h"
#include "screen/screen_context.h"
#include "screen/wait_key.h"

namespace core {
namespace {

// Reads a selection code from the keyboard on an otherwise empty screen and hands it over in the
// session. One loop redraws the typed digits, waits for a key and applies it, until Enter accepts
// a code or the step is ended. The return value is 1 for a code to carry out and 0 for the end.
constexpr int kPromptRow = 12;
constexpr int kPromptColumn = 2;
constexpr std::size_t kMaxDigits = 2;
constexpr std::int16_t kEndCode = 999;

}  // namespace

int InterimMenu::run_menus(SessionState& s, bool, int& highlighted_item) {
  screen::Context& ui = screen::ui();
  highlighted_item = 0;
  ui.cells->clear_all(ui.colours.fill());
  screen::show_clock();
  const int width = screen::show_message_at(kPromptRow, kPromptColumn, ui.colours.on_fill(ui.colours.normal),
                                            kMsgInterimMenu);
  const int column = kPromptColumn + width + 1;
  std::string digits;
  for (;;) {
    // Four columns are cleared on each pass, so a digit removed with Backspace disappears from the
    // screen.
    ui.cells->clear({kPromptRow, column, 1, 4}, ui.colours.fill());
    ui.cells->write_text(kPromptRow, column, digits, ui.colours.on_fill(ui.colours.highlight));
    const terminal::Key k = screen::wait_key(kPromptRow, column + static_cast<int>(digits.size()));
    // kNoKey ends the step just as Esc does, so the loop does not keep asking when no key is
    // delivered.
    if (k == terminal::kEsc || k == terminal::kNoKey) {
      s.selection_code = kEndCode;
      return 0;
    }
    // A third digit is ignored, which keeps codes at 99 or below and so apart from the end code
    // 999.
    if (k >= '0' && k <= '9' && digits.size() < kMaxDigits) digits.push_back(static_cast<char>(k));
    if (k == terminal::kBackspace && !digits.empty()) digits.pop_back();
    // Enter with nothing typed does nothing, so stoi always has at least one digit; "07" gives 7.
    if (k == terminal::kEnter && !digits.empty()) {
      const int code = std::stoi(digits);
      digits.clear();
      // The digits are already cleared, so the prompt comes back empty.
      if (code == 24) continue;
      s.selection_code = static_cast<std::int16_t>(code);
      return 1;
    }
  }
}

}  // namespace core
