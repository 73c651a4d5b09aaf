// How TABSPY starts: its colours, the user's rep code and the number of users, from a session
// hand-off file or chosen for the display.
//
// A hand-off file is read as every program reads it (layouts/handoff_layout.h): the first 2752
// bytes from offset 0, of which TABSPY takes the session tag, the user's rep code, the five colours,
// the number of users and the fill attribute, and writes nothing (so the file is opened for reading
// only). A file that holds fewer bytes is not a hand-off file ("comm file is not right size"), and
// so is one that cannot be opened at all; a longer one is read as far as the image goes.
//
// Without a hand-off file the colours are those of a plain display, 7, 7, 15, 15 on black, or of a
// colour one: frame 10, normal 11, highlight 15, message 13 on blue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/output/screen_context.h"

namespace tabspy {

inline constexpr std::string_view kWrongSize = "comm file is not right size";

struct StartSettings {
  screen::Attributes colours;
  std::uint8_t fill = 0;
  std::string session_tag;
  std::string rep_code;
  int users = 1;
};

StartSettings display_settings(bool colour_display);

enum class HandoffRead { kRead, kWrongSize };

HandoffRead read_handoff(const std::string& path, StartSettings& settings);

}  // namespace tabspy
