// The printer ports LPT1 to LPT3 as settings of the installation.
//
// A Linux machine has no parallel ports, so each port is a line of the installation's SITE.CFG
// (the text file the launcher also reads "users N" from) that says where its prints go:
//
//   lpt1 cups office                  a CUPS destination by name (the queue must accept raw jobs)
//   lpt2 device /dev/usb/lp0          a device file, written with write(2)
//   lpt3 file /var/spool/vendalo/lpt3.prn   a plain file; each print is appended to it
//
// The port word is case-blind ("LPT1" or "lpt1"); the target is the rest of the line, trailing
// blanks removed, so a path may hold blanks. "cups" without a name means the CUPS default
// destination. A port without a line also prints to the CUPS default destination, if there is
// one. Lines that name no port (users, comments, blank lines, other settings) are passed over, and
// a later line for a port replaces an earlier one. Nothing here touches a printer.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>

namespace printer {

inline constexpr int kPorts = 3;
inline constexpr std::string_view kSiteFile = "SITE.CFG";

enum class PortKind { kCups, kDevice, kFile };

struct PortSetting {
  PortKind kind = PortKind::kCups;
  std::string target;  // the CUPS destination (empty: the default), the device or the file
  friend bool operator==(const PortSetting&, const PortSetting&) = default;
};

// Ports 1 to 3 at indexes 0 to 2.
using PortSettings = std::array<PortSetting, kPorts>;

PortSettings read_port_settings(std::istream& site);
// The settings of a SITE.CFG file; a file that cannot be read gives every port its default.
PortSettings load_port_settings(std::string_view path = kSiteFile);

// The setting of port 1 to 3; any other number gets the default setting.
const PortSetting& port_setting(const PortSettings& settings, int port);

// A one-line description for the set-up screen: "CUPS office", "CUPS default", "device ...".
std::string describe(const PortSetting& setting);

}  // namespace printer
