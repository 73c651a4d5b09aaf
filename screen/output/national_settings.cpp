// The national settings, read from the environment once.
#include "screen/output/national_settings.h"

#include <cstdlib>

namespace screen {
namespace {

// Turns the presence of three environment variables into flags and keeps the first reading in a
// static for later calls; the key test works from the settings it is given.
bool is_present(const char* name) { return std::getenv(name) != nullptr; }

}  // namespace

NationalSettings read_national_settings() {
  NationalSettings settings;
  settings.euro_date = is_present("EURODATE");
  settings.euro_phone = is_present("EUROPHON");
  settings.euro_char = is_present("EUROCHAR");
  return settings;
}

const NationalSettings& national_settings() {
  static const NationalSettings settings = read_national_settings();
  return settings;
}

bool ends_entry(std::uint16_t key, const NationalSettings& settings) {
  // Key 0x85 stays in the entry with euro_char and ends it without.
  return key >= (settings.euro_char ? 0xC0 : 0x80);
}

}  // namespace screen
