// UPPER.ALT source, file and dump; see collating_source.h.
#include "tools/mkinstall/collating_source.h"

#include <cstdio>

#include "platform/bytes/text.h"
#include "platform/recmgr/file_definition.h"

namespace mkinstall {
namespace {

// Turns the text form of a collating sequence into its 256-byte map, the map into the bytes of the
// file, and those bytes back into text. Parsing starts from a map where each byte stands for
// itself and applies the lines in order, so a later line overrides an earlier one. The dump writes
// only the bytes that differ from themselves, joined into ranges where they run in step, so its
// text parses back to the same map.
std::optional<int> hex_byte(std::string_view s) {
  if (s.size() != 2) return std::nullopt;
  int v = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

std::string hex(int v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02X", v);
  return b;
}

}  // namespace

std::optional<SourceError> parse_collating(const Source& source, Collating& out) {
  // Resets the name to its default too, so a source without a "name" line keeps UPPER.
  out = {};
  for (int i = 0; i < 256; ++i) out.map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  for (const SourceLine& line : source.lines) {
    if (is_comment_or_blank(line.text)) continue;
    Words w;
    if (auto bad = split_words(line.text, w)) return source.error(line, *bad);
    const auto& p = w.positional;
    if (!w.named.empty() || p.empty()) return source.error(line, "a \"name\", \"range\" or \"map\" line");
    if (p[0] == "name") {
      // The limit of 8 keeps collating_file from copying a name over the start of the map.
      if (p.size() != 2 || p[1].empty() || p[1].size() > 8) return source.error(line, "\"name NAME\" of up to 8 characters");
      out.name = p[1];
    } else if (p[0] == "range") {
      auto first = p.size() == 4 ? hex_byte(p[1]) : std::nullopt, last = p.size() == 4 ? hex_byte(p[2]) : std::nullopt,
           to = p.size() == 4 ? hex_byte(p[3]) : std::nullopt;
      // The last target must still be a byte: "range 61 7A 41" ends at 41 + 19 = 5A, while "range
      // 00 FF 01" would end at 100 and is refused.
      if (!first || !last || !to || *first > *last || *to + (*last - *first) > 255)
        return source.error(line, "\"range FIRST LAST TO\" in two-digit hexadecimal, FIRST not above LAST");
      for (int b = *first; b <= *last; ++b) out.map[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(*to + b - *first);
    } else if (p[0] == "map") {
      auto from = p.size() == 3 ? hex_byte(p[1]) : std::nullopt, to = p.size() == 3 ? hex_byte(p[2]) : std::nullopt;
      if (!from || !to) return source.error(line, "\"map FROM TO\" in two-digit hexadecimal");
      out.map[static_cast<std::size_t>(*from)] = static_cast<std::uint8_t>(*to);
    } else {
      return source.error(line, "a \"name\", \"range\" or \"map\" line");
    }
  }
  return std::nullopt;
}

std::vector<std::uint8_t> collating_file(const Collating& c) {
  // Filled with blanks first, which pads a name shorter than 8.
  std::vector<std::uint8_t> file(recmgr::alt_rec::kSize, ' ');
  file[0] = recmgr::alt_rec::kSignature;
  std::copy(c.name.begin(), c.name.end(), file.begin() + static_cast<std::ptrdiff_t>(recmgr::alt_rec::name.offset));
  std::copy(c.map.begin(), c.map.end(), file.begin() + static_cast<std::ptrdiff_t>(recmgr::alt_rec::map.offset));
  return file;
}

std::string dump_collating(const std::vector<std::uint8_t>& file, std::string& error) {
  if (file.size() != recmgr::alt_rec::kSize || file[0] != recmgr::alt_rec::kSignature) {
    error = "a collating sequence file of 265 bytes beginning with 0xAC";
    return {};
  }
  const std::string name = bytes::trimmed(std::string_view(reinterpret_cast<const char*>(file.data()) + 1, 8));
  std::string out = "# UPPER.ALT: bytes that compare as other bytes (hexadecimal)\nname " + quote(name) + "\n";
  const std::uint8_t* map = file.data() + recmgr::alt_rec::map.offset;
  int b = 0;
  while (b < 256) {
    if (map[b] == b) {
      ++b;
      continue;
    }
    // A run goes on while both byte and target rise by one, so 61 to 7A mapped to 41 to 5A gives
    // the single line "range 61 7A 41". The sum is an int and doesn't wrap, so a run ends when its
    // targets reach FF, as the parser requires.
    int end = b;
    while (end + 1 < 256 && map[end + 1] == map[b] + (end + 1 - b) && map[end + 1] != end + 1) ++end;
    if (end > b) out += "range " + hex(b) + " " + hex(end) + " " + hex(map[b]) + "\n";
    else out += "map " + hex(b) + " " + hex(map[b]) + "\n";
    b = end + 1;
  }
  return out;
}

}  // namespace mkinstall
