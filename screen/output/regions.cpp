// Saving and restoring screen regions; see regions.h.
#include "screen/output/regions.h"

#include <new>
#include <utility>

#include "screen/output/screen_context.h"

namespace screen {
namespace {
// Copies a rectangle of the context's cells into a region and pastes it back at most once per
// save, guided by the held flag.
int failing_saves = 0;
}  // namespace

std::int16_t save_region(const terminal::Rect& rect, SavedRegion& region) {
  // Dropping the old copy first means a failed save cannot leave an earlier picture to be
  // restored.
  region.block_ = {};
  region.held_ = false;
  if (failing_saves > 0) {
    --failing_saves;
    return kRegionNoMemory;
  }
  try {
    region.block_ = ui().cells->copy_block(rect);
  } catch (const std::bad_alloc&) {
    region.block_ = {};
    return kRegionNoMemory;
  }
  region.held_ = true;
  return 0;
}

void restore_region(SavedRegion& region) {
  if (!region.held_) return;
  ui().cells->paste_block(region.block_);
  region.block_ = {};
  region.held_ = false;
}

namespace detail {
void fail_next_region_saves(int count) { failing_saves = count < 0 ? 0 : count; }
}  // namespace detail

}  // namespace screen
