// The record checksum (see record_checksum.h).
#include "platform/recmgr/record_checksum.h"

#include <bit>

namespace recmgr::detail {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;

// Little-endian on every machine, so that a file moved between machines checks the same.
std::uint64_t word_at(const std::uint8_t* p) {
  std::uint64_t w = 0;
  for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];
  return w;
}

std::uint64_t lane(std::uint64_t acc, std::uint64_t w) {
  acc += w * kPrime2;
  acc = std::rotl(acc, 31);
  return acc * kPrime1;
}

std::uint64_t fold(std::uint64_t h, std::uint64_t acc) {
  h ^= lane(0, acc);
  return h * kPrime1 + kPrime4;
}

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
  if (n >= 32) {
    std::uint64_t a = seed + kPrime1 + kPrime2, b = seed + kPrime2, c = seed, d = seed - kPrime1;
    while (n >= 32) {
      a = lane(a, word_at(p));
      b = lane(b, word_at(p + 8));
      c = lane(c, word_at(p + 16));
      d = lane(d, word_at(p + 24));
      p += 32;
      n -= 32;
    }
    h = std::rotl(a, 1) + std::rotl(b, 7) + std::rotl(c, 12) + std::rotl(d, 18);
    h = fold(fold(fold(fold(h, a), b), c), d);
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
