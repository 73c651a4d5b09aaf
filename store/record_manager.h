// The one call on the keyed record manager, as the record store makes it.
//
// record_manager_call is recmgr::call with three things added that every caller needs:
//  - busy retry: an answer of 85 (file busy) makes the same call again at once, at most 100 more
//    times, and only then is 85 returned. The retry lives here and nowhere else: the record file
//    layer and file creation call through here and never retry on top of it, which would multiply
//    the attempts. Each attempt waits up to the engine's short busy timeout (50 ms), so a file
//    another user holds is waited for about five seconds in all before 85 is answered;
//  - paths: for Open and Create the key buffer holds a DOS-style path text (up to its first NUL or
//    the end of the span); it is turned into a Linux path (platform/os) before the engine sees it;
//  - key buffers: the engine may write back a key of up to 255 bytes, so it is handed a 255-byte
//    scratch buffer holding the caller's key, and only as many bytes as the caller's span holds are
//    copied back. A short key span can never be overrun. Get Position, Unlock and Close use no key
//    and are handed none.
//
// Only the record file layer, file creation, the DOS-command runner and the record-file browser
// call this; everything else goes through the record file layer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/recmgr/recmgr.h"

namespace store {

inline constexpr int kBusyRetries = 100;

recmgr::Status record_manager_call(std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data,
                                 std::uint16_t& data_len, std::span<std::uint8_t> key, std::int16_t key_number);

// The engine entry point in use: recmgr::call unless a test put another in its place (to answer
// busy or fail chosen calls). nullptr puts recmgr::call back.
using EngineCall = std::int16_t (*)(std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data,
                                    std::uint16_t& data_len, std::span<std::uint8_t> key, std::int16_t key_number);
void set_engine_call(EngineCall call);

// A key buffer holding a path text for Open and Create.
std::vector<std::uint8_t> path_key(std::string_view path);

}  // namespace store
