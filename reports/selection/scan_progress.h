// What a long scan of a data file shows while it reads: message 119 with a spinner turning
// through "|/-\" at row 22, column 15, and a way out: a key pressed during the scan is read, and
// Esc followed by Esc at message 18 stops it. Any other key is dropped.
#pragma once

#include "screen/output/regions.h"

namespace reports {

class ScanProgress {
 public:
  // shown_after: how many passed-over records come before the message shows (0: at once).
  explicit ScanProgress(int shown_after);
  ~ScanProgress();
  ScanProgress(const ScanProgress&) = delete;
  ScanProgress& operator=(const ScanProgress&) = delete;

  // One record read and passed over; answers false when the user stopped the scan.
  bool passed_over();

 private:
  void show();
  int shown_after_;
  int passed_ = 0;
  int turn_ = 0;
  bool shown_ = false;
  screen::SavedRegion row_;
};

}  // namespace reports
