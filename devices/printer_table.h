// The printer character table: what a printer or file gets for the characters 0x80 to 0xA9.
//
// Text is kept in the PC character set, whose accented letters most printers do not have. Each
// character from 0x80 to 0xA9 is replaced by one byte before it goes to a printer or a file:
// printer.drv (read at start) may set any of them; those it leaves alone are "?" for 0x80 to
// 0x9F and the nearest plain letter or sign for 0xA0 to 0xA9 (a i o u n N a o ? -). Every other
// character goes as it is. The screen never goes through the table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/output_channel.h"

namespace devices {

using PrinterTable = std::array<std::uint8_t, kLastTableChar - kFirstTableChar + 1>;

PrinterTable printer_table(const DriverTable& driver);

// The text as the printer gets it.
std::string translate_for_printer(std::string_view text, const PrinterTable& table);

}  // namespace devices
