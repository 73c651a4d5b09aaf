// Records of the system files as mkinstall builds them, for tests that make a small file of their
// own with just the records a case needs.
//
// The fixtures of the session, the menus and the logon create MESSAGES.SYS and the other system
// files empty and add records one by one. They take each record from mkinstall's own builder, so
// a test reads exactly what an installation holds, and no fixture repeats where a field lies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mkinstall/message_source.h"

namespace test_support {

// The MESSAGES.SYS record of a message, cut to the longest text a record holds.
inline std::vector<std::uint8_t> message_record(int number, std::string_view text) {
  const mkinstall::Messages one{{number, std::string(text.substr(0, screen::message_rec::kMaxText))}};
  return mkinstall::message_records(one).front().bytes;
}

}  // namespace test_support
