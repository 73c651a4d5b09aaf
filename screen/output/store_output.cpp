// The store's error output on the screen; see store_output.h.
#include "screen/output/store_output.h"

#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"

namespace screen {

// Passes the store's output on to the context's cells, fetching the context on each call. Writing
// leaves the cursor behind the text and the key wait takes its position from that cursor, so a
// prompt is written before the wait.
void StoreOutput::clear_rows(int first_row, int last_row) {
  if (last_row < first_row) return;
  Context& c = ui();
  c.cells->clear({first_row, 0, last_row - first_row + 1, terminal::kScreenColumns}, c.colours.fill());
}

void StoreOutput::write_at(int row, int column, std::string_view text, store::StoreTextStyle style) {
  Context& c = ui();
  constexpr std::uint8_t kBrightWhite = 15;
  const std::uint8_t attr =
      style == store::StoreTextStyle::attribute_15 ? kBrightWhite : c.colours.on_fill(c.colours.message);
  const int written = c.cells->write_text(row, column, text, attr);
  c.cells->set_cursor(row, column + written);
}

std::uint16_t StoreOutput::wait_key() {
  const terminal::Cursor& cursor = ui().cells->cursor();
  return screen::wait_key(cursor.row, cursor.column);
}

void install_store_output() {
  // Static because the store is handed its address, which must outlive this call.
  static StoreOutput output;
  store::set_store_screen(&output);
}

}  // namespace screen
