// What an engine keeps in the caller's position block: a tag, the handle's number and a random
// 64-bit check, so that a zeroed, stale or forged block is recognised and answered kFileNotOpen.
// The rest of the block is left alone. Both engines use the same form.
#pragma once

#include <cstdint>

#include "platform/recmgr/recmgr.h"

namespace recmgr::detail {

void write_handle_block(PositionBlock& pos, std::uint32_t handle, std::uint64_t check);
// False when the block holds no handle; otherwise its number and check.
bool read_handle_block(const PositionBlock& pos, std::uint32_t& handle, std::uint64_t& check);
void clear_handle_block(PositionBlock& pos);

// Check values for new handles: never 0, drawn from state (seeded from the system on first use).
std::uint64_t next_handle_check(std::uint64_t& state);

}  // namespace recmgr::detail
