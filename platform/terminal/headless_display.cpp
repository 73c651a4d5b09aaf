// The headless display.
#include "platform/terminal/headless_display.h"

#include "platform/terminal/key_decoder.h"

namespace terminal {

// Stands in for a terminal in memory. Presenting updates a mirror of the shown cells and counts
// the changed ones, while the push methods queue arrivals that reading takes from the front, one
// per call.
void HeadlessDisplay::present(const Screen& screen) {
  std::size_t sent = 0;
  shown_.update(screen, [&](int, int, Cell) { ++sent; });
  cursor_ = screen.cursor();
  ++presents_;
  cells_sent_ += sent;
  last_cells_sent_ = sent;
}

InputStatus HeadlessDisplay::read_input(std::string& bytes, int) {
  // Checked before the script, so arrivals queued behind a hang-up are never delivered, though
  // input_pending() still reports them.
  if (hung_up_) return InputStatus::kHungUp;
  if (script_.empty()) return InputStatus::kClosed;
  Arrival next = std::move(script_.front());
  script_.pop_front();
  switch (next.kind) {
    case Arrival::Kind::kPause: return InputStatus::kTimeout;
    case Arrival::Kind::kHangUp:
      hung_up_ = true;
      return InputStatus::kHungUp;
    case Arrival::Kind::kBytes: break;
  }
  bytes += next.bytes;
  return InputStatus::kData;
}

void HeadlessDisplay::suspend() {
  ++suspends_;
  suspended_ = true;
}

void HeadlessDisplay::resume() {
  suspended_ = false;
  // A program ran on the terminal: everything is drawn again.
  shown_.invalidate();
}

void HeadlessDisplay::push_bytes(std::string_view bytes) {
  // An empty arrival would make read_input() answer kData with nothing appended, for instance for
  // a key that has no byte form.
  if (!bytes.empty()) script_.push_back({Arrival::Kind::kBytes, std::string(bytes)});
}

void HeadlessDisplay::push_key(Key key) {
  push_bytes(key_bytes(key));
  // Without the pause, a following letter could join the Esc byte and decode as an Alt key.
  if (key == kEsc) push_pause();
}

void HeadlessDisplay::push_keys(std::initializer_list<Key> keys) {
  for (Key k : keys) push_key(k);
}

void HeadlessDisplay::push_text(std::string_view utf8) { push_bytes(utf8); }

void HeadlessDisplay::push_pause() { script_.push_back({Arrival::Kind::kPause, {}}); }

void HeadlessDisplay::push_hang_up() { script_.push_back({Arrival::Kind::kHangUp, {}}); }

std::string HeadlessDisplay::text(int row, int column, int width) const {
  std::string out;
  // Positions off the screen are skipped, not padded, so the result can be shorter than width:
  // column -2 with width 5 yields three characters.
  for (int x = column; x < column + width && x < kScreenColumns; ++x)
    if (x >= 0 && row >= 0 && row < kScreenRows) out += shown_.cell(row, x).ch;
  return out;
}

}  // namespace terminal
