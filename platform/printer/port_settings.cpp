// Printer port settings from SITE.CFG (see port_settings.h).
#include "platform/printer/port_settings.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/bytes/text.h"
#include "platform/os/dos_path.h"

namespace printer {
namespace {

// Answers a view into the caller's text, so nothing is copied. The casts matter because isspace is
// undefined for negative char values; a carriage return counts as blank and goes too.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The next blank-separated word of s, which is moved past it.
std::string_view next_word(std::string_view& s) {
  s = trim(s);
  std::size_t end = 0;
  while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
  std::string_view word = s.substr(0, end);
  s.remove_prefix(end);
  return word;
}

}  // namespace

// Ports start as the CUPS default and change only when a whole line is usable. For "lpt3 file
// /tmp/my list", the words taken are LPT3 and FILE, the rest "/tmp/my list" becomes the target,
// and index 2 is set.
PortSettings read_port_settings(std::istream& site) {
  PortSettings settings{};
  std::string line;
  while (std::getline(site, line)) {
    std::string_view rest = line;
    const std::string port = bytes::upper(next_word(rest));
    // The length test comes first so that port[3] exists; "LPT10" fails it, and "LPT4" fails the
    // upper bound, which is '3'.
    if (port.size() != 4 || port.compare(0, 3, "LPT") != 0 || port[3] < '1' || port[3] > '0' + kPorts) continue;
    const std::string kind = bytes::upper(next_word(rest));
    // Copied with its case kept, since paths are case-sensitive and the next getline overwrites
    // the text that rest views.
    const std::string target(trim(rest));
    PortSetting setting;
    if (kind == "CUPS") {
      setting.kind = PortKind::kCups;
    } else if (kind == "DEVICE" && !target.empty()) {
      setting.kind = PortKind::kDevice;
    } else if (kind == "FILE" && !target.empty()) {
      setting.kind = PortKind::kFile;
    } else {
      continue;  // a line this version cannot use leaves the port as it was
    }
    setting.target = target;
    settings[static_cast<std::size_t>(port[3] - '1')] = setting;
  }
  return settings;
}

PortSettings load_port_settings(std::string_view path) {
  std::ifstream in(os::linux_path(path));
  if (!in) return PortSettings{};
  return read_port_settings(in);
}

// The answer refers into settings, which must outlive it, or to a static default that lasts until
// the program ends.
const PortSetting& port_setting(const PortSettings& settings, int port) {
  static const PortSetting kDefault{};
  if (port < 1 || port > kPorts) return kDefault;
  return settings[static_cast<std::size_t>(port - 1)];
}

std::string describe(const PortSetting& setting) {
  switch (setting.kind) {
    case PortKind::kCups:
      return setting.target.empty() ? "CUPS default printer" : "CUPS printer " + setting.target;
    case PortKind::kDevice:
      return "device " + setting.target;
    case PortKind::kFile:
      return "file " + setting.target;
  }
  // Reached only when kind holds a value outside the enumerators.
  return {};
}

}  // namespace printer
