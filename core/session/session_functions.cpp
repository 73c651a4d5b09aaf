// The message of a function that is not available (see session_functions.h).
#include "core/session/session_functions.h"

#include "screen/output/messages.h"

namespace core {

void show_not_available() { screen::message_box(kMsgNotAvailable); }

}  // namespace core
