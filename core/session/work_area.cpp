// The record work area (see work_area.h).
#include "core/session/work_area.h"

#include <algorithm>
#include <memory>
#include <new>

namespace core {
namespace {
// Owns the single block behind every span that record_work_area hands out. Freeing it ends those
// spans, so they must not be used afterwards.
std::unique_ptr<std::uint8_t[]> area;
}

bool allocate_record_work_area() {
  // The nothrow form turns short memory into a null pointer instead of an exception. A second call
  // keeps the block and only clears it, so spans already handed out stay valid.
  if (!area) area.reset(new (std::nothrow) std::uint8_t[kWorkAreaSize]);
  if (!area) return false;
  clear_record_work_area();
  return true;
}

void free_record_work_area() { area.reset(); }

std::span<std::uint8_t> record_work_area() {
  return area ? std::span<std::uint8_t>(area.get(), kWorkAreaSize) : std::span<std::uint8_t>();
}

void clear_record_work_area() {
  if (area) std::fill_n(area.get(), kWorkAreaSize, std::uint8_t{0});
}

}  // namespace core
