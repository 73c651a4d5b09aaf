// A one-line notice at row 22; see notice_line.h.
#include "screen/editor/notice_line.h"

#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"

namespace screen {

// Puts a message over the form and answers the key that dismisses it. The two rows are saved
// before the clear and restored before returning; the wait stands at column 2 plus write_text's
// count.
terminal::Key show_notice(std::string_view text) {
  constexpr int kRow = 22;
  constexpr int kColumn = 2;
  Context& c = ui();
  SavedRegion rows;
  save_region({kRow, 0, 2, terminal::kScreenColumns}, rows);
  c.cells->clear({kRow, 0, 2, terminal::kScreenColumns}, c.colours.fill());
  const int written = c.cells->write_text(kRow, kColumn, text, c.colours.message);
  const terminal::Key key = wait_key(kRow, kColumn + written);
  restore_region(rows);
  return key;
}

}  // namespace screen
