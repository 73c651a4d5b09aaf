// NULs as blanks.
#include "reports/selection/selection_text.h"

namespace reports::detail {

// Works on a copy of the same length, so every character keeps its place; the byte overload
// delegates to this one.
std::string blank_filled(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}

std::string blank_filled(bytes::ConstBytes field) {
  return blank_filled(std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
}

}  // namespace reports::detail
