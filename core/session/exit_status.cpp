// The exit status of an exit name (see exit_status.h).
#include "core/session/exit_status.h"

#include <array>

namespace core {
namespace {

constexpr std::array<std::string_view, 6> kPrefixes{"PSWD", "UTIL", "SYSTEM", "KWOL", "KWCO", "TMKW"};

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

int exit_status_for(std::string_view exit_name) {
  for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
    if (starts_with_ignoring_case(exit_name, kPrefixes[i])) return static_cast<int>(i) + 1;
  }
  return kExitNormal;
}

}  // namespace core
