// Text helpers of the comparisons.
#include "reports/selection/selection_text.h"

namespace reports::detail {

std::string blank_filled(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}

std::string blank_filled(bytes::ConstBytes field) {
  return blank_filled(std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
}

std::string_view trim_right(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string fitted(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

}  // namespace reports::detail
