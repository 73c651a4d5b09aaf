// The printer test of the Utilities menu: a short print through the output channel.
//
// The user chooses where it goes in the printer set-up (output kind kPrinterTestKind, so the
// choice is offered again next time); the print is a heading line, a line that says the output
// arrived, the printer character table (characters 128 to 169 as the printer gets them, 16 a line)
// and the page end that closing the output sends. It shows at once whether a port, a file, the screen or an e-mail reaches its
// destination and how the printer renders the accented letters.
#pragma once

#include "core/session/function_registry.h"

namespace devices {

inline constexpr int kPrinterTestKind = 29;
inline constexpr int kMsgTestHeading = 48;
inline constexpr int kMsgTestArrived = 49;
inline constexpr int kMsgTestCharacters = 50;

void printer_test();

// The device functions of the main loop: the printer test.
void register_functions(core::FunctionRegistry& registry);

}  // namespace devices
