// Key builders of the data file catalogue; see file_catalogue.h.
#include "store/file_catalogue.h"

namespace store::catalogue {

std::string fixed_width_key(std::string_view text, std::size_t width) {
  // Cutting first keeps width - text.size() from wrapping below zero; "P1.DAT" at width 12 gets
  // six leading blanks.
  text = text.substr(0, width);
  std::string key(width - text.size(), ' ');
  key += text;
  return key;
}

std::string number_key(long number, std::size_t width) {
  bool negative = number < 0;
  // Negating as unsigned also covers the lowest long, whose magnitude a long cannot hold.
  unsigned long magnitude = negative ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
  std::string digits = std::to_string(magnitude);
  std::size_t used = digits.size() + (negative ? 1 : 0);
  std::string key = negative ? "-" : "";
  // The sign uses one place: -5 at width 4 gives "-005", while 12345 stays uncut.
  if (used < width) key.append(width - used, '0');
  key += digits;
  return key;
}

std::string file_parameter_key(std::string_view file_name) {
  return fixed_width_key(file_name, static_cast<std::size_t>(kFileParameterKeyLength));
}

}  // namespace store::catalogue
