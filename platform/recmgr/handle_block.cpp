// The handle in the position block (handle_block.h).
#include "platform/recmgr/handle_block.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "platform/bytes/record_bytes.h"

namespace recmgr::detail {

namespace {

namespace block_rec {
// Marks a caller's buffer with a 16-byte record and makes the check numbers that go into it.
// Writing and reading share the offsets below, so a field moved here moves for both. Reading tests
// the tag first and reports number and check only if it matches; comparing that check with a live
// handle is left to the caller. The generator's state belongs to the caller too.
inline constexpr bytes::Field tag{0, 4};
inline constexpr bytes::Field handle{4, 4};
inline constexpr bytes::Field check_low{8, 4};
inline constexpr bytes::Field check_high{12, 4};
inline constexpr std::size_t kSize = 16;
inline constexpr std::uint32_t kTag = 0x314D5256;  // "VRM1"
}  // namespace block_rec

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t random_seed() {
  std::uint64_t seed = 0;
  if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
    // With GRND_NONBLOCK the call can fail rather than wait; time, process id and a stack address
    // are then mixed so that a seed still comes out.
    seed = static_cast<std::uint64_t>(std::time(nullptr)) ^ (static_cast<std::uint64_t>(getpid()) << 32) ^
           reinterpret_cast<std::uintptr_t>(&seed);
  }
  return seed;
}

}  // namespace

void write_handle_block(PositionBlock& pos, std::uint32_t handle, std::uint64_t check) {
  bytes::put_u32(pos, block_rec::tag.offset, block_rec::kTag);
  bytes::put_u32(pos, block_rec::handle.offset, handle);
  bytes::put_u32(pos, block_rec::check_low.offset, static_cast<std::uint32_t>(check));
  bytes::put_u32(pos, block_rec::check_high.offset, static_cast<std::uint32_t>(check >> 32));
}

bool read_handle_block(const PositionBlock& pos, std::uint32_t& handle, std::uint64_t& check) {
  if (bytes::get_u32(pos, block_rec::tag.offset) != block_rec::kTag) return false;
  handle = bytes::get_u32(pos, block_rec::handle.offset);
  check = bytes::get_u32(pos, block_rec::check_low.offset) |
          (static_cast<std::uint64_t>(bytes::get_u32(pos, block_rec::check_high.offset)) << 32);
  return true;
}

void clear_handle_block(PositionBlock& pos) { std::fill_n(pos.begin(), block_rec::kSize, std::uint8_t{0}); }

std::uint64_t next_handle_check(std::uint64_t& state) {
  // Zero stands for "not seeded yet", so a state that comes round to 0 is simply seeded again.
  if (state == 0) state = random_seed();
  std::uint64_t c;
  do {
    c = splitmix64(state);
  } while (c == 0);
  return c;
}

}  // namespace recmgr::detail
