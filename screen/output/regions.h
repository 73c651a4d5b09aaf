// Saved screen regions: a rectangle of cells copied off the screen and put back later.
//
// A window, a message box or a list that draws over the screen first saves what it covers and
// restores it when it leaves. A saved region keeps its rectangle (left column, top row, width and
// height, clipped to the screen) with the cells row by row, so restoring needs nothing but the
// region. Saving can fail when memory is short; the caller then goes on without the copy and
// decides what that means (most simply leave the screen as it is afterwards).
#pragma once

#include <cstdint>

#include "platform/terminal/screen.h"

namespace screen {

inline constexpr std::int16_t kRegionNoMemory = 1;

class SavedRegion {
 public:
  SavedRegion() = default;
  SavedRegion(SavedRegion&&) = default;
  SavedRegion& operator=(SavedRegion&&) = default;
  SavedRegion(const SavedRegion&) = delete;
  SavedRegion& operator=(const SavedRegion&) = delete;

  // Whether the region holds cells to restore.
  bool held() const { return held_; }
  // Where the cells came from, clipped to the screen.
  const terminal::Rect& rect() const { return block_.rect; }

 private:
  friend std::int16_t save_region(const terminal::Rect&, SavedRegion&);
  friend void restore_region(SavedRegion&);
  terminal::CellBlock block_;
  bool held_ = false;
};

// Copies the cells of the rect into region. Answers 0, or kRegionNoMemory with the region left
// empty.
std::int16_t save_region(const terminal::Rect& rect, SavedRegion& region);

// Copies the cells back where they came from and empties the region; an empty region changes
// nothing.
void restore_region(SavedRegion& region);

namespace detail {
// Makes the next count saves fail as if memory were short (tests of the callers' fallbacks).
void fail_next_region_saves(int count);
}  // namespace detail

}  // namespace screen
