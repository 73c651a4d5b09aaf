// The record checksum (see record_checksum.h).
#include "platform/recmgr/record_checksum.h"

#include <bit>
#include <cstring>

namespace recmgr::detail {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;

// Little-endian on every machine, so that a file moved between machines checks the same.
std::uint64_t word_at(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// One word into a lane: a bijection of the lane for every word and of the word for every lane, so a
// change confined to one word always changes the lane, and every later step keeps the difference.
// One multiplication a word, and the lanes do not wait on each other.
std::uint64_t lane(std::uint64_t acc, std::uint64_t w) { return std::rotl((acc ^ w) * kPrime1, 29); }

std::uint64_t finish(std::uint64_t h) {
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

}  // namespace

std::int64_t record_checksum(std::uint32_t pos, bytes::ConstBytes data) {
  const std::uint8_t* p = data.data();
  std::size_t n = data.size();
  const std::uint64_t seed = (std::uint64_t{pos} << 32) ^ (n * kPrime3);
  std::uint64_t h;
  if (n >= 64) {
    // Eight lanes of one word each per 64 bytes: their multiplications overlap.
    std::uint64_t v[8];
    for (int l = 0; l < 8; ++l) v[l] = seed + kPrime2 * static_cast<std::uint64_t>(l + 1);
    while (n >= 64) {
      for (int l = 0; l < 8; ++l) v[l] = lane(v[l], word_at(p + 8 * l));
      p += 64;
      n -= 64;
    }
    h = kPrime4;
    for (int l = 0; l < 8; ++l) h = (h ^ v[l]) * kPrime3;
  } else {
    h = seed + kPrime4;
  }
  h += data.size();
  while (n >= 8) {
    h ^= lane(0, word_at(p));
    h = std::rotl(h, 27) * kPrime1 + kPrime4;
    p += 8;
    n -= 8;
  }
  while (n > 0) {
    h ^= *p * kPrime4;
    h = std::rotl(h, 11) * kPrime1;
    ++p;
    --n;
  }
  return static_cast<std::int64_t>(finish(h));
}

}  // namespace recmgr::detail
