// The new-number window of F6; see new_number_window.h.
#include "records/contacts/new_number_window.h"

#include "records/contacts/record_number.h"
#include "screen/editor/text_entry.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/output/windows.h"

namespace records {
namespace {

// Reads a record number in a small window laid over the screen. The covered area is saved first,
// the three lines of text are drawn, the entry runs on the middle line, and the area is restored
// before the ending key goes back to the caller.
constexpr int kWindowColumn = 30, kWindowRow = 9, kWindowLines = 3, kWindowWidth = 26;
constexpr std::string_view kEnterANew = "Enter a new";
constexpr std::string_view kOrPressF3 = "or press <F3>";

}  // namespace

terminal::Key ask_new_number(std::string_view number_label, std::string& typed) {
  screen::SavedRegion area;
  const terminal::Rect inside{kWindowRow, kWindowColumn, kWindowLines, kWindowWidth};
  // This comes before any drawing; on failure typed is left as the caller passed it.
  if (screen::save_region(screen::window_area(inside), area) != 0) {
    screen::message_box(screen::kMsgNoMemory);
    return terminal::kEsc;
  }
  screen::line_window(inside, "");
  screen::Context& ui = screen::ui();
  const std::uint8_t attr = ui.colours.on_fill(ui.colours.normal);
  ui.cells->write_text(kWindowRow, kWindowColumn, kEnterANew, attr);
  ui.cells->write_text(kWindowRow + 1, kWindowColumn, number_label, attr);
  ui.cells->write_text(kWindowRow + 2, kWindowColumn, kOrPressF3, attr);
  // Whatever the caller had in typed is lost here: the entry starts from ten blanks.
  typed.assign(kRecordNumberWidth, ' ');
  // The entry stands after the label; the longest label leaves the 10 characters inside the window.
  const int column = kWindowColumn + static_cast<int>(number_label.size()) + 1;
  const terminal::Key key =
      screen::enter_text(typed, kWindowRow + 1, column, static_cast<int>(kRecordNumberWidth), 'a');
  screen::restore_region(area);
  return key;
}

}  // namespace records
