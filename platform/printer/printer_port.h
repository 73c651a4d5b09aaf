// One print on its way out: to a CUPS destination, a device file or a plain file.
//
// A print is opened, written as it is made (nothing is gathered first), and then either finished
// (the CUPS job is complete, the file closed) or cancelled (the CUPS job is cancelled, so nothing
// of it reaches paper; a file or device keeps what was written, as a printer cable would). The
// sinks never build a command line: CUPS is reached through libcups, everything else through
// open(2) and write(2). A write either takes every byte or fails; after a failure the caller
// writes nothing more. errno never leaves this layer: failures come back as the kinds below.
//
// The status test answers what a port can tell of its printer: a CUPS destination from its state
// and reasons (stopped, paused or not accepting jobs is "not selected"; media-empty or
// media-needed is "out of paper"; any other error reason, or a server that cannot be reached, is an
// I/O error; reasons ending in -report or -warning are no error); a device from whether it can be
// opened for writing; a file port is always ready.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/printer/port_settings.h"

namespace printer {

enum class OpenError {
  kNone,
  kIsDirectory,    // the name is a directory
  kNoDirectory,    // a directory on the way does not exist
  kNotAllowed,     // permission denied, or a read-only file system
  kNoDestination,  // no CUPS destination of that name, and no default one
  kNotReachable,   // the CUPS server cannot be reached or refused the job
  kFailed,         // any other failure
};

enum class PortState { kReady, kNotSelected, kOutOfPaper, kIoError };

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Answers whether every byte was taken.
  [[nodiscard]] virtual bool write(std::span<const std::uint8_t> data) = 0;
  // Ends the print normally; answers whether it was delivered whole.
  [[nodiscard]] virtual bool finish() = 0;
  // Ends the print without delivering it (CUPS cancels the job).
  virtual void cancel() = 0;
};

// A plain file, created when missing: emptied first, or appended to.
std::unique_ptr<OutputSink> open_output_file(std::string_view path, bool append, OpenError& error);

// Printer port 1 to 3 as its setting says. A port of kind file appends each print.
std::unique_ptr<OutputSink> open_port(const PortSetting& setting, std::string_view title, OpenError& error);

PortState port_state(const PortSetting& setting);

namespace detail {
// The CUPS parts (cups_port.cpp).
std::unique_ptr<OutputSink> open_cups_job(std::string_view destination, std::string_view title, OpenError& error);
PortState cups_state(std::string_view destination);
}  // namespace detail

}  // namespace printer
