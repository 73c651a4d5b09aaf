// The hand-off reader on arbitrary bytes: any image is taken into a session within range, and the
// session written back into an image never touches the bytes it does not own.
// sources: core/session/handoff_file.cpp core/session/decimal_text.cpp core/session/session_state.cpp
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/session/handoff_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::HandoffImage image{};
  std::memcpy(image.data(), data, std::min(size, image.size()));
  core::SessionState s;
  core::parse_session(image, s);
  if (s.colours.normal > 15 || s.colours.background > 7 || s.colours.fill > 255) std::abort();
  if (s.number_of_users < 1 || s.access_level < 0 || s.access_level > 96) std::abort();
  if (s.database_name.size() > 10 || s.pending_request.size() > 15 || s.own_file_name.size() > 9) std::abort();
  core::HandoffImage out = image;
  core::fill_session_image(s, core::Departure{size % 2 == 1, static_cast<int>(size % 50)}, out);
  if (std::memcmp(out.data(), image.data(), 20) != 0) std::abort();            // the tags
  if (std::memcmp(out.data() + 502, image.data() + 502, 20) != 0) std::abort();  // reserved, own name
  core::SessionState again;
  core::parse_session(out, again);
  if (again.colours != s.colours || again.access_level != s.access_level) std::abort();
  return 0;
}
