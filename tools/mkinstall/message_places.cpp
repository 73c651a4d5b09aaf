// Message places (see message_places.h).
#include "tools/mkinstall/message_places.h"

#include <algorithm>
#include <sstream>

namespace mkinstall {
namespace {

constexpr int kNumberColumns = 6;
// A sign and ten digits, as in -2147483648, the longest 32-bit number.
constexpr int kLongNumberColumns = 11;
constexpr int kTextColumns = 10;

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// A true return claims the line even when error is set, so the caller has to look at error before
// it goes on. On false neither places nor error has been touched.
bool parse_place_line(const Source& source, const SourceLine& line, MessagePlaces& places,
                      std::optional<SourceError>& error) {
  std::istringstream words(line.text);
  std::string word;
  if (!(words >> word) || word != "place") return false;
  std::string width;
  // The length is tested before std::stoi runs, so the conversion sees one or two digits and
  // cannot throw.
  if (!(words >> width) || !all_digits(width) || width.size() > 2 || std::stoi(width) == 0) {
    error = source.error(line, "the width of the place (1 to 99 columns) after \"place\"");
    return true;
  }
  int count = 0;
  while (words >> word) {
    if (!all_digits(word) || word.size() > 4) {
      error = source.error(line, "message numbers of one to four digits after the width");
      return true;
    }
    const int number = std::stoi(word);
    const int columns = std::stoi(width);
    auto [it, added] = places.emplace(number, MessagePlace{columns, line.number});
    // emplace keeps the first entry, and a repeat replaces it only when narrower: 78 then 60
    // leaves 60 with the later line number, 60 then 78 changes nothing.
    if (!added && columns < it->second.width) it->second = {columns, line.number};
    ++count;
  }
  if (count == 0) error = source.error(line, "the numbers of the messages shown in the place");
  return true;
}

// Example: "Page %3d of %-12s" takes 5 + 6 + 4 + 12 = 27 columns, the number outgrowing its width
// of 3 and the text padded to 12.
int widest_length(std::string_view text) {
  int columns = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      ++columns;
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && std::string_view("-+ #0").find(text[j]) != std::string_view::npos) ++j;
    int width = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') width = std::min(width * 10 + (text[j++] - '0'), 999);
    // -1 means that no precision was given. A lone dot means 0, so "%.0s" and "%.s" count nothing
    // where "%s" counts ten.
    int precision = -1;
    if (j < text.size() && text[j] == '.') {
      precision = 0;
      ++j;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') precision = std::min(precision * 10 + (text[j++] - '0'), 999);
    }
    bool is_long = false;
    while (j < text.size() && (text[j] == 'h' || text[j] == 'l')) is_long |= text[j++] == 'l';
    if (j >= text.size()) {  // an unfinished placeholder shows as it stands
      // Counts from the '%' to the end of the text, so "50%" takes 3 columns.
      columns += static_cast<int>(text.size() - i);
      break;
    }
    int shown = 0;
    switch (text[j]) {
      case '%': shown = 1; break;
      case 'c': shown = 1; break;
      case 's': shown = precision >= 0 ? std::min(precision, kTextColumns) : kTextColumns; break;
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
        shown = is_long ? kLongNumberColumns : kNumberColumns;
        break;
      default: shown = static_cast<int>(j + 1 - i); break;  // shown literally
    }
    columns += std::max(shown, width);
    // The loop's own ++i then steps past the conversion character.
    i = j;
  }
  return columns;
}

}  // namespace mkinstall
