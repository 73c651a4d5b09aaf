// The launcher (see launcher.h).
#include "programs/starter/launcher.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <sstream>

#include "core/session/handoff_file.h"
#include "layouts/handoff_layout.h"
#include "core/session/session_state.h"
#include "platform/bytes/record_bytes.h"
#include "platform/os/new_file.h"

namespace launcher {

// Process number 1234567 gives KW234567. If that is taken, KWa34567 to KWz34567 follow, then
// KWz34568 and so on, the z staying in place. After 9999 the number goes on at 0000.
std::string handoff_name(long pid, const std::function<bool(const std::string&)>& exists) {
  char name[16];
  std::snprintf(name, sizeof name, "KW%06ld", (pid < 0 ? -pid : pid) % 1000000);
  for (char letter = 'a'; exists(name) && letter <= 'z'; ++letter) name[2] = letter;
  // The number of the last four characters counts up, wrapping within four digits, until every
  // one of them has been tried.
  for (int tries = 0; exists(name); ++tries) {
    // After 10000 steps the count is back at its first number, so no candidate is left.
    if (tries == 10000) return {};
    const int number = std::atoi(name + 4);
    std::snprintf(name + 4, sizeof name - 4, "%04d", (number + 1) % 10000);
  }
  return name;
}

std::optional<std::string> create_handoff_file(const std::string& name, std::string_view tag, int users) {
  core::HandoffImage image = core::make_launcher_image(tag, name);
  // Replaces the number of users in the finished image; the clamp turns 0 or a negative number
  // into 1.
  bytes::put_u16(image, core::handoff_rec::number_of_users.offset,
                 static_cast<std::uint16_t>(std::clamp<int>(users, 1, core::kMaxUsers)));
  // The name may have been taken since handoff_name looked, so a failure here has to be handled
  // even for a name found free.
  if (const int error = os::write_new_file(name, image); error != 0) return name + ": " + os::error_text(error);
  return std::nullopt;
}

std::string missing_installation_file(const std::function<bool(const std::string&)>& exists) {
  for (std::string_view file : kInstallationFiles)
    if (!exists(std::string(file))) return std::string(file);
  return {};
}

bool mono_screen() { return std::getenv("MONO-SCREEN") != nullptr; }

// The background is in the upper four bits of the attribute: 1 * 16 for blue, 0 for black.
void draw_logo(terminal::Screen& screen, std::istream& logo, bool mono) {
  const std::uint8_t background = mono ? 0 : 1;
  screen.clear_all(static_cast<std::uint8_t>(background * 16));
  screen.set_cursor(0, 0);
  constexpr std::uint8_t kLogoText = 15;
  std::string line;
  for (int row = 0; row < terminal::kScreenRows && std::getline(logo, line); ++row) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const int width = std::min<int>(static_cast<int>(line.size()), terminal::kScreenColumns);
    for (int column = 0; column < width; ++column) {
      // Taken as unsigned, so that characters from 128 up count as above the blank and are drawn.
      const auto c = static_cast<unsigned char>(line[static_cast<std::size_t>(column)]);
      if (c > ' ') screen.set_cell(row, column, {static_cast<char>(c), kLogoText});
    }
  }
}

}  // namespace launcher
