// The system configuration: what contactmgr reads from PARM.SYS, VOLUME.SYS and MENU.SYS at start
// and writes back into PARM.SYS at a normal end.
//
// Every start reads the system record (word processor, letter directory and extension) and, for a
// company database, the company control record. A fresh start (pending request "MAIN", selection
// code 0) also reads the option flags and the DOS-commands switch, the modem strings, the start-up
// record (colours, start-up word, the database to open), that database's settings and, when users
// are in use, the logged-on user's name. A record that is missing keeps the defaults; a file that
// cannot be opened goes to check_io like every other failed record operation.
//
// save_startup_record writes the "STARTUP" record from the session: the colours, the database, the
// default list key and the start-up word, so that the next fresh start begins where this one ended.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/session/session_state.h"
#include "layouts/system_files_layout.h"

namespace core {

struct SystemSettings {
  std::array<std::string, parm_rec::kPrinterPorts> printer_names;
  char word_processor_kind = 0;
  std::string word_processor;
  std::string letter_directory;  // empty, or ending in a backslash
  std::string letter_extension;  // empty, or "." and up to three characters
  char typist_option = 0;
  std::array<std::uint8_t, volume_rec::kControlRecordSize> company_control_record{};
};

// Start-up: the system record of PARM.SYS, and the company control record of a company database.
void read_system_settings(const SessionState& session, SystemSettings& settings);

// A fresh start's configuration.
void read_configuration(SessionState& session);

// The "STARTUP" record of PARM.SYS, from the session.
void save_startup_record(const SessionState& session);

// The printer character table: a character of 128 or above mapped to the byte a printer wants for
// it (0: printed as it is).
using PrinterTable = std::array<std::uint8_t, 256>;

// printer.drv: lines "<character>=<number>"; a line whose character is 128 or above and whose number
// is 1-255 maps that character to the number. Other lines (a number out of range, none at all) are
// skipped; no file, no mapping.
PrinterTable load_printer_table(std::string_view file_name = "printer.drv");

}  // namespace core
