// The menu of more functions; see more_keys_menu.h.
#include "records/contacts/more_keys_menu.h"

#include "screen/output/function_key_line.h"
#include "screen/output/wait_key.h"
#include "screen/windows/help_pages.h"

namespace records {
namespace {

// Runs a menu as one loop that draws the ten labels, waits for a key and sorts it: leave, show
// help, ignore, or hand to choose. A key reaches choose only when its label holds something other
// than spaces, and an answer of true ends the loop. Each pass draws the line again.
bool labelled(std::string_view label) { return label.find_first_not_of(' ') != std::string_view::npos; }

}  // namespace

void run_more_keys(const MoreKeys& keys, const std::function<bool(terminal::Key)>& choose) {
  std::array<std::string_view, 10> labels{};
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = keys[i].label;
  for (;;) {
    screen::draw_function_key_line(labels);
    const terminal::Key key = screen::wait_key(23, 79);
    if (key == terminal::kEsc || key == terminal::kF9) return;
    if (key == terminal::kF1) {
      screen::show_help(keys[0].help_id);
      continue;
    }
    if (key >= terminal::kShiftF1 && key <= terminal::kShiftF10) {
      // Function keys lie 256 apart in code, so the shift by 8 gives the index: Shift-F3 is two
      // steps past Shift-F1, hence keys[2].
      const std::size_t n = static_cast<std::size_t>((key - terminal::kShiftF1) >> 8);
      if (!keys[n].help_id.empty()) screen::show_help(keys[n].help_id);
      continue;
    }
    if (key < terminal::kF2 || key > terminal::kF10) continue;
    const std::size_t n = static_cast<std::size_t>((key - terminal::kF1) >> 8);
    if (!labelled(keys[n].label)) continue;
    if (choose(key)) return;
  }
}

}  // namespace records
