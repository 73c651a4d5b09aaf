// The form that formdemo shows when it is given none: one field of each kind the editor enters,
// notes edited in their window and a field that repeats among them, inside a single-line box,
// with the record layout its values are kept in.
#pragma once

#include <cstdint>
#include <vector>

namespace formdemo {

// Bytes of the demo record; every field's value lies inside it.
inline constexpr std::size_t kRecordSize = 400;

std::vector<std::uint8_t> demo_form_record();

}  // namespace formdemo
