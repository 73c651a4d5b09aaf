// The "Enter a new" dialog (see ask_new_name.h).
#include "core/databases/ask_new_name.h"

#include <algorithm>

#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/editor/text_entry.h"
#include "screen/output/windows.h"

namespace core {
namespace {

// Asks for one name in a framed window and leaves the answer in the caller's record bytes. The
// screen beneath is saved before the window is drawn and put back as soon as the entry ends,
// whichever key ended it. The bool result tells the caller whether those bytes hold a usable name.
constexpr int kRegionColumn = 13;
constexpr int kRegionWidth = 44;
constexpr int kRegionRows = 5;
constexpr int kWindowColumn = 15;
constexpr int kWindowLines = 3;
constexpr int kWindowWidth = 40;
constexpr int kTextColumn = 17;
constexpr int kFieldColumnAfterLabel = 18;

}  // namespace

bool ask_new_name(bytes::Bytes record, bytes::Field field, std::string_view label, int row) {
  // A field that is empty or reaches outside the record is refused before anything is drawn, so
  // the subspan below stays in bounds.
  if (!bytes::fits(record, field.offset, field.width) || field.width == 0) return false;
  screen::SavedRegion saved;
  screen::save_region({row, kRegionColumn, kRegionRows, kRegionWidth}, saved);
  screen::line_window({row + 1, kWindowColumn, kWindowLines, kWindowWidth}, {});
  screen::Context& ui = screen::ui();
  const std::uint8_t frame = ui.colours.on_fill(ui.colours.frame);
  ui.cells->write_text(row + 1, kTextColumn, kEnterANew, frame);
  ui.cells->write_text(row + 2, kTextColumn, label, frame);

  // A view, not a copy: clearing and typing act directly on the caller's record, so the field's
  // old content is lost even when the user cancels.
  const bytes::Bytes value = record.subspan(field.offset, field.width);
  std::fill(value.begin(), value.end(), std::uint8_t{' '});
  // One blank stands between label and field: "Database Name:" has 14 characters from column 17,
  // so the field starts at 14 + 18 = 32.
  const int column = static_cast<int>(label.size()) + kFieldColumnAfterLabel;
  const terminal::Key key = screen::enter_text(value, row + 2, column, static_cast<int>(field.width), 'A');
  screen::restore_region(saved);
  // Esc blanks whatever was typed, so a cancelled entry leaves no half name behind.
  if (key == terminal::kEsc) {
    std::fill(value.begin(), value.end(), std::uint8_t{' '});
    return false;
  }
  return std::any_of(value.begin(), value.end(), [](std::uint8_t c) { return c != ' ' && c != 0; });
}

}  // namespace core
