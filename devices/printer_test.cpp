// The printer test (see printer_test.h).
#include "devices/printer_test.h"

#include <string>

#include "core/session/selection_codes.h"
#include "devices/output_channel.h"
#include "platform/terminal/keys.h"
#include "screen/output/messages.h"

namespace devices {
namespace {
// Prints a short sample through the shared output channel, in the fixed order set-up, open, ready
// check, lines, close.
constexpr int kCharactersALine = 16;
}

void printer_test() {
  if (printer_setup(kPrinterTestKind) != terminal::kF9) return;
  if (open_output() != 0) return;
  // The output is already open here, so giving up must still close it, unlike the two returns
  // above.
  if (printer_ready() == kGaveUp) {
    close_output();
    return;
  }
  write_line(screen::message_text(kMsgTestHeading));
  write_line(screen::message_text(kMsgTestArrived));
  write_line("");
  // A stop is noticed only between table lines, and close_output still runs after it.
  for (int first = kFirstTableChar; first <= kLastTableChar && !output_stopped(); first += kCharactersALine) {
    // The last line is short: from 160, 175 is cut to 169, leaving ten characters.
    const int last = std::min(first + kCharactersALine - 1, kLastTableChar);
    std::string line = screen::message_text(kMsgTestCharacters, {first, last}) + " ";
    for (int c = first; c <= last; ++c) line += static_cast<char>(c);
    write_line(line);
  }
  // close_output ends the page (control string 0) and resets the printer.
  close_output();
}

void register_functions(core::FunctionRegistry& registry) {
  registry.add_function(core::selection::kPrinterTest, [](const core::FunctionCall&) { printer_test(); });
}

}  // namespace devices
