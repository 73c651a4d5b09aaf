// The output channel: everything contactmgr prints goes through here, to the destination the
// user chose in the printer set-up (printer_setup.h).
//
// The destination is the first byte of the printer state (layouts/printer_layout.h): a printer
// port "1" to "3", a file "F", the screen "S" or an e-mail message file "E". A print is
//
//   open_output()                 0 when open; 1 when the destination cannot be opened
//   printer_ready()               ports with the status test: 27 when the user gave up
//   write_text / write_line / send_control ...
//   close_output()
//
// and while it runs the stop flag says whether it has been cancelled: the user left the screen
// pause or the printer-not-ready message with Esc, or a write failed (message 499; nothing more is
// written). Callers look at output_stopped() to end their loops; a stopped print's CUPS job is
// cancelled at close_output.
//
// Notes:
//  1. Ports and files get control strings 23, 5 and 9 at the start and 0 and 23 at the end, and
//     every character from 0x80 to 0xA9 of the text goes through the printer character table
//     (printer_table.h). Control strings are bytes for the printer and are sent as they stand.
//  2. The screen shows the text on rows 4 to 20 from column 1 in the highlight attribute, cut at
//     column 78. End of line (control 1) moves to the next row; when row 20 is passed, and at end
//     of page (control 0), message 20 waits for a key (Esc stops the print), rows 4 to 20 are
//     cleared and the text goes on at row 4: 17 lines a screen. close_output shows message 40.
//  3. A file name with ">>" appends to the file of the name without it; otherwise the file is
//     created or emptied. The name is a DOS-style path, formed as every other path is
//     (os::linux_path). A file that cannot be opened gives a message that says why.
//  4. The printer state is the session's (install_output), so what the user chose travels in the
//     hand-off file to a companion program. Without an installed session the channel works on a
//     state of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "platform/printer/port_settings.h"

namespace core {
struct SessionState;
}

namespace devices {

inline constexpr int kMsgNextScreen = 20;        // the screen is full
inline constexpr int kMsgEndOfOutput = 40;       // the screen output has ended
inline constexpr int kMsgNotSelected = 41;
inline constexpr int kMsgOutOfPaper = 42;
inline constexpr int kMsgPrinterError = 43;
inline constexpr int kMsgNoPrinterDefinition = 44;
inline constexpr int kMsgNoFileName = 490;
inline constexpr int kMsgFileIsDirectory = 491;
inline constexpr int kMsgFileNoDirectory = 492;
inline constexpr int kMsgFileNotAllowed = 493;
inline constexpr int kMsgFileNotOpened = 494;
inline constexpr int kMsgNoPrinterForPort = 495;
inline constexpr int kMsgPrintServerDown = 496;
inline constexpr int kMsgPortNotOpened = 497;
inline constexpr int kMsgWriteFailed = 499;

inline constexpr int kGaveUp = 27;  // printer_ready: the user pressed Esc

// The characters of a printer character table: 0x80 to 0xA9.
inline constexpr int kFirstTableChar = 0x80;
inline constexpr int kLastTableChar = 0xA9;
// printer.drv's table as the start-up loads it: 0 means "not set".
using DriverTable = std::array<std::uint8_t, 256>;

// What the channel needs of the running installation.
struct OutputSetup {
  bytes::Bytes printer_state;      // 820 bytes, kept by the caller; empty: the channel's own
  std::string rep_code = "NNN";    // the user's rep code; "NNN": users are not in use
  bool network = false;            // more than one user: the e-mail log is locked while written
  printer::PortSettings ports{};   // LPT1 to LPT3
  DriverTable driver_table{};      // printer.drv
};

void install_output(const OutputSetup& setup);
// The session's printer state, rep code and network mode, the ports of SITE.CFG (current
// directory) and printer.drv's table.
void install_output(core::SessionState& session, const DriverTable& driver_table);
const OutputSetup& output_setup();

// The printer state in use (820 bytes).
bytes::Bytes printer_state();

// The ports and the table of the installation, for tests and the set-up screen.
void set_port_settings(const printer::PortSettings& ports);
void set_driver_table(const DriverTable& table);

// The printer set-up screen for output kind k (0 to 29: the entry of the user's preferences);
// answers the ending key: F9 go on and print, Esc or F10 cancel. See printer_setup.cpp.
int printer_setup(int kind);

int open_output();
void send_control(int n);
void write_text(std::string_view text);
void write_line(std::string_view text);
int printer_ready();
void close_output();

bool output_stopped();
// Cancels the print that is open: nothing more is written, and close_output cancels the job.
void stop_output();
bool output_open();

// Destinations set directly, as the set-up would leave them, for callers that know where they
// print (and tests): a file (">>" appends) or the screen, each with form feed and CR LF as control
// strings 0 and 1 and no others.
void set_file_destination(std::string_view file_name);
void set_screen_destination();

namespace detail {
// The e-mail envelope's message file becomes the channel's output (a Linux path, created or
// emptied); answers false, with the message shown, when it cannot be opened.
bool open_channel_file(const std::string& path);
// The channel's stop flag, set without a print open (the e-mail envelope left with Esc).
void set_stopped();
}  // namespace detail

}  // namespace devices
