// The progress line of a scan and its Esc, Esc.
#include "reports/selection/scan_progress.h"

#include "platform/terminal/keys.h"
#include "reports/selection/lookup_dialog.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"

namespace reports {
namespace {
// Shows that a long scan is still running and lets the user end it. The reading loop reports each
// skipped record through passed_over(), which brings up the line at the threshold and turns the
// spinner, and the destructor puts the covered row back.
constexpr char kSpinner[] = {'|', '/', '-', '\\'};
constexpr int kMessageColumn = kSpinnerColumn + 2;
}  // namespace

ScanProgress::ScanProgress(int shown_after) : shown_after_(shown_after) {
  if (shown_after_ == 0) show();
}

ScanProgress::~ScanProgress() {
  if (row_.held()) screen::restore_region(row_);
}

void ScanProgress::show() {
  screen::Context& c = screen::ui();
  if (!shown_) {
    shown_ = true;
    if (screen::save_region({kSpinnerRow, 1, 1, 78}, row_) != 0) return;  // shown without its backing
    c.cells->clear({kSpinnerRow, 1, 1, 78}, c.colours.fill());
    screen::show_message_at(kSpinnerRow, kMessageColumn, c.colours.on_fill(c.colours.message), kMsgSearching);
  }
  c.cells->write_text(kSpinnerRow, kSpinnerColumn, std::string(1, kSpinner[turn_++ % 4]),
                      c.colours.on_fill(c.colours.highlight));
}

bool ScanProgress::passed_over() {
  ++passed_;
  // With shown_after 10 the first nine records leave the screen alone.
  if (shown_ || passed_ >= shown_after_) show();
  screen::Context& c = screen::ui();
  // read_key is called only when a key is waiting, so the scan does not stop to wait for one.
  if (c.keys == nullptr || !c.keys->key_ready()) return true;
  if (c.keys->read_key() != terminal::kEsc) return true;
  return screen::message_box(kMsgStopScan) != terminal::kEsc;
}

}  // namespace reports
