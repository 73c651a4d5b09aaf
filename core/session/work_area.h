// The record work area: 4232 bytes that the record screens share, allocated once at start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace core {

inline constexpr std::size_t kWorkAreaSize = 4232;

// Allocates the area, cleared; false when memory is short.
bool allocate_record_work_area();
void free_record_work_area();
// The area (empty before allocation or after freeing).
std::span<std::uint8_t> record_work_area();
void clear_record_work_area();

}  // namespace core
