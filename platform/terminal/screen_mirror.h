// What a terminal currently shows, kept by a display backend to send only what changed.
//
// update() compares a Screen with the mirror, calls emit(row, column, cell) for every cell that
// differs, and then holds the Screen's cells. It looks only at the rows the Screen changed since the
// version it saw last, unless it is shown a different Screen or was invalidated (after a resize or
// a program that drew on the terminal), when it compares, and emits, everything.
#pragma once

#include <array>
#include <cstdint>

#include "platform/terminal/screen.h"

namespace terminal {

class ScreenMirror {
 public:
  template <class Emit>
  void update(const Screen& screen, Emit&& emit) {
    const bool every_row = !valid_ || screen.id() != screen_id_;
    for (int row = 0; row < kScreenRows; ++row) {
      if (!every_row && !screen.row_changed_since(row, version_)) continue;
      const auto cells = screen.row_cells(row);
      for (int column = 0; column < kScreenColumns; ++column) {
        Cell& shown = cells_[row * kScreenColumns + column];
        if (valid_ && shown == cells[column]) continue;
        shown = cells[column];
        emit(row, column, shown);
      }
    }
    screen_id_ = screen.id();
    version_ = screen.version();
    valid_ = true;
  }

  // The next update emits every cell.
  void invalidate() { valid_ = false; }

  Cell cell(int row, int column) const {
    if (row < 0 || row >= kScreenRows || column < 0 || column >= kScreenColumns) return Cell{};
    return cells_[row * kScreenColumns + column];
  }

 private:
  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
  std::uint64_t screen_id_ = 0;
  std::uint64_t version_ = 0;
  bool valid_ = false;
};

}  // namespace terminal
