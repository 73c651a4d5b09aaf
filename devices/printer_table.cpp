// The printer character table (see printer_table.h).
#include "devices/printer_table.h"

namespace devices {
namespace {

// 0xA0 to 0xA9 of code page 437: a i o u n N with acute and tilde, the ordinal indicators, the
// inverted question mark and the reversed not sign.
constexpr std::string_view kPlainA0 = "aiounNao?-";

}  // namespace

PrinterTable printer_table(const DriverTable& driver) {
  PrinterTable table{};
  for (int c = kFirstTableChar; c <= kLastTableChar; ++c) {
    const auto i = static_cast<std::size_t>(c - kFirstTableChar);
    const std::uint8_t set = driver[static_cast<std::size_t>(c)];
    table[i] = set != 0 ? set : c < 0xA0 ? static_cast<std::uint8_t>('?') : static_cast<std::uint8_t>(kPlainA0[c - 0xA0]);
  }
  return table;
}

std::string translate_for_printer(std::string_view text, const PrinterTable& table) {
  std::string out(text);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= kFirstTableChar && c <= kLastTableChar) ch = static_cast<char>(table[c - kFirstTableChar]);
  }
  return out;
}

}  // namespace devices
