// The exit status of an exit name (see exit_status.h).
#include "core/session/exit_status.h"

#include <array>

#include "platform/bytes/text.h"

namespace core {
namespace {

constexpr std::array<std::string_view, 6> kPrefixes{"PSWD", "UTIL", "SYSTEM", "KWOL", "KWCO", "TMKW"};

}  // namespace

int exit_status_for(std::string_view exit_name) {
  for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
    if (bytes::starts_with_folded(exit_name, kPrefixes[i])) return static_cast<int>(i) + 1;
  }
  return kExitNormal;
}

}  // namespace core
