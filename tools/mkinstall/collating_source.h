// UPPER.ALT, the alternate collating sequence, from its source, and back.
//
// The sequence orders the keys of every file that uses it: byte b of a key compares as map[b].
// Source: "name UPPER" (up to 8 characters), then lines "range FIRST LAST TO" (bytes FIRST to LAST
// compare as TO, TO + 1, ...) and "map FROM TO", all in hexadecimal; bytes not named compare as
// themselves. The file is 265 bytes: the signature 0xAC, the name blank-padded to 8, the 256-byte map.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/mkinstall/source_text.h"

namespace mkinstall {

struct Collating {
  std::string name = "UPPER";
  std::array<std::uint8_t, 256> map{};
};

std::optional<SourceError> parse_collating(const Source& source, Collating& out);
std::vector<std::uint8_t> collating_file(const Collating& c);
std::string dump_collating(const std::vector<std::uint8_t>& file, std::string& error);

}  // namespace mkinstall
