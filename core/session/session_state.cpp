// Small accessors of the session state.
#include "core/session/session_state.h"

#include <algorithm>

namespace core {

// Reads and writes the menu positions as signed 16-bit words, level n at byte 2 x n, and cuts the
// pending request into name and number. A level outside the block reads as 0 and is not written.
// The two request functions answer views into the session's own string, so a view must not be kept
// once pending_request changes.
int menu_item(const SessionState& s, std::size_t level) {
  if (level >= handoff_rec::kMenuLevels) return 0;
  const int item = bytes::get_i16(s.menu_positions, 2 * level);
  return std::max(item, 0);
}

void set_menu_item(SessionState& s, std::size_t level, int item) {
  if (level >= handoff_rec::kMenuLevels) return;
  // Without the clamp the cast would wrap: 40000 would be stored as -25536 and read back as 0,
  // where now 32767 is kept.
  item = std::clamp(item, -32768, 32767);
  bytes::put_i16(s.menu_positions, 2 * level, static_cast<std::int16_t>(item));
}

std::string_view request_name(const SessionState& s) {
  return std::string_view(s.pending_request).substr(0, handoff_rec::kRequestNameChars);
}

std::string_view request_number(const SessionState& s) {
  std::string_view r = s.pending_request;
  // substr throws when it starts beyond the end, so a short request leaves here with an empty
  // number.
  if (r.size() <= handoff_rec::kRequestNameChars) return {};
  return r.substr(handoff_rec::kRequestNameChars, handoff_rec::kRequestNumberChars);
}

}  // namespace core
