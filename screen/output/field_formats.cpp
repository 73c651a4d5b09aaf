// Display forms of the stored values.
#include "screen/output/field_formats.h"

#include <algorithm>
#include <cmath>

#include "screen/output/checked_format.h"

namespace screen {
namespace {

// Bytes [offset, offset + width) of a stored value, stopping at a NUL as a C string would.
std::string_view c_part(std::string_view stored, std::size_t offset, std::size_t width) {
  if (offset >= stored.size()) return {};
  std::string_view part = stored.substr(offset, width);
  return part.substr(0, part.find('\0'));
}

// Puts a comma between every group of three digits left of the point and right-aligns the result
// in `width`; an empty answer when it no longer fits.
std::string group_thousands(std::string_view text, std::size_t width) {
  std::size_t first = text.find_first_of("0123456789");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_first_not_of("0123456789", first);
  if (last == std::string_view::npos) last = text.size();
  std::string_view lead = text.substr(0, first);
  lead.remove_prefix(std::min(lead.find_first_not_of(' '), lead.size()));  // only the sign stays
  std::string grouped(lead);
  for (std::size_t i = first; i < last; ++i) {
    if (i > first && (last - i) % 3 == 0) grouped += ',';
    grouped += text[i];
  }
  grouped += text.substr(last);
  if (grouped.size() > width) return {};
  return std::string(width - grouped.size(), ' ') + grouped;
}

}  // namespace

std::string show_date(std::string_view stored, const NationalSettings& settings) {
  std::string_view year = c_part(stored, 0, 4);
  std::string_view month = c_part(stored, 4, 2);
  std::string_view day = c_part(stored, 6, 2);
  if (settings.euro_date) std::swap(month, day);
  return format_message("%2.2s/%2.2s/%4.4s", {month, day, year});
}

std::string show_time(std::string_view stored) {
  return format_message("%2.2s:%2.2s", {c_part(stored, 0, 2), c_part(stored, 2, 2)});
}

std::string show_phone(std::string_view stored, const NationalSettings& settings) {
  if (settings.euro_phone) return format_message("%-20.20s", {c_part(stored, 0, 20)});
  return format_message("(%3.3s) %3.3s-%4.4s",
                        {c_part(stored, 0, 3), c_part(stored, 3, 3), c_part(stored, 6, 4)});
}

int number_width(int digits, int decimals) {
  digits = std::max(digits, 0);
  decimals = std::max(decimals, 0);
  // (digits - 1) / 3 with C's truncation: no comma for 0 digits either.
  int commas = digits > 0 ? (digits - 1) / 3 : 0;
  return std::min(digits + commas + decimals + (decimals > 0 ? 1 : 0) + 1, kMaxNumberWidth);
}

std::string format_number(double value, int digits, int decimals) {
  int width = number_width(digits, decimals);
  std::string stars(static_cast<std::size_t>(width), '*');
  if (std::isnan(value) || value > 2147483647.0 || value < -2147483647.0) return stars;
  std::string plain = format_message("%*.*lf", {width, std::max(decimals, 0), value});
  std::string grouped = group_thousands(plain, static_cast<std::size_t>(width));
  return grouped.empty() ? stars : grouped;
}

std::string format_integer(std::int16_t value, int digits) {
  if (value == 0) return std::string(static_cast<std::size_t>(number_width(digits, 0)), ' ');
  return format_number(value, digits, 0);
}

std::string format_tiny_integer(std::int8_t value, int length) {
  std::size_t columns = static_cast<std::size_t>(std::max(length, 0));
  if (value == 0) return std::string(columns, ' ');
  std::string text = format_message("%*d", {static_cast<int>(columns), value});
  return text.size() > columns ? std::string(columns, '*') : text;
}

}  // namespace screen
